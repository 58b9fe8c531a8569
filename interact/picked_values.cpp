#include "interact/picked_values.h"

#include <cmath>

// Our own correctly rounded atan2f and logf: a pick gives the same values on every build.
#include "engine/crmath/crmath.h"

namespace kelvane {
namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// ln 0.5, the correctly rounded double.
constexpr double kLnHalf = -0x1.62e42fefa39efp-1;

// The level's truncated integer, low 8 bits; no value for a level that has no integer part
// to speak of (not finite or beyond 32 bits), where the conversion itself would be undefined.
std::optional<std::int32_t> LevelByte(double level) {
  if (!(std::fabs(level) < 2147483648.0)) return std::nullopt;
  return static_cast<std::int32_t>(level) & 0xff;
}

}  // namespace

BalanceWheelValue BalanceFromChroma(std::int8_t cb, std::int8_t cr) {
  const float u = static_cast<float>(cb);
  const float v = static_cast<float>(cr);
  const float magnitude = std::sqrt(u * u + v * v);
  const float radians = crmath::Atan2f(v, u);
  const float degrees = static_cast<float>(static_cast<double>(radians) * kDegreesPerRadian);
  const float angle = (360.0f - degrees) + 180.0f;
  const double scaled = static_cast<double>(angle * 65536.0f);
  const double rounded = scaled + (angle < 0.0f ? -0.5 : 0.5);
  return {magnitude, static_cast<std::int32_t>(rounded)};
}

std::optional<double> GrayPickGamma(std::uint8_t luma, double blackLevel, double whiteLevel) {
  const std::optional<std::int32_t> black = LevelByte(blackLevel);
  const std::optional<std::int32_t> white = LevelByte(whiteLevel);
  if (!black || !white) return std::nullopt;
  const float ratio = static_cast<float>(luma - *black) / static_cast<float>(*white - *black);
  // Only a sample strictly between black and white has a usable gamma: at white it would be 0
  // (an infinite exponent 1 / gamma), at black infinite, outside them negative or NaN.
  if (!(ratio > 0.0f && ratio < 1.0f)) return std::nullopt;
  return static_cast<double>(crmath::Logf(ratio)) / kLnHalf;
}

}  // namespace kelvane
