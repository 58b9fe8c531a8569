// Keys already worked out during one render command, by the eight-bit colour they belong to.
// The key depends on the pixel's colour alone, so a colour met again takes its key from here
// instead of the key windows. One table per command and thread: nothing is shared, and
// nothing outlives the command.
#pragma once

#include <cstdint>

#include "platform/cpu_path.h"

namespace kelvane {

struct KeyCache {
  // Direct-mapped: a colour has one slot, and a newer colour there replaces it. 2^14 slots of
  // eight bytes stay in the second-level cache beside the rest of the render.
  static constexpr int kSlotBits = 14;
  static constexpr std::uint32_t kSlotCount = 1u << kSlotBits;
  // A colour is a host pixel with its alpha byte cleared, so it never has every bit set.
  static constexpr std::uint32_t kNoColour = 0xffffffffu;
  static constexpr std::uint32_t kHashFactor = 0x9e3779b1u;

  struct Slot {
    std::uint32_t colour;
    float key;
  };
  static_assert(sizeof(Slot) == 8, "a slot is read as one eight-byte word");

  Slot slots[kSlotCount];
  // Where few colours repeat the look-ups cost more than they save: after a run of pixels with
  // too few hits the next runs (twice as many after each such run, up to kMaxIdleRuns) are
  // keyed without the cache, then it is tried again.
  static constexpr std::int32_t kMaxIdleRuns = 64;
  std::int32_t idleRuns = 0;
  std::int32_t nextIdleRuns = 1;

  // Whether the next run of pixels takes its keys through the cache.
  KELVANE_ALWAYS_INLINE bool UseForRun() {
    if (idleRuns == 0) return true;
    --idleRuns;
    return false;
  }
  // After a run through the cache: `hits` of its `pixels` found their colour.
  KELVANE_ALWAYS_INLINE void RunDone(std::int32_t hits, std::int32_t pixels) {
    if (2 * hits >= pixels) {
      nextIdleRuns = 1;
      return;
    }
    idleRuns = nextIdleRuns;
    nextIdleRuns = nextIdleRuns < kMaxIdleRuns ? 2 * nextIdleRuns : kMaxIdleRuns;
  }

  KeyCache() {
    for (Slot& slot : slots) slot = {kNoColour, 0.0f};
  }

  // Inline in every caller, as the per-path code needs (no out-of-line copy of one path).
  KELVANE_ALWAYS_INLINE static std::uint32_t SlotOf(std::uint32_t colour) {
    return (colour * kHashFactor) >> (32 - kSlotBits);  // Fibonacci hashing: top bits
  }
};

}  // namespace kelvane
