#include "tools/key_from.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/colour_helpers.h"
#include "tools/cli_error.h"

namespace kelvane::cli {
namespace {

// The core reaches a little past the extreme samples, so the parameters' percent steps and
// float rounding never cut them off; the soft edges are at least this wide.
constexpr float kCoreMargin = 0.005f;
constexpr float kMinHueSoftness = 0.04f, kMinSoftness = 0.05f;
constexpr float kSoftnessPerSpread = 0.5f;

struct Measured {
  std::vector<float> hues, saturations, lumas;
};

// As the renderer's working layout and its key see each pixel.
Measured Measure(const RgbaImage& image, int x0, int y0, int x1, int y1) {
  Measured m;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
      const float r = SampleFraction(image, at), g = SampleFraction(image, at + 1),
                  b = SampleFraction(image, at + 2);
      const float luma = 0.299f * r + 0.587f * g + 0.114f * b;
      const HueSatLuma hsl = ChromaToHueSatLuma(luma, (b - luma) / 1.772f, (r - luma) / 1.402f);
      if (std::isnan(hsl.hue) || std::isnan(hsl.saturation) || std::isnan(hsl.luma)) continue;
      m.hues.push_back(hsl.hue);
      m.saturations.push_back(hsl.saturation);
      m.lumas.push_back(hsl.luma);
    }
  return m;
}

// The shortest arc of the hue circle holding every sample: the complement of the widest gap.
KeyWindow HueWindow(std::vector<float> hues) {
  std::sort(hues.begin(), hues.end());
  float widestGap = hues.front() + 1.0f - hues.back();
  std::size_t after = 0;  // the arc starts at hues[after]
  for (std::size_t i = 1; i < hues.size(); ++i)
    if (hues[i] - hues[i - 1] > widestGap) {
      widestGap = hues[i] - hues[i - 1];
      after = i;
    }
  const float spread = 1.0f - widestGap;
  const float start = hues[after];
  const float end = hues[after == 0 ? hues.size() - 1 : after - 1];
  const float softness = std::max(kMinHueSoftness, kSoftnessPerSpread * spread);
  if (spread + 2 * (kCoreMargin + softness) >= 1.0f) return {0.0f, 1.0f, 0.0f};  // every hue
  return {WrapUnit(start - kCoreMargin), WrapUnit(end + kCoreMargin), softness};
}

KeyWindow StraightWindow(const std::vector<float>& values) {
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  return {std::max(0.0f, *lo - kCoreMargin), std::min(1.0f, *hi + kCoreMargin),
          std::max(kMinSoftness, kSoftnessPerSpread * (*hi - *lo))};
}

// The hue parameters' scale: 0 and 100 at cyan, half a turn from red.
double HueTurnsToPercent(float turns) {
  double percent = turns * 100.0 + 50.0;
  return percent >= 100.0 ? percent - 100.0 : percent;
}

}  // namespace

KeyFromResult KeyFromRegion(const ParamCatalog& catalog, const RgbaImage& source,
                            const PixelRegion& region, int frame) {
  const int x0 = std::max(0, region.x), y0 = std::max(0, region.y);
  const int x1 = std::min(source.width, region.x + region.width);
  const int y1 = std::min(source.height, region.y + region.height);
  if (x0 >= x1 || y0 >= y1)
    throw CliError(fmt::format("--key-from: the region {},{} {}x{} is outside the {}x{} image",
                               region.x, region.y, region.width, region.height, source.width,
                               source.height));
  const Measured m = Measure(source, x0, y0, x1, y1);
  if (m.hues.empty()) throw CliError("--key-from: the region holds no pixel with a colour");
  KeyFromResult result{
      HueWindow(m.hues), StraightWindow(m.saturations), StraightWindow(m.lumas), {}};

  auto set = [&](const char* name, double value) {
    const ParamInfo& param = catalog.Resolve(name);
    value = std::clamp(value, double(param.validMin), double(param.validMax));
    result.settings.push_back({param.index, false, {{frame, {value, {}}}}});
  };
  // "End Softness" is the core's end and "End Threshold" the soft edge beyond it.
  const bool everyHue = result.hue.coreStart == 0 && result.hue.coreEnd == 1;
  set("KeyHueStartThreshold", everyHue ? 0 : HueTurnsToPercent(result.hue.coreStart));
  set("KeyHueStartSoftness", result.hue.softness * 100.0);
  set("KeyHueEndSoftness", everyHue ? 100 : HueTurnsToPercent(result.hue.coreEnd));
  set("KeyHueEndThreshold", result.hue.softness * 100.0);
  for (const auto& [group, window] : {std::pair{"Sat", result.saturation}, {"Luma", result.luma}}) {
    set(fmt::format("Key{}StartThreshold", group).c_str(), window.coreStart * 100.0);
    set(fmt::format("Key{}StartSoftness", group).c_str(), window.softness * 100.0);
    set(fmt::format("Key{}EndSoftness", group).c_str(), window.coreEnd * 100.0);
    set(fmt::format("Key{}EndThreshold", group).c_str(), window.softness * 100.0);
  }
  return result;
}

}  // namespace kelvane::cli
