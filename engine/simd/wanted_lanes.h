// The lanes of an 8-element chunk that a masked row call must compute, as a bit mask.
#pragma once

#include <emmintrin.h>

#include <cstring>

namespace kelvane::simd {

// Bit i set where wanted[i] is true, for the first `count` (at most 8) elements.
inline int WantedLanes(const bool* wanted, int count) {
  long long bytes = 0;  // one load of all eight where they exist: no store-forwarding stall
  if (count == 8) {
    std::memcpy(&bytes, wanted, 8);
  } else {
    std::memcpy(&bytes, wanted, static_cast<unsigned>(count));
  }
  const __m128i v = _mm_cvtsi64_si128(bytes);
  return _mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_setzero_si128())) & 0xff;
}

}  // namespace kelvane::simd
