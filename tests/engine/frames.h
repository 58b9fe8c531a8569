// Deterministic test and benchmark frames in the host's layouts, covering many colours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/image_desc.h"
#include "platform/pixel_format.h"

namespace kelvane::testing {

// Builds reproducible images in memory: a pixel's bytes depend on its position, the frame size,
// the format and the pattern, so equal arguments give equal frames. MakeFrame walks the pixels,
// takes RGBA fractions from FrameColour or SmoothFrameColour, reorders or converts them for the
// layout and stores them at its channel width. The frame owns the bytes, while Desc lends a raw
// pointer into the vector, so a descriptor must not outlive its frame or a resize of it.
struct Frame {
  PixelFormatCode format;
  std::int32_t width;
  std::int32_t height;
  std::int32_t rowBytes;
  std::vector<std::uint8_t> bytes;

  // The descriptor holds a mutable pointer even for a const frame, so a source stays unchanged
  // just as long as the callee reads without writing.
  ImageDesc Desc() const {
    return {rowBytes, width, height, const_cast<std::uint8_t*>(bytes.data()), format};
  }
};

// Codes other than the four named here, float layouts and unknown values alike, count as four
// bytes.
inline int BytesPerChannel(PixelFormatCode code) {
  if (code == format::kArgb8 || code == format::kBgra8) return 1;
  if (code == format::kArgb16 || code == format::kBgra16) return 2;
  return 4;
}

// The channel values of pixel (x, y) as fractions: hashed so every region holds many hues,
// saturations and lumas, with a grey ramp on every eighth row.
inline void FrameColour(std::int32_t x, std::int32_t y, float rgba[4]) {
  // Unsigned products wrap modulo 2^32, so large coordinates give a defined and repeatable hash.
  const std::uint32_t h = static_cast<std::uint32_t>(x) * 2654435761u ^
                          static_cast<std::uint32_t>(y) * 40503u * 2246822519u;
  const int r = static_cast<int>((h >> 3) & 255);
  const int g = static_cast<int>((h >> 11) & 255);
  const int b = static_cast<int>((h >> 19) & 255);
  if (y % 8 == 0) {
    const float grey = static_cast<float>(x % 256) / 255.0f;
    rgba[0] = rgba[1] = rgba[2] = grey;
  } else {
    rgba[0] = static_cast<float>(r) / 255.0f;
    rgba[1] = static_cast<float>(g) / 255.0f;
    rgba[2] = static_cast<float>(b) / 255.0f;
  }
  rgba[3] = static_cast<float>((x + y) % 256) / 255.0f;
}

// Like footage: hue across the frame, luma down it, saturation in horizontal bands, with a
// little grain (about two 8-bit codes) and alpha varying slowly.
inline void SmoothFrameColour(std::int32_t x, std::int32_t y, std::int32_t width,
                              std::int32_t height, float rgba[4]) {
  const double hue = 6.0 * x / width;
  const double luma = (y + 0.5) / height;
  // For y below height the band index runs 0 to 4: with height 1080, row 500 gives 2500 / 1080 =
  // 2, a saturation of 0.5.
  const double saturation = ((y * 5 / height) % 5) / 4.0;
  // With width 12, x = 3 gives hue 1.5, so sector 1 and f 0.5, and the ramp row is {0.5, 1, 0}.
  const int sector = static_cast<int>(hue) % 6;
  const double f = hue - static_cast<int>(hue);
  const double ramp[6][3] = {{1, f, 0},     {1 - f, 1, 0}, {0, 1, f},
                             {0, 1 - f, 1}, {f, 0, 1},     {1, 0, 1 - f}};
  const std::uint32_t h =
      static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 2246822519u;
  for (int c = 0; c < 3; ++c) {
    const double grain = (static_cast<double>((h >> (8 * c)) & 255) - 127.5) / 127.5 * 2.0 / 255.0;
    double value = luma * (1.0 - saturation + saturation * ramp[sector][c]) + grain;
    // Grain can push dark or bright rows past the range, and MakeFrame's casts to integers need
    // fractions from 0 to 1.
    value = value < 0 ? 0 : (value > 1 ? 1 : value);
    rgba[c] = static_cast<float>(value);
  }
  rgba[3] = static_cast<float>(1.0 - 0.5 * x / width);
}

enum class FramePattern { Hashed, Smooth };

inline Frame MakeFrame(PixelFormatCode code, std::int32_t width, std::int32_t height,
                       FramePattern pattern = FramePattern::Hashed) {
  const int channel = BytesPerChannel(code);
  Frame frame{code, width, height, width * 4 * channel, {}};
  // Widening before the multiplication keeps the byte count of a large frame from overflowing 32
  // bits.
  frame.bytes.resize(static_cast<std::size_t>(frame.rowBytes) * height);
  const bool bgra = code == format::kBgra8 || code == format::kBgra16 || code == format::kBgra32;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      float rgba[4];
      if (pattern == FramePattern::Smooth) {
        SmoothFrameColour(x, y, width, height, rgba);
      } else {
        FrameColour(x, y, rgba);
      }
      float channels[4];
      if (code == format::kVuya32) {
        // The working layout itself: BT.601 full range.
        const float luma = 0.299f * rgba[0] + 0.587f * rgba[1] + 0.114f * rgba[2];
        // The divisors are 2 * (1 - 0.299) and 2 * (1 - 0.114), which bound chroma to -0.5..0.5:
        // pure red has luma 0.299 and V = 0.701 / 1.402 = 0.5.
        channels[0] = (rgba[0] - luma) / 1.402f;
        channels[1] = (rgba[2] - luma) / 1.772f;
        channels[2] = luma;
        channels[3] = rgba[3];
      } else if (bgra) {
        channels[0] = rgba[2], channels[1] = rgba[1], channels[2] = rgba[0], channels[3] = rgba[3];
      } else {
        channels[0] = rgba[3], channels[1] = rgba[0], channels[2] = rgba[1], channels[3] = rgba[2];
      }
      std::uint8_t* p = frame.bytes.data() + static_cast<std::size_t>(y) * frame.rowBytes +
                        static_cast<std::size_t>(x) * 4 * channel;
      for (int c = 0; c < 4; ++c) {
        if (channel == 1) {
          // Adding a half makes the truncating cast round to nearest; 1.0 becomes 255.5 and is
          // stored as 255.
          p[c] = static_cast<std::uint8_t>(channels[c] * 255.0f + 0.5f);
        } else if (channel == 2) {
          const auto v = static_cast<std::uint16_t>(channels[c] * 65535.0f + 0.5f);
          std::memcpy(p + 2 * c, &v, 2);
        } else {
          std::memcpy(p + 4 * c, &channels[c], 4);
        }
      }
    }
  }
  return frame;
}

}  // namespace kelvane::testing
