// Eight-bit and float rows to and from the working layout, eight pixels at a time with AVX2: the same
// single-precision operations in the same order as the portable loops, so the same values.
#pragma once

#include <cstdint>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KELVANE_PIXMILL_AVX2 1
#else
#define KELVANE_PIXMILL_AVX2 0
#endif

namespace pixmill_avx2 {

// True when this CPU runs the rows below.
bool Available();

// Channel positions in memory of A, R, G, B (0..3). Each converts the first width - width % 8
// pixels and return how many they converted; the caller finishes the row.
std::int32_t EightBitToWorking(const std::uint8_t* in, float* out, std::int32_t width, int a,
                               int r, int g, int b);
std::int32_t WorkingToEightBit(const float* in, std::uint8_t* out, std::int32_t width, int a,
                               int r, int g, int b);
std::int32_t FloatToWorking(const float* in, float* out, std::int32_t width, int a, int r, int g,
                            int b);
std::int32_t WorkingToFloat(const float* in, float* out, std::int32_t width, int a, int r, int g,
                            int b);

}  // namespace pixmill_avx2
