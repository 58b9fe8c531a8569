// Random grades and frames for the differential comparison of builds, processor paths and
// thread counts. Drawn from a generator of our own, so that every build draws the same cases
// from the same seed.
#pragma once

#include <cstdint>
#include <string>

#include "host/param_store.h"
#include "host/render_api.h"

namespace kelvane::crossbuild {

// splitmix64: the same numbers on every compiler and standard library.
class CaseRandom {
 public:
  explicit CaseRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  double Unit();                         // [0, 1)
  int Below(int n);                      // 0 .. n - 1
  double Between(double lo, double hi);  // [lo, hi)

 private:
  std::uint64_t state_;
};

// Every registered parameter: within its range, at an end of it, or beyond it (sliders
// beyond their valid range, angles of many turns, popup items and checkbox values the
// effect does not list), the output mode and split view included.
void DrawGrade(CaseRandom& random, host::ParamStore& params);

// A frame of random pixels at a depth: 16-bit values also above the host's full scale, floats
// also below 0, above 1 and at the float extremes.
host::FrameImage DrawFrame(CaseRandom& random, int width, int height, int depth);

struct RandomCase {
  int number = 0;
  int depth = 8;
  int width = 0;
  int height = 0;
};

// Case `number` of a run: its depth cycles through 8, 16, 32; its size is drawn.
RandomCase RandomCaseAt(int number);
// The generator every case's grade and frame are drawn from.
std::uint64_t RandomCaseSeed(const RandomCase& c);

std::string RandomCaseFile(const std::string& directory, const RandomCase& c);

}  // namespace kelvane::crossbuild
