/*
 * Paints a chart of horizontal bands into an opaque 8-bit RGBA image, one pattern per band.
 * MakeTestChart walks the band table from top to bottom, turns each pixel's position into
 * fractions across and down its band, and asks ChartColour for a float colour that it clamps and
 * rounds to bytes. ChartColour keeps no state, so a pixel depends only on its band and those two
 * fractions.
 */
#include "tools/test_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "tools/cli_error.h"

namespace kelvane::cli {
namespace {

using Colour = std::array<float, 3>;  // 0..1

// The hue is in turns, and fmod wraps 1.0 back to 0, so a full sweep starts and ends on red. For
// hue 0.5, saturation 1 and value 0.9, h is 3 and f is 0, which gives {0, 0.9, 0.9}.
Colour HsvToRgb(float hue, float saturation, float value) {
  const float h = std::fmod(hue, 1.0f) * 6.0f;
  const int sector = static_cast<int>(h);
  const float f = h - sector;
  const float p = value * (1 - saturation);
  const float q = value * (1 - saturation * f);
  const float t = value * (1 - saturation * (1 - f));
  switch (sector) {
    case 0: return {value, t, p};
    case 1: return {q, value, p};
    case 2: return {p, value, t};
    case 3: return {p, q, value};
    case 4: return {t, p, value};
    default: return {value, p, q};
  }
}

// Rows of the chart as fractions of its height, top to bottom.
enum class Band { LumaRamp, GreyScale, RgbRamps, HueSweep, Primaries, SkinTones };
struct BandRow {
  Band band;
  float end;  // fraction of the height where the band ends
};
// The ends must rise, and the last must be 1.0 or the bottom rows stay unpainted. At height 640
// the bands end at rows 80, 120, 200, 440, 540 and 640.
constexpr std::array<BandRow, 6> kBands{{{Band::LumaRamp, 0.125f},
                                         {Band::GreyScale, 0.1875f},
                                         {Band::RgbRamps, 0.3125f},
                                         {Band::HueSweep, 0.6875f},
                                         {Band::Primaries, 0.84375f},
                                         {Band::SkinTones, 1.0f}}};

constexpr std::array<Colour, 8> kPrimaries{
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {0, 0, 0}, {1, 1, 1}}};
// Light to dark skin, sRGB code values.
constexpr std::array<std::array<int, 3>, 6> kSkinTones{{{255, 224, 196},
                                                        {234, 192, 160},
                                                        {214, 160, 122},
                                                        {180, 124, 88},
                                                        {141, 85, 54},
                                                        {92, 56, 38}}};
constexpr float kSweepSaturations[] = {1.0f, 0.75f, 0.5f, 0.25f};
constexpr int kGreySteps = 11;

Colour ChartColour(Band band, float u, float v) {  // u, v: 0..1 across and down the band
  switch (band) {
    case Band::LumaRamp: return {u, u, u};
    case Band::GreyScale: {
      // At u = 1 the floor gives 11, which the minimum holds at 10 so that the last step is
      // exactly white; u = 0.5 gives step 5 of 10, or 0.5.
      const float step = std::min(std::floor(u * kGreySteps), kGreySteps - 1.0f) / (kGreySteps - 1);
      return {step, step, step};
    }
    case Band::RgbRamps: {
      const int channel = std::min(static_cast<int>(v * 3), 2);
      Colour c{0, 0, 0};
      c[channel] = u;
      return c;
    }
    case Band::HueSweep: {
      const int row = std::min(static_cast<int>(v * 4), 3);
      return HsvToRgb(u, kSweepSaturations[row], 0.9f);
    }
    case Band::Primaries:
      // The last column has u = 1 and would index entry 8, one past the end, without the minimum.
      return kPrimaries[std::min(static_cast<std::size_t>(u * 8), std::size_t{7})];
    case Band::SkinTones: {
      const auto& tone = kSkinTones[std::min(static_cast<std::size_t>(u * 6), std::size_t{5})];
      return {tone[0] / 255.0f, tone[1] / 255.0f, tone[2] / 255.0f};
    }
  }
  return {0, 0, 0};
}

}  // namespace

RgbaImage MakeTestChart(int width, int height) {
  // The minimum also keeps the divisions below away from zero: at height 64 the thinnest band
  // still has 4 rows, 8 to 11.
  if (width < 64 || height < 64) throw CliError("the test chart needs at least 64x64 pixels");
  RgbaImage chart(width, height, SampleDepth::k8);
  std::uint8_t* out = chart.As<std::uint8_t>();
  int bandTop = 0;
  for (const BandRow& row : kBands) {
    const int bandBottom = static_cast<int>(std::lround(row.end * height));
    for (int y = bandTop; y < bandBottom; ++y) {
      // The half samples each row at its centre, so v stays between 0 and 1, while u reaches both
      // ends exactly and the ramps run from full black to full value.
      const float v = (y - bandTop + 0.5f) / static_cast<float>(bandBottom - bandTop);
      for (int x = 0; x < width; ++x) {
        const float u = x / static_cast<float>(width - 1);
        const Colour c = ChartColour(row.band, u, v);
        std::uint8_t* px = out + (static_cast<std::size_t>(y) * width + x) * 4;
        for (int i = 0; i < 3; ++i)
          px[i] = static_cast<std::uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255));
        px[3] = 255;
      }
    }
    // Starting each band at the rounded end of the one before leaves no gap or overlap at any
    // height.
    bandTop = bandBottom;
  }
  return chart;
}

}  // namespace kelvane::cli
