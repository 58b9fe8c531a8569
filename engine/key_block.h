// The secondary key for a block of pixels at once, in a form the compiler can vectorise. For
// the per-path sources only (KELVANE_PATH_NS names the path's namespace).
#pragma once

#if !defined(KELVANE_PATH_NS)
#error "key_block.h belongs to the sources compiled once per processor path"
#endif

#include <cstdint>

#include "engine/cpu_path_kernels.h"
#include "engine/fast_key.h"

namespace kelvane::KELVANE_PATH_NS {

// Window positions and spans derived once per call.
struct BlockWindow {
  float softStart, coreStart, coreEnd, softEnd;
  float coreSpan, upSpan, downSpan;
  bool coreCrossesEnds;  // core start above its end: on a straight axis, the two ends' parts
  float coreOutside;     // 1 when the core path misses only a sliver: the whole circle
  explicit BlockWindow(const KeyWindow& w);
};

struct BlockKey {
  FastKey key;
  BlockWindow hue, saturation, luma;
  explicit BlockKey(const KeySettings& settings);
  // k[j] of a whole block (kBlockPixels lanes each) given luma and chroma; lanes from count
  // on are padding, defined but not a pixel's.
  void Compute(const float* y, const float* u, const float* v, float* k, std::int32_t count) const;

 private:
  template <bool kInvert>
  void ComputeWindows(const float* y, const float* u, const float* v, float* k,
                      std::int32_t count) const;
};

}  // namespace kelvane::KELVANE_PATH_NS
