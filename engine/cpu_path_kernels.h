// The engine's per-path kernels (correct_row_fast.cpp and key_block.cpp are compiled once per
// processor path, see platform/cpu_path.h) and their tables, indexed by cpu::Path.
#pragma once

#include <cstdint>

#include "engine/key_cache.h"
#include "engine/key_settings.h"
#include "engine/pipeline_terms.h"
#include "platform/cpu_path.h"
#include "platform/row_converter_pixel.h"

namespace kelvane {

// Pixels per block of the fast row kernel.
constexpr std::int32_t kBlockPixels = 64;

using CorrectRowFn = void (*)(const PipelineTerms& terms, const float* in, float* out,
                              std::int32_t width);
// The channel positions of an eight-bit host layout.
using EightBitOrder = pixmill::pixel::ChannelOrder;
using CorrectEightBitRowFn = void (*)(const PipelineTerms& terms, const void* in,
                                      EightBitOrder inOrder, void* out, EightBitOrder outOrder,
                                      std::int32_t width, KeyCache* cache);
using KeyBlockFn = void (*)(const KeySettings& settings, const float* y, const float* u,
                            const float* v, float* k, std::int32_t n);

// CorrectRowFast: `in` and `out` are width working pixels; they may be the same row.
// CorrectEightBitRowFast: CorrectRowFast between eight-bit rows, converting each block itself
// with the row converter's formulas (the same bytes as converting the rows around it), and
// taking the keys of colours met before from `cache` (the command's own, or nullptr).
// KeyBlock: k[j] of n pixels, as the fast row kernel computes the key.
#define KELVANE_DECLARE_PATH_KERNELS(ns)                                                         \
  namespace ns {                                                                                 \
  void CorrectRowFast(const PipelineTerms& terms, const float* in, float* out,                   \
                      std::int32_t width);                                                       \
  void CorrectEightBitRowFast(const PipelineTerms& terms, const void* in, EightBitOrder inOrder, \
                              void* out, EightBitOrder outOrder, std::int32_t width,             \
                              KeyCache* cache);                                                  \
  void KeyBlock(const KeySettings& settings, const float* y, const float* u, const float* v,     \
                float* k, std::int32_t n);                                                       \
  }
KELVANE_FOR_EACH_PATH_NAMESPACE(KELVANE_DECLARE_PATH_KERNELS)
#undef KELVANE_DECLARE_PATH_KERNELS

inline constexpr CorrectRowFn kCorrectRowFast[cpu::kPathCount] = KELVANE_PATH_TABLE(CorrectRowFast);
inline constexpr CorrectEightBitRowFn kCorrectEightBitRowFast[cpu::kPathCount] =
    KELVANE_PATH_TABLE(CorrectEightBitRowFast);

}  // namespace kelvane
