/*
 * Converts rows between A R G B pixels of three depths and V U Y A floats, and rescales single
 * 16-bit channels between the 0 to 32768 and 0 to 65535 ranges. Each pixel is scaled to floats and
 * passed through the colour matrix, or the reverse on the way out, while rows already in the
 * working layout are copied unchanged.
 */
#include "tests/model/model_rows.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/pixel_format.h"

namespace kelvane::model {

namespace {

void ToWorking(float a, float r, float g, float b, float* out) {
  const float y = 0.299f * r + 0.587f * g + 0.114f * b;
  out[0] = (r - y) / 1.402f;
  out[1] = (b - y) / 1.772f;
  out[2] = y;
  out[3] = a;
}

// Nothing is clamped here, so float destinations keep values outside 0 to 1; integer ones are
// limited in Quantise.
void FromWorking(const float* in, float* argb) {
  const float v = in[0], u = in[1], y = in[2];
  argb[0] = in[3];
  argb[1] = y + 1.402f * v;
  argb[2] = y - 0.344136f * u - 0.714136f * v;
  argb[3] = y + 1.772f * u;
}

// Nearest code, halves away from zero.
float Quantise(float x, float max) {
  // NaN would pass through both comparisons below, and converting it to an integer is undefined.
  if (std::isnan(x)) return 0.0f;
  const float c = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
  // Decided on the exact fraction: some run-times' round functions add 0.5 first.
  const float scaled = c * max;
  const float whole = std::floor(scaled);
  return scaled - whole >= 0.5f ? whole + 1.0f : whole;
}

}  // namespace

void RowToWorking(const void* row, std::uint32_t format, float* working, std::int32_t width) {
  for (std::int32_t j = 0; j < width; ++j) {
    float c[4];
    if (format == format::kArgb8) {
      const auto* p = static_cast<const std::uint8_t*>(row) + 4 * j;
      for (int i = 0; i < 4; ++i) c[i] = static_cast<float>(p[i]) / 255.0f;
    } else if (format == format::kArgb16) {
      const auto* p = static_cast<const std::uint16_t*>(row) + 4 * j;
      for (int i = 0; i < 4; ++i) c[i] = static_cast<float>(p[i]) / 65535.0f;
    } else if (format == format::kArgb32) {
      std::memcpy(c, static_cast<const float*>(row) + 4 * j, sizeof c);
    } else if (format == format::kVuya32) {
      // A plain copy keeps every bit, including NaN and out-of-range values.
      std::memcpy(working + 4 * j, static_cast<const float*>(row) + 4 * j, 16);
      continue;
    } else {
      // Raised from inside the loop, so a width of 0 does not report an unknown format.
      throw std::invalid_argument("format not modelled");
    }
    ToWorking(c[0], c[1], c[2], c[3], working + 4 * j);
  }
}

void RowFromWorking(const float* working, void* row, std::uint32_t format, std::int32_t width) {
  for (std::int32_t j = 0; j < width; ++j) {
    float c[4];
    if (format == format::kVuya32) {
      std::memcpy(static_cast<float*>(row) + 4 * j, working + 4 * j, 16);
      continue;
    }
    FromWorking(working + 4 * j, c);
    if (format == format::kArgb8) {
      auto* p = static_cast<std::uint8_t*>(row) + 4 * j;
      for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(Quantise(c[i], 255.0f));
    } else if (format == format::kArgb16) {
      auto* p = static_cast<std::uint16_t*>(row) + 4 * j;
      for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint16_t>(Quantise(c[i], 65535.0f));
    } else if (format == format::kArgb32) {
      std::memcpy(static_cast<float*>(row) + 4 * j, c, sizeof c);
    } else {
      throw std::invalid_argument("format not modelled");
    }
  }
}

// The factor is 1 / 32768, so 32768 becomes 65535 and 16384 becomes 32767 after truncation. Inputs
// must not exceed 32768, or the result no longer fits 16 bits.
std::uint16_t HostToRenderer16(std::uint16_t v) {
  return static_cast<std::uint16_t>(
      std::trunc(static_cast<float>(v) * 3.0517578125e-5f * 65535.0f));
}

// Truncation here too means a round trip can lose one: 16384 goes to 32767 and comes back as
// 16383.
std::uint16_t RendererToHost16(std::uint16_t v) {
  return static_cast<std::uint16_t>(std::trunc(static_cast<float>(v) / 65535.0f * 32768.0f));
}

}  // namespace kelvane::model
