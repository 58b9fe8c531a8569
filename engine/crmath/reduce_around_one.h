// x = m 2^k with m in [sqrt(1/2), sqrt(2)): the reduction of powf's and logf's logarithms.
#pragma once

#include <bit>
#include <cstdint>

namespace kelvane::crmath {

struct Reduced {
  double m;
  int k;
};

// For positive finite x, subnormals included.
inline Reduced ReduceAroundOne(float x) {
  int adjust = 0;
  if (x < 0x1p-126f) {  // subnormal: scaled up exactly first
    x *= 0x1p24f;
    adjust = -24;
  }
  const std::int32_t bits = std::bit_cast<std::int32_t>(x);
  const std::int32_t k = (bits - 0x3f3504f3) >> 23;
  const float m = std::bit_cast<float>(bits - (k << 23));
  return {static_cast<double>(m), k + adjust};
}

}  // namespace kelvane::crmath
