// The time the effect seeds its dither with for a frame. The effect reseeds its random
// generator from the clock at every render, so a frame's seed is the clock it is shown: one
// per frame and --seed, so a render repeats to the byte and frames differ in their noise.
#pragma once

#include <cstdint>

namespace kelvane::cli {

// A well-mixed value in [0, 2^32), the width of the generator's seed, so that neighbouring
// frames start unrelated sequences.
std::int64_t DitherClockFor(int frame, std::int64_t seed);

// Help of --seed and --clock, on every command that renders.
extern const char* const kSeedHelp;
extern const char* const kClockHelp;

}  // namespace kelvane::cli
