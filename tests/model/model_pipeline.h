// Literal model of the per-pixel correction, the band blend, the dither and the whole-image
// pass with its row conversions, from plain settings (the wheel vectors are derived here).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/key_settings.h"

namespace kelvane::model {

struct GroupSettings {
  float balanceAngle = 0.0f;
  float balanceMagnitude = 0.0f;
  float balanceGain = 0.5f;
  float hueAngle = 0.0f;
  float saturation = 1.0f;
  float inputBlack = 0.0f;
  float inputWhite = 1.0f;
  float gamma = 1.0f;
  float outputBlack = 0.0f;
  float outputWhite = 1.0f;
};

struct Settings {
  float shadowThreshold = 0.2f;
  float shadowSoftness = 0.1f;
  float highlightThreshold = 0.8f;
  float highlightSoftness = 0.1f;
  GroupSettings groups[4];  // master, shadows, midtones, highlights
  KeySettings key{};
  std::int32_t outputMode = 1;
};

// The platform's 15-bit generator: seed * 214013 + 2531011, bits 16 to 30.
class Lcg {
 public:
  explicit Lcg(std::uint32_t seed) : state_(seed) {}
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7fffu);
  }

 private:
  std::uint32_t state_;
};

float BandBlend(const Settings& s, float g, float m, float y, float shadow, float mid, float high);

// Per-call terms, then one pixel (V U Y A) at a time.
struct Terms;
class Pipeline {
 public:
  Pipeline(const Settings& settings, std::uint32_t sourceFormat);
  ~Pipeline();

  void Pixel(const float in[4], float out[4], Lcg& random) const;
  bool Dithers() const;

 private:
  std::unique_ptr<Terms> terms_;
};

// Every format the row model knows: "argb", "Argb", "ARgb", "VUya".
void ModelCorrectImage(const Settings& settings, std::uint32_t sourceFormat,
                       std::uint32_t destinationFormat, const void* source,
                       std::int32_t sourceRowBytes, void* destination,
                       std::int32_t destinationRowBytes, std::int32_t width, std::int32_t height,
                       Lcg& random);

}  // namespace kelvane::model
