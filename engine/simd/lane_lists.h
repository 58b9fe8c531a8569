// Branch-free lists of the lanes a masked row call must give to the C run-time. Only for the
// AVX2 kernels' files.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace kelvane::simd {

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

}  // namespace kelvane::simd
