#include "tools/scope_geometry.h"

#include <algorithm>
#include <cmath>

namespace kelvane::cli {
namespace {

constexpr int kVectorscopeMargin = 8;

}  // namespace

float Bt601Luma(float r, float g, float b) { return 0.299f * r + 0.587f * g + 0.114f * b; }

Chroma Bt601Chroma(float r, float g, float b) {
  const float y = Bt601Luma(r, g, b);
  return {(b - y) / 1.772f, (r - y) / 1.402f};
}

float LevelRow(float value, int height) {
  return (1.0f - value) * static_cast<float>(height - 1) + 0.5f;
}

float VectorscopeRadius(int width, int height) {
  return std::max(1.0f, static_cast<float>(std::min(width, height)) * 0.5f - kVectorscopeMargin);
}

ScopePoint VectorscopePosition(Chroma chroma, int width, int height, int zoom) {
  const float scale = VectorscopeRadius(width, height) / 0.5f * static_cast<float>(zoom);
  return {static_cast<float>(width) * 0.5f + chroma.u * scale,
          static_cast<float>(height) * 0.5f - chroma.v * scale};
}

float SkinToneAngle() {
  // The I axis of YIQ lies 33 degrees past +V toward -U in the plane scaled by 0.492 (B - Y)
  // and 0.877 (R - Y); unscale that direction and take it into U, V.
  const double pi = std::acos(-1.0);
  const double iAngle = (90.0 + 33.0) * pi / 180.0;
  const double blueDiff = std::cos(iAngle) / 0.492;
  const double redDiff = std::sin(iAngle) / 0.877;
  return static_cast<float>(std::atan2(redDiff / 1.402, blueDiff / 1.772));
}

}  // namespace kelvane::cli
