// A photograph-like image with a patch of a known cast, and what the tests measure of it.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "tests/cli/photo_like.h"
#include "tools/image_buffer.h"

namespace kelvane::cli::testing {

constexpr int kPatch = 40;  // the patch: a square from kPatch, kPatch of this side

inline RgbaImage PhotoWithPatch(std::array<std::uint8_t, 3> colour) {
  RgbaImage image = PhotoLikeImage();
  for (int y = kPatch; y < 2 * kPatch; ++y)
    for (int x = kPatch; x < 2 * kPatch; ++x)
      std::copy(colour.begin(), colour.end(),
                image.As<std::uint8_t>() + (static_cast<std::size_t>(y) * image.width + x) * 4);
  return image;
}

// The mean R, G, B of an 8-bit image's rectangle.
inline std::array<double, 3> MeanOf(const RgbaImage& image, int x0, int y0, int w, int h) {
  std::array<double, 3> sum{};
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x)
      for (int c = 0; c < 3; ++c)
        sum[c] += image.As<std::uint8_t>()[(static_cast<std::size_t>(y) * image.width + x) * 4 + c];
  for (double& v : sum) v /= w * h;
  return sum;
}

inline double Luma(const std::array<double, 3>& rgb) {
  return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
}

// The largest channel distance from `goal`.
inline double Spread(const std::array<double, 3>& rgb, double goal) {
  double worst = 0;
  for (double c : rgb) worst = std::max(worst, std::abs(c - goal));
  return worst;
}

}  // namespace kelvane::cli::testing
