// The per-pixel formulas of the row conversion in portable form, shared by the row loops and
// by the engine's blocks that convert eight-bit pixels themselves. Single precision, in this
// order; the vector forms (row_converter_avx2.h, row_converter_avx512.h) repeat these steps.
#pragma once

#include <cstdint>

#include "platform/cpu_path.h"

namespace pixmill::pixel {

struct ChannelOrder {
  int a, r, g, b;  // channel positions in memory
};
constexpr ChannelOrder kArgbOrder{0, 1, 2, 3};
constexpr ChannelOrder kBgraOrder{3, 2, 1, 0};

template <typename Channel>
inline constexpr float kMax = sizeof(Channel) == 1   ? 255.0f
                              : sizeof(Channel) == 2 ? 65535.0f
                                                     : 1.0f;

template <typename Channel>
KELVANE_ALWAYS_INLINE inline float ToUnit(Channel c) {
  if constexpr (sizeof(Channel) == 4) {
    return c;
  } else {
    return static_cast<float>(c) / kMax<Channel>;
  }
}

// Clamp, scale, round to nearest; a NaN becomes 0. Never converts an out-of-range float.
template <typename Channel>
KELVANE_ALWAYS_INLINE inline Channel FromUnit(float value) {
  if constexpr (sizeof(Channel) == 4) {
    return value;
  } else {
    float v = value >= 0.0f ? value : 0.0f;
    v = v <= 1.0f ? v : 1.0f;
    // Round half up without adding 0.5 first: 0.49999997 + 0.5 rounds to 1 in single precision.
    const float scaled = v * kMax<Channel>;
    const int whole = static_cast<int>(scaled);
    return static_cast<Channel>(scaled - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole);
  }
}

struct Working {
  float v, u, y;
};

KELVANE_ALWAYS_INLINE inline Working ToWorking(float r, float g, float b) {
  const float y = 0.299f * r + 0.587f * g + 0.114f * b;
  return {(r - y) / 1.402f, (b - y) / 1.772f, y};
}

struct Rgb {
  float r, g, b;
};

KELVANE_ALWAYS_INLINE inline Rgb FromWorking(float v, float u, float y) {
  return {y + 1.402f * v, y - 0.344136f * u - 0.714136f * v, y + 1.772f * u};
}

}  // namespace pixmill::pixel
