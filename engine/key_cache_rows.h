// The keys of a run of eight-bit host pixels through the command's key cache: every pixel's
// colour is looked up, and only the colours missing there go through the key windows, gathered
// into whole blocks so that every lane of the block key works on a pixel. For the per-path
// sources only.
#pragma once

#if !defined(KELVANE_PATH_NS)
#error "key_cache_rows.h belongs to the sources compiled once per processor path"
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__AVX512F__)
#include <immintrin.h>
#endif

#include "engine/block_io.h"
#include "engine/key_block.h"
#include "engine/key_cache.h"

namespace kelvane::KELVANE_PATH_NS {
namespace {

// Pixels looked up before their missing colours are keyed: a run of many blocks, so that few
// gathered blocks are short.
constexpr std::int32_t kKeyRunPixels = 16 * kBlockPixels;

#if defined(__AVX512F__)
constexpr std::int32_t kLookUpLanes = 16;

// The look-ups of CachedKeys below, sixteen pixels at a time (two gathers of eight slots), for
// the whole registers of the first n pixels; returns how many pixels it looked up. The same
// slots, keys and misses as the pixel-by-pixel loop.
KELVANE_ALWAYS_INLINE inline std::int32_t LookUpLanes(
    const KeyCache& cache, const unsigned char* row, std::uint32_t colourMask,
    std::uint32_t* colour, float* k, std::int32_t* missing, std::int32_t& misses, std::int32_t n) {
  static_assert(sizeof(KeyCache::Slot) == 8 && offsetof(KeyCache::Slot, colour) == 0 &&
                    offsetof(KeyCache::Slot, key) == 4,
                "a slot's colour in the low half of its word, its key in the high half");
  const __m512i mask = _mm512_set1_epi32(static_cast<int>(colourMask));
  const __m512i golden = _mm512_set1_epi32(static_cast<int>(KeyCache::kHashFactor));
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i even = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i odd = _mm512_add_epi32(even, _mm512_set1_epi32(1));
  std::int32_t x = 0;
  for (; x + kLookUpLanes <= n; x += kLookUpLanes) {
    const __m512i c = _mm512_and_si512(_mm512_loadu_si512(row + 4 * x), mask);
    const __m512i slot = _mm512_srli_epi32(_mm512_mullo_epi32(c, golden), 32 - KeyCache::kSlotBits);
    const __m512i low = _mm512_i32gather_epi64(_mm512_castsi512_si256(slot), cache.slots, 8);
    const __m512i high = _mm512_i32gather_epi64(_mm512_extracti64x4_epi64(slot, 1), cache.slots, 8);
    _mm512_storeu_si512(colour + x, c);
    _mm512_storeu_si512(k + x, _mm512_permutex2var_epi32(low, odd, high));
    const __mmask16 miss = _mm512_cmpneq_epi32_mask(_mm512_permutex2var_epi32(low, even, high), c);
    // Compressed in a register and stored whole (a compressing store to memory is slow on some
    // processors); it fits, as misses <= x.
    _mm512_storeu_si512(missing + misses, _mm512_maskz_compress_epi32(
                                              miss, _mm512_add_epi32(lanes, _mm512_set1_epi32(x))));
    misses += __builtin_popcount(miss);
  }
  return x;
}
#endif

// k[x] for the n (at most kKeyRunPixels) pixels of `row`: the same values as the block key of
// the pixels where they stand, since a pixel's key depends on its colour only. Returns how
// many pixels found their colour in the cache.
KELVANE_ALWAYS_INLINE inline std::int32_t CachedKeys(const BlockKey& key, KeyCache& cache,
                                                     const EightBitRows& rows,
                                                     const unsigned char* row, float* k,
                                                     std::int32_t n) {
  const std::uint32_t colourMask = ~(0xffu << (8 * rows.in.a));
  std::uint32_t colour[kKeyRunPixels];
  std::int32_t missing[kKeyRunPixels];
  std::int32_t misses = 0;
  std::int32_t x = 0;
#if defined(__AVX512F__)
  x = LookUpLanes(cache, row, colourMask, colour, k, missing, misses, n);
#endif
  for (; x < n; ++x) {
    std::uint32_t pixel;
    std::memcpy(&pixel, row + 4 * x, 4);
    const std::uint32_t c = pixel & colourMask;
    const KeyCache::Slot slot = cache.slots[KeyCache::SlotOf(c)];
    colour[x] = c;
    k[x] = slot.key;  // replaced below where the colour is missing
    missing[misses] = x;
    misses += slot.colour != c ? 1 : 0;
  }
  for (std::int32_t at = 0; at < misses; at += kBlockPixels) {
    const std::int32_t count = misses - at < kBlockPixels ? misses - at : kBlockPixels;
    // Lanes past the gathered pixels are zero, as a short block of a row is padded.
    alignas(cpu::kVectorBytes) unsigned char pixels[4 * kBlockPixels] = {};
    for (std::int32_t i = 0; i < count; ++i) {
      std::memcpy(pixels + 4 * i, row + 4 * missing[at + i], 4);
    }
    Block b;
    rows.Load(pixels, b, kBlockPixels);
    alignas(cpu::kVectorBytes) float keys[kBlockPixels];
    key.Compute(b.y, b.u, b.v, keys, count);
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t x = missing[at + i];
      k[x] = keys[i];
      cache.slots[KeyCache::SlotOf(colour[x])] = {colour[x], keys[i]};
    }
  }
  return n - misses;
}

// The keys that a row's blocks take from the cache, a run of blocks at a time; none for working
// rows, a key that is 1 everywhere (cheaper than a look-up), or no cache.
template <class Rows>
class RowKeys {
 public:
  RowKeys(const BlockKey& key, KeyCache* cache)
      : key_(key),
        cache_(std::is_same_v<Rows, EightBitRows> && !key.key.alwaysOne ? cache : nullptr) {}

  // The keys of the block at pixel `start` of the row (blocks asked for in order), or nullptr
  // where the block works them out itself.
  KELVANE_ALWAYS_INLINE const float* Of(const Rows& rows, const unsigned char* row,
                                        std::int32_t start, std::int32_t width) {
    if constexpr (std::is_same_v<Rows, EightBitRows>) {
      if (cache_ == nullptr) return nullptr;
      const std::int32_t at = start % kKeyRunPixels;
      if (at == 0) {
        cachedRun_ = cache_->UseForRun();
        if (cachedRun_) {
          const std::int32_t run = std::min(kKeyRunPixels, width - start);
          cache_->RunDone(CachedKeys(key_, *cache_, rows, row + 4 * start, keys_, run), run);
          std::fill(keys_ + run, keys_ + run + kBlockPixels, 0.0f);  // the last block's padding
        }
      }
      return cachedRun_ ? keys_ + at : nullptr;
    } else {
      return nullptr;
    }
  }

 private:
  static_assert(kKeyRunPixels % kBlockPixels == 0);
  const BlockKey& key_;
  KeyCache* cache_;
  bool cachedRun_ = false;  // the current run's keys are in keys_
  alignas(cpu::kVectorBytes) float keys_[kKeyRunPixels + kBlockPixels];
};

}  // namespace
}  // namespace kelvane::KELVANE_PATH_NS
