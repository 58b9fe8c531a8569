// One register of floats of the processor path this copy is compiled for (16 lanes on
// AVX-512, 8 on AVX2, 4 on the baseline), as GCC vector types, and the few operations the
// block key needs beyond the operators. For the per-path sources only; every function is
// inlined, so the calling convention for wide vectors never applies.
#pragma once

#if !defined(KELVANE_PATH_NS)
#error "key_lanes.h belongs to the sources compiled once per processor path"
#endif

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "platform/cpu_path.h"

namespace kelvane::KELVANE_PATH_NS::lanes {

#if defined(__AVX512F__)
constexpr int kLanes = 16;
#elif defined(__AVX2__)
constexpr int kLanes = 8;
#else
constexpr int kLanes = 4;
#endif

typedef float VF __attribute__((vector_size(4 * kLanes)));
typedef std::int32_t VI __attribute__((vector_size(4 * kLanes)));  // lane tests: -1 or 0

KELVANE_ALWAYS_INLINE inline VF Load(const float* p) {
  VF v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

KELVANE_ALWAYS_INLINE inline void Store(float* p, VF v) { std::memcpy(p, &v, sizeof v); }

// Every lane x (a lane-by-lane loop becomes one insertion per lane).
KELVANE_ALWAYS_INLINE inline VF Splat(float x) {
#if defined(__AVX512F__)
  return (VF)_mm512_set1_ps(x);
#elif defined(__AVX2__)
  return (VF)_mm256_set1_ps(x);
#else
  return (VF)_mm_set1_ps(x);
#endif
}

// The correctly rounded square root of every lane, as sqrtf gives it.
KELVANE_ALWAYS_INLINE inline VF Sqrt(VF x) {
#if defined(__AVX512F__)
  return (VF)_mm512_maskz_sqrt_ps(static_cast<__mmask16>(0xffff), (__m512)x);
#elif defined(__AVX2__)
  return (VF)_mm256_sqrt_ps((__m256)x);
#else
  return (VF)_mm_sqrt_ps((__m128)x);
#endif
}

// a > b ? a : b and a < b ? a : b in every lane (so b where either is NaN): the instruction
// set's own maximum and minimum, one instruction instead of a test and a selection. (The
// AVX-512 forms here are the zero-masked ones: the plain ones trip GCC 12's uninitialised-value
// warning.)
KELVANE_ALWAYS_INLINE inline VF Max(VF a, VF b) {
#if defined(__AVX512F__)
  return (VF)_mm512_maskz_max_ps(static_cast<__mmask16>(0xffff), (__m512)a, (__m512)b);
#elif defined(__AVX2__)
  return (VF)_mm256_max_ps((__m256)a, (__m256)b);
#else
  return (VF)_mm_max_ps((__m128)a, (__m128)b);
#endif
}
KELVANE_ALWAYS_INLINE inline VF Min(VF a, VF b) {
#if defined(__AVX512F__)
  return (VF)_mm512_maskz_min_ps(static_cast<__mmask16>(0xffff), (__m512)a, (__m512)b);
#elif defined(__AVX2__)
  return (VF)_mm256_min_ps((__m256)a, (__m256)b);
#else
  return (VF)_mm_min_ps((__m128)a, (__m128)b);
#endif
}

// Bit l set where lane l of the test is set.
KELVANE_ALWAYS_INLINE inline unsigned LaneBits(VI test) {
#if defined(__AVX512F__)
  return _mm512_movepi32_mask((__m512i)test);
#elif defined(__AVX2__)
  return static_cast<unsigned>(_mm256_movemask_ps((__m256)test));
#else
  return static_cast<unsigned>(_mm_movemask_ps((__m128)test));
#endif
}

constexpr unsigned kAllLanes = (1u << kLanes) - 1;

// Per 8-bit lane set, its lanes as eight flag bytes (0 or 1), lane 0 first.
struct FlagBytesTable {
  std::uint64_t bytes[256];
  constexpr FlagBytesTable() : bytes() {
    for (unsigned bits = 0; bits < 256; ++bits)
      for (unsigned l = 0; l < 8; ++l)
        if (bits & (1u << l)) bytes[bits] |= std::uint64_t{1} << (8 * l);
  }
};
inline constexpr FlagBytesTable kFlagBytes;

// wanted[l] = bit l of `bits`, for the kLanes lanes of a register.
KELVANE_ALWAYS_INLINE inline void StoreFlags(bool* wanted, unsigned bits) {
#if defined(__AVX512BW__) && defined(__AVX512VL__)
  _mm_storeu_si128(reinterpret_cast<__m128i*>(wanted),
                   _mm_maskz_set1_epi8(static_cast<__mmask16>(bits), 1));
#else
  for (int l = 0; l < kLanes; l += 8) {
    const std::uint64_t flags = kFlagBytes.bytes[(bits >> l) & 0xff];
    std::memcpy(wanted + l, &flags, kLanes - l < 8 ? kLanes - l : 8);
  }
#endif
}

// A lane test from bit l of `bits` for lane l.
KELVANE_ALWAYS_INLINE inline VI LaneTest(unsigned bits) {
  VI lane;
  for (int l = 0; l < kLanes; ++l) lane[l] = 1 << l;
  return ((VI{} + static_cast<std::int32_t>(bits)) & lane) != 0;
}

// The operations of ApproximateHueOf (engine/fast_key.h) on a register.
struct VectorLanes {
  using F = VF;
  KELVANE_ALWAYS_INLINE static F Select(VI c, F a, F b) { return c ? a : b; }
  KELVANE_ALWAYS_INLINE static F Max(F a, F b) { return lanes::Max(a, b); }
  KELVANE_ALWAYS_INLINE static F Min(F a, F b) { return lanes::Min(a, b); }
  KELVANE_ALWAYS_INLINE static F Abs(F x) { return (VF)((VI)x & 0x7fffffff); }
  KELVANE_ALWAYS_INLINE static F CopySign(F magnitude, F sign) {
    return (VF)(((VI)magnitude & 0x7fffffff) | ((VI)sign & static_cast<std::int32_t>(0x80000000u)));
  }
};

}  // namespace kelvane::KELVANE_PATH_NS::lanes
