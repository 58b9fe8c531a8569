// The C run-time's 15-bit pseudo-random generator, the same sequence on every platform.
#pragma once

#include <cstdint>

namespace platform {

constexpr int kCrtRandMax = 0x7fff;

// The C run-time's linear congruential generator, one state per thread, starting from seed 1
// like the run-time's. On Windows, where the run-time's own rand costs a call into its
// per-thread data for every value, CrtSeed seeds the run-time's generator too and
// CrtSyncRuntime moves it to where this one stands: the run-time then continues the very
// sequence it would have drawn itself.
void CrtSeed(std::uint32_t seed);
void CrtSyncRuntime();
int CrtRand();  // 0 to kCrtRandMax
// The next `count` values of CrtRand, in order, in one call.
void CrtRandFill(int* values, int count);

}  // namespace platform
