// Small images in the formats the model knows, with padded and possibly bottom-up rows, and a
// channel-by-channel comparison of two of them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pixel_format.h"
#include "tests/model/model_random.h"

namespace kelvane::model {

inline int ChannelBytes(std::uint32_t format) {
  if (format == format::kArgb8) return 1;
  if (format == format::kArgb16) return 2;
  return 4;  // "ARgb", "VUya"
}

struct Image {
  std::uint32_t format = format::kArgb8;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t rowBytes = 0;  // negative: the first row is the last in memory
  std::vector<std::uint8_t> bytes;

  Image(std::uint32_t f, std::int32_t w, std::int32_t h, std::int32_t padding, bool bottomUp)
      : format(f), width(w), height(h) {
    const std::int32_t stride = w * 4 * ChannelBytes(f) + padding;
    rowBytes = bottomUp ? -stride : stride;
    bytes.assign(static_cast<std::size_t>(stride) * h, 0xcd);
  }
  std::uint8_t* First() {
    return bytes.data() + (rowBytes < 0 ? static_cast<std::size_t>(-rowBytes) * (height - 1) : 0);
  }
  const std::uint8_t* First() const { return const_cast<Image*>(this)->First(); }
  std::uint8_t* Pixel(std::int32_t x, std::int32_t y) {
    return First() + static_cast<std::ptrdiff_t>(rowBytes) * y + x * 4 * ChannelBytes(format);
  }
  const std::uint8_t* Pixel(std::int32_t x, std::int32_t y) const {
    return const_cast<Image*>(this)->Pixel(x, y);
  }
  // Channel c of a pixel, widened to double (for messages).
  double Channel(std::int32_t x, std::int32_t y, int c) const {
    const std::uint8_t* p = Pixel(x, y);
    if (format == format::kArgb8) return p[c];
    if (format == format::kArgb16) {
      std::uint16_t v;
      std::memcpy(&v, p + 2 * c, 2);
      return v;
    }
    float f;
    std::memcpy(&f, p + 4 * c, 4);
    return f;
  }
};

// Random contents: whole codes for the integer formats, values mostly in range for the
// float ones, a few beyond it; with extremes, working pixels also get huge, infinite and
// NaN components.
inline void Fill(Image& image, Random& random, bool extremes = false) {
  for (std::int32_t y = 0; y < image.height; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) {
      std::uint8_t* p = image.Pixel(x, y);
      for (int c = 0; c < 4; ++c) {
        if (image.format == format::kArgb8) {
          p[c] = static_cast<std::uint8_t>(random.Chance(10) ? random.Pick<int>({0, 255, 128})
                                                             : random.Int(0, 255));
        } else if (image.format == format::kArgb16) {
          const auto v = static_cast<std::uint16_t>(
              random.Chance(10) ? random.Pick<int>({0, 65535, 32768}) : random.Int(0, 65535));
          std::memcpy(p + 2 * c, &v, 2);
        } else {
          float f;
          if (image.format == format::kVuya32) {
            f = c < 2 ? random.Uniform(-0.6f, 0.6f) : random.Uniform(-0.1f, 1.1f);
            if (c < 2 && random.Chance(5)) f = 0.0f;
            if (extremes && random.Chance(3)) f = ValueOrEdge(random, -0.6f, 1.1f);
          } else {
            f = random.Chance(10) ? random.Pick<float>({0.0f, 1.0f, 0.5f})
                                  : random.Uniform(-0.1f, 1.1f);
          }
          std::memcpy(p + 4 * c, &f, 4);
        }
      }
    }
  }
}

// "" when every channel agrees (floats bit for bit, any NaN matching any NaN), else the first
// few differences.
inline std::string Differences(const Image& engine, const Image& model) {
  std::string found;
  int count = 0;
  for (std::int32_t y = 0; y < engine.height; ++y) {
    for (std::int32_t x = 0; x < engine.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        bool same;
        if (ChannelBytes(engine.format) == 4) {
          const float e = static_cast<float>(engine.Channel(x, y, c));
          const float m = static_cast<float>(model.Channel(x, y, c));
          same = SameFloat(e, m);
        } else {
          same = engine.Channel(x, y, c) == model.Channel(x, y, c);
        }
        if (!same && count++ < 4) {
          char text[160];
          std::snprintf(text, sizeof text, "  pixel %d,%d channel %d: engine %.9g model %.9g\n", x,
                        y, c, engine.Channel(x, y, c), model.Channel(x, y, c));
          found += text;
        }
      }
    }
  }
  return count == 0 ? "" : std::to_string(count) + " channels differ\n" + found;
}

}  // namespace kelvane::model
