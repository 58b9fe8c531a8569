// A small synthetic image with what photographs have and charts lack: smooth gradients and
// texture together, sky, foliage, skin, deep shadows, a saturated object and highlights.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/image_buffer.h"

namespace kelvane::cli::testing {

inline RgbaImage PhotoLikeImage(int width = 320, int height = 200) {
  RgbaImage image(width, height, SampleDepth::k8);
  std::uint8_t* px = image.As<std::uint8_t>();
  std::uint32_t state = 12345;
  auto grain = [&state] {  // -1..1, a fixed sequence
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float u = x / float(width - 1);
      const float v = y / float(height - 1);
      const float texture = 0.5f + 0.25f * std::sin(u * 37.0f + std::sin(v * 23.0f) * 3.0f) +
                            0.25f * std::sin(v * 29.0f + u * 11.0f);
      float r, g, b;
      if (v < 0.35f) {  // sky: deep blue at the top to pale near the horizon
        const float t = v / 0.35f;
        r = 0.25f + 0.55f * t;
        g = 0.45f + 0.40f * t;
        b = 0.85f + 0.12f * t;
      } else if (v > 0.8f) {  // shadowed ground, down to below the black point
        const float t = (v - 0.8f) / 0.2f;
        r = g = b = (0.18f - 0.17f * t) * (0.6f + 0.4f * texture);
        g *= 1.1f;
      } else {  // foliage
        r = 0.15f + 0.25f * texture;
        g = 0.35f + 0.35f * texture;
        b = 0.10f + 0.15f * texture;
      }
      const float face = std::hypot((u - 0.3f) / 0.12f, (v - 0.5f) / 0.2f);
      if (face < 1.0f) {  // skin, lit from the left
        const float light = 1.05f - 0.5f * u - 0.2f * face;
        r = 0.87f * light;
        g = 0.64f * light;
        b = 0.50f * light;
      }
      if (u > 0.72f && u < 0.85f && v > 0.45f && v < 0.7f) {  // a red cylinder, lit from the left
        const float across = (u - 0.72f) / 0.13f;
        const float light = 0.35f + 0.75f * std::sin(3.14159265f * (0.15f + 0.7f * across));
        const float spot = std::exp(-std::hypot(u - 0.76f, v - 0.5f) * 40.0f);
        r = 0.85f * light + 0.2f * spot;
        g = 0.08f * light + 0.9f * spot;
        b = 0.10f * light + 0.9f * spot;
      }
      const float noise = 0.012f * grain();
      const float rgb[3] = {r + noise, g + noise, b + noise};
      std::uint8_t* p = px + (static_cast<std::size_t>(y) * width + x) * 4;
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<std::uint8_t>(std::lround(std::clamp(rgb[c], 0.0f, 1.0f) * 255));
      p[3] = 255;
    }
  return image;
}

}  // namespace kelvane::cli::testing
