// The wide values of the maths rows (math_kernels.h): GCC vector types of KELVANE_MATH_LANES
// floats, the halves of a chunk as doubles, and the few operations on them that need the
// instruction set's own forms (conversions, masks, table look-ups). Internal linkage, compiled
// once per processor path with the rows that include it.
#pragma once

// Every function here is inlined into its row function, so the calling convention for wide
// vectors never applies.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include <immintrin.h>

#include <cstdint>
#include <cstring>

// Lanes per chunk: a register of floats for the instruction set this file is compiled for.
#ifndef KELVANE_MATH_LANES
#if defined(__AVX512F__) && defined(__AVX512DQ__)
#define KELVANE_MATH_LANES 16
#elif defined(__AVX2__) && defined(__FMA__)
#define KELVANE_MATH_LANES 8
#else
#define KELVANE_MATH_LANES 4
#endif
#endif

namespace kelvane::simd {
namespace {

constexpr int kLanes = KELVANE_MATH_LANES;
typedef float VF __attribute__((vector_size(4 * kLanes)));
typedef std::int32_t VI __attribute__((vector_size(4 * kLanes)));
// The doubles of half a chunk fill one register: wider GCC vectors would have their
// comparisons split lane by lane.
constexpr int kHalf = kLanes / 2;
typedef float VFh __attribute__((vector_size(4 * kHalf)));
typedef std::int32_t VIh __attribute__((vector_size(4 * kHalf)));
typedef double VD __attribute__((vector_size(8 * kHalf)));
typedef std::int64_t VL __attribute__((vector_size(8 * kHalf)));

#define KELVANE_MATH_INLINE inline __attribute__((always_inline))
// For lambdas called in a row's loop: inlined there, the loop keeps the constants in registers.
#define KELVANE_MATH_INLINE_LAMBDA __attribute__((always_inline))

KELVANE_MATH_INLINE VF Load(const float* p) {
  VF v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Half h (0 or 1) of a chunk's floats or integers, and a chunk's floats from two halves; in
// registers (a wide load of two narrow stores would stall).
KELVANE_MATH_INLINE VFh HalfOfFloats(VF v, int h) {
#if defined(__AVX512DQ__) && KELVANE_MATH_LANES == 16
  return (VFh)(h ? _mm512_maskz_extractf32x8_ps(0xff, (__m512)v, 1)
                 : _mm512_maskz_extractf32x8_ps(0xff, (__m512)v, 0));
#elif defined(__AVX2__) && KELVANE_MATH_LANES == 8
  return (VFh)(h ? _mm256_extractf128_ps((__m256)v, 1) : _mm256_castps256_ps128((__m256)v));
#else
  VFh half;
  std::memcpy(&half, reinterpret_cast<const char*>(&v) + h * sizeof half, sizeof half);
  return half;
#endif
}
KELVANE_MATH_INLINE VIh HalfOfInts(VI v, int h) { return (VIh)(HalfOfFloats((VF)(v), h)); }
KELVANE_MATH_INLINE VF JoinFloats(VFh a, VFh b) {
#if defined(__AVX512DQ__) && KELVANE_MATH_LANES == 16
  return (VF)(_mm512_insertf32x8(_mm512_castps256_ps512((__m256)a), (__m256)b, 1));
#elif defined(__AVX2__) && KELVANE_MATH_LANES == 8
  return (VF)(_mm256_set_m128((__m128)b, (__m128)a));
#elif KELVANE_MATH_LANES == 4
  return __builtin_shufflevector(a, b, 0, 1, 2, 3);  // (memcpy's halves: a stalled wide load)
#else
  VF whole;
  std::memcpy(&whole, &a, sizeof a);
  std::memcpy(reinterpret_cast<char*>(&whole) + sizeof a, &b, sizeof b);
  return whole;
#endif
}
// (GCC splits __builtin_convertvector of a wider result into 128-bit pieces, through the
// stack with AVX2.)
KELVANE_MATH_INLINE VD ToDouble(VFh v) {
#if defined(__AVX512F__) && KELVANE_MATH_LANES == 16
  return (VD)(_mm512_maskz_cvtps_pd(0xff, (__m256)v));
#elif defined(__AVX2__) && KELVANE_MATH_LANES == 8
  return (VD)(_mm256_cvtps_pd((__m128)v));
#elif KELVANE_MATH_LANES == 4
  typedef float V4 __attribute__((vector_size(16)));
  return (VD)(_mm_cvtps_pd((__m128)(V4)(__builtin_shufflevector(v, v, 0, 1, 0, 1))));
#else
  return __builtin_convertvector(v, VD);
#endif
}
KELVANE_MATH_INLINE VD ToDouble(VIh v) {
#if defined(__AVX512F__) && KELVANE_MATH_LANES == 16
  return (VD)(_mm512_maskz_cvtepi32_pd(0xff, (__m256i)v));
#elif defined(__AVX2__) && KELVANE_MATH_LANES == 8
  return (VD)(_mm256_cvtepi32_pd((__m128i)v));
#elif KELVANE_MATH_LANES == 4
  typedef std::int32_t V4 __attribute__((vector_size(16)));
  return (VD)(_mm_cvtepi32_pd((__m128i)(V4)(__builtin_shufflevector(v, v, 0, 1, 0, 1))));
#else
  return __builtin_convertvector(v, VD);
#endif
}
KELVANE_MATH_INLINE VFh ToFloat(VD v) {
#if defined(__AVX2__) && KELVANE_MATH_LANES == 8
  return (VFh)(_mm256_cvtpd_ps((__m256d)v));
#elif KELVANE_MATH_LANES == 4
  const __m128 both = _mm_cvtpd_ps((__m128d)v);  // the two floats, then zeros
  return __builtin_shufflevector((VF)(both), (VF)(both), 0, 1);
#else
  return __builtin_convertvector(v, VFh);
#endif
}

// The halves of one or more chunks' doubles, advanced in step so that their independent
// chains of dependent operations interleave; the cores in crmath take it like a double.
template <int H>
struct Wide {
  VD h[H];
};
#define KELVANE_WIDE_OP(op)                                       \
  template <int H>                                                \
  KELVANE_MATH_INLINE Wide<H> operator op(Wide<H> a, Wide<H> b) { \
    for (int i = 0; i < H; ++i) a.h[i] = a.h[i] op b.h[i];        \
    return a;                                                     \
  }                                                               \
  template <int H>                                                \
  KELVANE_MATH_INLINE Wide<H> operator op(Wide<H> a, double b) {  \
    for (int i = 0; i < H; ++i) a.h[i] = a.h[i] op b;             \
    return a;                                                     \
  }                                                               \
  template <int H>                                                \
  KELVANE_MATH_INLINE Wide<H> operator op(double a, Wide<H> b) {  \
    for (int i = 0; i < H; ++i) b.h[i] = a op b.h[i];             \
    return b;                                                     \
  }
KELVANE_WIDE_OP(+)
KELVANE_WIDE_OP(-)
KELVANE_WIDE_OP(*)
KELVANE_WIDE_OP(/)
#undef KELVANE_WIDE_OP

// f applied to the halves: in step where the registers hold them (AVX-512), one half
// after the other where they do not (two halves' chains would spill).
template <class F, int H, class... More>
KELVANE_MATH_INLINE Wide<H> Halves(F f, Wide<H> first, More... more) {
#if KELVANE_MATH_LANES == 16
  return f(first, more...);
#else
  Wide<H> out;
  for (int i = 0; i < H; ++i) out.h[i] = f(first.h[i], more.h[i]...);
  return out;
#endif
}

// 1 / v within 2^-11 (the processor's reciprocal estimate).
KELVANE_MATH_INLINE VF ApproximateReciprocal(VF v) {
#if defined(__AVX512F__) && KELVANE_MATH_LANES == 16
  return (VF)(_mm512_maskz_rcp14_ps(0xffff, (__m512)v));
#elif defined(__AVX2__) && KELVANE_MATH_LANES == 8
  return (VF)(_mm256_rcp_ps((__m256)v));
#else
  return (VF)(_mm_rcp_ps((__m128)v));
#endif
}

// Bit l set where lane l of a half chunk's double mask is set.
KELVANE_MATH_INLINE unsigned HalfLaneBits(VL m) {
#if defined(__AVX512DQ__) && KELVANE_MATH_LANES == 16
  __m512i v;
  std::memcpy(&v, &m, sizeof v);
  return _mm512_movepi64_mask(v);
#elif defined(__AVX2__) && KELVANE_MATH_LANES == 8
  __m256d v;
  std::memcpy(&v, &m, sizeof v);
  return static_cast<unsigned>(_mm256_movemask_pd(v));
#else
  static_assert(KELVANE_MATH_LANES == 4, "SSE2 halves of two doubles");
  __m128d v;
  std::memcpy(&v, &m, sizeof v);
  return static_cast<unsigned>(_mm_movemask_pd(v));
#endif
}

// Bit l set where lane l of the mask (0 or -1) is set.
KELVANE_MATH_INLINE unsigned LaneBits(VI m) {
#if defined(__AVX512DQ__) && KELVANE_MATH_LANES == 16
  __m512i v;
  std::memcpy(&v, &m, sizeof v);
  return _mm512_movepi32_mask(v);
#elif defined(__AVX2__) && KELVANE_MATH_LANES == 8
  __m256 v;
  std::memcpy(&v, &m, sizeof v);
  return static_cast<unsigned>(_mm256_movemask_ps(v));
#else
  unsigned bits = 0;
  for (int g = 0; g < kLanes / 4; ++g) {
    __m128 v;
    std::memcpy(&v, reinterpret_cast<const char*>(&m) + 16 * g, 16);
    bits |= static_cast<unsigned>(_mm_movemask_ps(v)) << (4 * g);
  }
  return bits;
#endif
}

// v <= c for lanes 0 <= v < 2^31, 0 <= c < 2^31. SSE2 has no compare of 64 bits: there a
// compare of 32 bits with v in each lane's high half, copied to the low half.
KELVANE_MATH_INLINE VL SmallAtMost(VL v, std::int64_t c) {
#if KELVANE_MATH_LANES == 4
  typedef std::int32_t V4 __attribute__((vector_size(16)));
  const V4 high = (V4)(v << 32) <= static_cast<std::int32_t>(c);
  return (VL)(__builtin_shufflevector(high, high, 1, 1, 3, 3));
#else
  return v <= c;
#endif
}

// HalfLaneBits of |v| > c and of SmallAtMost(v, c), and whether kChunks chunks hold positive
// normal floats only: with AVX-512 compares straight into mask registers (GCC turns a vector
// comparison's mask into a vector and back).
KELVANE_MATH_INLINE unsigned HalfBitsAbsAbove(VD v, double c) {
#if defined(__AVX512F__) && KELVANE_MATH_LANES == 16
  return _mm512_cmp_pd_mask(_mm512_abs_pd((__m512d)v), _mm512_set1_pd(c), _CMP_GT_OQ);
#else
  return HalfLaneBits((VD)((VL)(v)&0x7fffffffffffffffLL) > c);
#endif
}
KELVANE_MATH_INLINE unsigned HalfBitsSmallAtMost(VL v, std::int64_t c) {
#if defined(__AVX512F__) && KELVANE_MATH_LANES == 16
  return _mm512_cmple_epi64_mask((__m512i)v, _mm512_set1_epi64(c));
#else
  return HalfLaneBits(SmallAtMost(v, c));
#endif
}
template <int kChunks>
KELVANE_MATH_INLINE bool AllPositiveNormal(const float* v) {
#if defined(__AVX512F__) && KELVANE_MATH_LANES == 16
  unsigned bits = 0xffff;
  for (int c = 0; c < kChunks; ++c)
    bits &= _mm512_cmplt_epu32_mask(
        _mm512_sub_epi32((__m512i)Load(v + kLanes * c), _mm512_set1_epi32(0x00800000)),
        _mm512_set1_epi32(0x7f000000));
  return bits == 0xffff;
#else
  typedef std::uint32_t VU __attribute__((vector_size(4 * kLanes)));
  VI positiveNormal = ~VI{};
  for (int c = 0; c < kChunks; ++c)
    positiveNormal &= (VU)(Load(v + kLanes * c)) - 0x00800000u < 0x7f000000u;
  return LaneBits(positiveNormal) == (1u << kLanes) - 1;
#endif
}

// t - round(t 2^kBits) / 2^kBits, exact, for shifted = t 2^kBits + 1.5 2^52 (whose rounding to
// nearest even gives the same round(t 2^kBits)): with AVX-512 one instruction that does not wait
// for shifted.
template <int kBits>
KELVANE_MATH_INLINE VD StepRemainder(VD t, VD shifted) {
#if defined(__AVX512DQ__) && KELVANE_MATH_LANES == 16
  (void)shifted;
  return (VD)(_mm512_reduce_pd((__m512d)t, (kBits << 4) | _MM_FROUND_TO_NEAREST_INT));
#else
  return t - (shifted - 0x1.8p52) * (1.0 / (1 << kBits));
#endif
}

// table[p] for p the lowest bit of each lane's index (half a chunk): one in-register permute
// with AVX2.
KELVANE_MATH_INLINE VL PairAt(const std::int64_t (&table)[2], VL index) {
#if defined(__AVX2__) && KELVANE_MATH_LANES == 8
  const __m256d both =
      _mm256_castsi256_pd(_mm256_setr_epi64x(table[0], table[1], table[0], table[1]));
  const VL selector = index + index;  // the permute reads bit 1
  __m256i i;
  std::memcpy(&i, &selector, 32);
  const __m256d v = _mm256_permutevar_pd(both, i);
  VL out;
  std::memcpy(&out, &v, 32);
  return out;
#else
  VL out;
  for (int l = 0; l < kHalf; ++l) out[l] = table[index[l] & 1];
  return out;
#endif
}
// table[p] for p the low log2 N bits of each lane's index (half a chunk), of a table of N
// entries: one permute of two registers with AVX-512 (16 entries), a gather with AVX2, scalar
// loads with SSE2.
template <int N>
KELVANE_MATH_INLINE VD TableLookup(const double* table, VL index) {
  static_assert(N == 16 || N == 64, "a table of 16 or 64 entries");
#if defined(__AVX512F__) && KELVANE_MATH_LANES == 16
  static_assert(N == 16, "the permute takes 16 entries");
  __m512d t0, t1;
  std::memcpy(&t0, table, 64);
  std::memcpy(&t1, table + 8, 64);
  __m512i i;
  std::memcpy(&i, &index, 64);
  const __m512d v = _mm512_permutex2var_pd(t0, i, t1);  // uses the low 4 bits only
  VD out;
  std::memcpy(&out, &v, 64);
  return out;
#elif defined(__AVX2__) && KELVANE_MATH_LANES == 8
  __m256i i;
  const VL low = index & (N - 1);
  std::memcpy(&i, &low, 32);
  const __m256d v = _mm256_i64gather_pd(table, i, 8);
  VD out;
  std::memcpy(&out, &v, 32);
  return out;
#else
  VD out;
  for (int l = 0; l < kHalf; ++l) out[l] = table[index[l] & (N - 1)];
  return out;
#endif
}
template <int N, int H>
KELVANE_MATH_INLINE Wide<H> TableLookup(const double* table, const VL (&index)[H]) {
  Wide<H> out;
  for (int i = 0; i < H; ++i) out.h[i] = TableLookup<N>(table, index[i]);
  return out;
}
template <int N>
KELVANE_MATH_INLINE VD TableAt(const double (&table)[N], VL index) {
  return TableLookup<N>(table, index);
}

}  // namespace
}  // namespace kelvane::simd
