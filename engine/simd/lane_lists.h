// Branch-free lists of the lanes a masked row call must give to the C run-time. Only for the
// AVX2 kernels' files.
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/simd/wanted_lanes.h"

namespace kelvane::simd {

// A loop over the independent groups or chains of a kernel step, unrolled so that their
// instructions interleave.
#define KELVANE_EACH(i, count) _Pragma("GCC unroll 8") for (int i = 0; i < (count); ++i)

// Elements per stretch of a masked row whose run-time lanes are listed before they are
// computed; a list has room for kStretch + 8 entries.
constexpr int kStretch = 64;

// The set lanes of every 8-bit mask, in order, padded with zeros.
struct LaneLists {
  std::uint8_t lanes[256][8] = {};
  constexpr LaneLists() {
    for (int mask = 0; mask < 256; ++mask) {
      int count = 0;
      for (int lane = 0; lane < 8; ++lane)
        if ((mask >> lane) & 1) lanes[mask][count++] = static_cast<std::uint8_t>(lane);
    }
  }
};
constexpr LaneLists kLaneLists{};

// Appends start + lane for the set lanes of mask to list (which has room for 8 more).
inline int AppendLanes(int* list, int count, int start, int mask) {
  std::int64_t packed;
  std::memcpy(&packed, kLaneLists.lanes[mask], 8);
  const __m256i lanes = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(packed));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(list + count),
                      _mm256_add_epi32(lanes, _mm256_set1_epi32(start)));
  return count + __builtin_popcount(static_cast<unsigned>(mask));
}

// One masked row for any kernel, in chunks of kLanes (8, 16 or 32) elements: wide(i, dst)
// computes the kLanes elements from i into dst, eight(i, dst) eight of them, tail(i, rest, dst)
// the last rest (< 8) elements with padding lanes of its own choosing; each returns a bit mask
// of the lanes the run-time must redo, and runtime(k) gives element k from the run-time.
// Returns the number of elements the run-time computed.
template <int kLanes, typename Wide, typename Eight, typename Tail, typename Runtime>
inline int MaskedRow(const bool* wanted, float* out, int n, Wide wide, Eight eight, Tail tail,
                     Runtime runtime) {
  static_assert(kLanes == 8 || kLanes == 16 || kLanes == 32, "one, two or four groups of eight");
  static_assert(kStretch % kLanes == 0, "whole chunks per stretch");
  constexpr int kGroups = kLanes / 8;
  int fallbacks = 0;
  int i = 0;
  // The run-time lanes are listed without a branch and computed after each stretch: a branch
  // per chunk on them would be mispredicted often.
  int pending[kStretch + 8];
  const auto flush = [&](int count) {
    for (int p = 0; p < count; ++p) out[pending[p]] = runtime(pending[p]);
    fallbacks += count;
  };
  while (i + kLanes <= n) {
    int count = 0;
    const int stretchEnd = std::min(n - (kLanes - 1), i + kStretch);
    for (; i < stretchEnd; i += kLanes) {
      std::uint32_t wantedMask = 0;
      for (int g = 0; g < kGroups; ++g)
        wantedMask |= static_cast<std::uint32_t>(WantedLanes(wanted + i + 8 * g, 8)) << (8 * g);
      if (wantedMask == 0) continue;
      const std::uint32_t redo = wide(i, out + i) & wantedMask;
      for (int g = 0; g < kGroups; ++g)
        count = AppendLanes(pending, count, i + 8 * g, static_cast<int>((redo >> (8 * g)) & 0xff));
    }
    flush(count);
  }
  if (kLanes > 8) {
    // Fewer than kLanes left: whole groups of eight one at a time.
    int count = 0;
    for (; i + 8 <= n; i += 8) {
      const int wantedMask = WantedLanes(wanted + i, 8);
      if (wantedMask != 0)
        count = AppendLanes(pending, count, i, static_cast<int>(eight(i, out + i)) & wantedMask);
    }
    flush(count);
  }
  const int rest = n - i;
  const int wantedMask = rest > 0 ? WantedLanes(wanted + i, rest) : 0;
  if (wantedMask != 0) {
    float res[8];
    int mask = static_cast<int>(tail(i, rest, res)) & wantedMask;
    while (mask != 0) {
      const int lane = __builtin_ctz(static_cast<unsigned>(mask));
      res[lane] = runtime(i + lane);
      mask &= mask - 1;
      ++fallbacks;
    }
    for (int lane = 0; lane < rest; ++lane) out[i + lane] = res[lane];
  }
  return fallbacks;
}

// One whole row for any kernel, with the same callbacks as MaskedRow. Each chunk's results go
// to a local buffer first, so that out may be one of the inputs: the run-time lanes still read
// the inputs as they were. Returns the number of elements the run-time computed.
template <int kLanes, typename Wide, typename Eight, typename Tail, typename Runtime>
inline int WholeRow(float* out, int n, Wide wide, Eight eight, Tail tail, Runtime runtime) {
  int fallbacks = 0;
  const auto finish = [&](int start, int count, std::uint32_t redo, float* res) {
    while (redo != 0) {
      const int lane = __builtin_ctz(redo);
      res[lane] = runtime(start + lane);
      redo &= redo - 1;
      ++fallbacks;
    }
    std::memcpy(out + start, res, sizeof(float) * static_cast<unsigned>(count));
  };
  float res[kLanes];
  int i = 0;
  for (; i + kLanes <= n; i += kLanes) finish(i, kLanes, wide(i, res), res);
  for (; i + 8 <= n; i += 8) finish(i, 8, eight(i, res), res);
  if (i < n) finish(i, n - i, tail(i, n - i, res), res);
  return fallbacks;
}

}  // namespace kelvane::simd
