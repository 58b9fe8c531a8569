// The secondary key for a block of pixels at once, in a form the compiler can vectorise.
#pragma once

#include <cstdint>

#include "engine/fast_key.h"
#include "engine/simd/simd_math.h"

namespace kelvane {

constexpr std::int32_t kBlockPixels = 64;

// Window positions and spans derived once per call.
struct BlockWindow {
  float softStart, coreStart, coreEnd, softEnd;
  float coreSpan, upSpan, downSpan;
  bool coreCrossesEnds;  // core start above its end: on a straight axis, the two ends' parts
  float coreOutside;  // 1 when the core path misses only a sliver: the whole circle
  explicit BlockWindow(const KeyWindow& w);
};

struct BlockKey {
  FastKey key;
  BlockWindow hue, saturation, luma;
  simd::MathKernels kernels;  // taken when the key is made, for a row of work
  explicit BlockKey(const KeySettings& settings);
  // k[j] for n pixels (n at most kBlockPixels) given their luma and chroma.
  void Compute(const float* y, const float* u, const float* v, float* k, std::int32_t n) const;

 private:
  template <bool kInvert>
  void ComputeWindows(const float* y, const float* u, const float* v, float* k,
                      std::int32_t n) const;
};

}  // namespace kelvane
