/*
 * Mixes a frame number and a user seed into a repeatable 32-bit dither time, and holds the help
 * texts of the two options that choose it.
 */
#include "tools/dither_seed.h"

namespace kelvane::cli {

// For one seed, different frames enter the mixing as different values, and the unsigned arithmetic
// wraps on overflow. Seed 0 with frame 0 starts at 0, which each step keeps, so the result is 0.
std::int64_t DitherClockFor(int frame, std::int64_t seed) {
  // A 64-bit finaliser over the seed and the frame; its low half is the generator's seed.
  std::uint64_t x =
      static_cast<std::uint64_t>(seed) * 0x9E3779B97F4A7C15ull + static_cast<std::uint32_t>(frame);
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return static_cast<std::int64_t>(x & 0xFFFFFFFFull);
}

const char* const kSeedHelp =
    "Seed of the effect's dither, with each frame's number: the same command writes the same "
    "bytes, and frames of a sequence get different noise (default 0). The effect adds up to "
    "0.65/255 to the luma where input or output levels are active, before the levels: the input "
    "range and gamma stretch it, and it moves a pixel across the tonal-range blend, so where "
    "levels stretch the range or bands with different corrections meet it reaches several code "
    "values";
const char* const kClockHelp =
    "Pin the time the effect seeds its dither with (seconds) instead of --seed: every frame then "
    "gets the same noise pattern";

}  // namespace kelvane::cli
