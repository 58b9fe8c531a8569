// The C run-time's 15-bit pseudo-random generator, the same sequence on every platform.
#pragma once

#include <cstdint>

namespace platform {

constexpr int kCrtRandMax = 0x7fff;

// Windows: the CRT's srand/rand (its state is per thread). Elsewhere: the same linear
// congruential generator, one state per thread, starting from seed 1 like the CRT.
void CrtSeed(std::uint32_t seed);
int CrtRand();  // 0 to kCrtRandMax
// The next `count` values of CrtRand, in order, in one call.
void CrtRandFill(int* values, int count);

}  // namespace platform
