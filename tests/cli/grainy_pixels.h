// Pixels for encoder tests: smooth runs with noise on them, as footage has, so that both the
// row filter or predictor and the matcher matter.
#pragma once

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <vector>

namespace kelvane::cli {

inline std::vector<unsigned char> GrainyPixels(const OIIO::ImageSpec& layout) {
  std::vector<unsigned char> pixels(layout.image_bytes());
  std::uint32_t state = 12345u + static_cast<std::uint32_t>(layout.width);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    pixels[i] = static_cast<unsigned char>((i / 7) + (state >> 29));
  }
  return pixels;
}

}  // namespace kelvane::cli
