// The (y, x) arguments the secondary key's hue gives atan2f for 8-bit colours: BT.601
// full-range chroma of r, g, b = c / 255, rotated as the hue helper rotates it.
#pragma once

#include <cstdint>

namespace kelvane::simd::testing {

struct HuePair {
  float y, x;
};

inline HuePair ChromaHuePair(int r8, int g8, int b8) {
  const float r = static_cast<float>(r8) / 255.0f;
  const float g = static_cast<float>(g8) / 255.0f;
  const float b = static_cast<float>(b8) / 255.0f;
  const float luma = 0.299f * r + 0.587f * g + 0.114f * b;
  const float u = (b - luma) / 1.772f;
  const float v = (r - luma) / 1.402f;
  return {u * -0.9475003f - v * 0.31975487f, u * -0.31975487f + v * 0.9475003f};
}

// Deterministic 64-bit generator, so every run and every platform sees the same samples.
struct SplitMix64 {
  std::uint64_t state;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi).
  float Uniform(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(Next() >> 40) * 0x1p-24f;
  }
  float AnyBits() {
    const auto bits = static_cast<std::uint32_t>(Next());
    float f;
    __builtin_memcpy(&f, &bits, 4);
    return f;
  }
};

}  // namespace kelvane::simd::testing
