// Deterministic random inputs for the model comparisons: a small generator that behaves the
// same on every platform, and pickers that mix ordinary values with edge values.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <string>

namespace kelvane::model {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Bits() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi], rounded to float.
  float Uniform(float lo, float hi) {
    const double unit = static_cast<double>(Bits() >> 11) * 0x1.0p-53;
    return static_cast<float>(lo + (static_cast<double>(hi) - lo) * unit);
  }
  int Int(int lo, int hi) { return lo + static_cast<int>(Bits() % std::uint64_t(hi - lo + 1)); }
  bool Chance(int percent) { return Int(0, 99) < percent; }
  template <typename T>
  T Pick(std::initializer_list<T> values) {
    return values.begin()[Int(0, static_cast<int>(values.size()) - 1)];
  }

 private:
  std::uint64_t state_;
};

inline bool SameFloat(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

inline std::string Show(float f) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9g (0x%08x)", static_cast<double>(f),
                std::bit_cast<std::uint32_t>(f));
  return text;
}

// An ordinary value in [lo, hi] most of the time, otherwise one of the edges.
inline float ValueOrEdge(Random& r, float lo, float hi) {
  if (r.Chance(75)) return r.Uniform(lo, hi);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  return r.Pick<float>({0.0f,
                        -0.0f,
                        1.0f,
                        -1.0f,
                        0.5f,
                        2.0f,
                        -2.0f,
                        1e-30f,
                        -1e-30f,
                        std::nextafter(1.0f, 2.0f),
                        std::nextafter(1.0f, 0.0f),
                        std::nextafter(0.0f, 1.0f),
                        -std::nextafter(0.0f, 1.0f),
                        0.999999f,
                        1e-7f,
                        -1e-7f,
                        3.5f,
                        -3.5f,
                        1e20f,
                        -1e20f,
                        inf,
                        -inf,
                        nan,
                        lo,
                        hi});
}

}  // namespace kelvane::model
