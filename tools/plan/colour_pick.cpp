#include "tools/colour_pick.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/param_value.h"

namespace kelvane::cli {
namespace {

constexpr int kMaxSampleSize = 1001;

std::vector<std::string> ColourNames(const ParamCatalog& catalog) {
  std::vector<std::string> names;
  for (const ParamInfo& p : catalog.All())
    if (p.kind == ParamKindColor) names.push_back(p.cliName);
  return names;
}

// "X,Y" or "X,Y,N" after the '@'.
PixelSample ParseSample(std::string_view body, std::string_view text) {
  std::array<int, 3> numbers{0, 0, 1};
  std::size_t count = 0;
  while (true) {
    const std::size_t comma = body.find(',');
    const std::string_view part = body.substr(0, comma);
    int value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (count == 3 || ec != std::errc() || end != part.data() + part.size() || value < 0)
      throw CliError(fmt::format(
          "--pick {}: expected @X,Y or @X,Y,N with whole pixel numbers 0 or more", text));
    numbers[count++] = value;
    if (comma == std::string_view::npos) break;
    body.remove_prefix(comma + 1);
  }
  if (count < 2) throw CliError(fmt::format("--pick {}: expected @X,Y or @X,Y,N", text));
  if (numbers[2] < 1 || numbers[2] > kMaxSampleSize)
    throw CliError(
        fmt::format("--pick {}: the area size N must be from 1 to {}", text, kMaxSampleSize));
  return {numbers[0], numbers[1], numbers[2]};
}

double EightBitValue(const RgbaImage& image, std::size_t sample) {
  switch (image.depth) {
    case SampleDepth::k8: return image.As<std::uint8_t>()[sample];
    case SampleDepth::k16: return image.As<std::uint16_t>()[sample] * (255.0 / 65535.0);
    case SampleDepth::k32: return image.As<float>()[sample] * 255.0;
  }
  return 0;
}

}  // namespace

PickRequest ParsePick(const ParamCatalog& catalog, std::string_view text) {
  const auto [name, value] = SplitAssignment(text, "--pick");
  PickRequest pick;
  pick.text = std::string(text);
  pick.param = &catalog.Resolve(name);
  if (pick.param->kind != ParamKindColor)
    throw CliError(fmt::format("--pick {}: {} is a {}, not a colour; pick one of {}", text,
                               pick.param->cliName, pick.param->KindName(),
                               fmt::join(ColourNames(catalog), ", ")));
  if (!value.empty() && value.front() == '@')
    pick.sample = ParseSample(std::string_view(value).substr(1), text);
  else
    pick.rgb = ParseRgb(value, pick.param->cliName);
  return pick;
}

SampledColour SampleImage(const RgbaImage& image, const PixelSample& sample,
                          std::string_view what) {
  if (sample.x >= image.width || sample.y >= image.height)
    throw CliError(fmt::format("--pick {}: pixel {},{} is outside the {}x{} image", what, sample.x,
                               sample.y, image.width, image.height));
  const int before = (sample.size - 1) / 2;
  const int x0 = std::max(0, sample.x - before), y0 = std::max(0, sample.y - before);
  const int x1 = std::min(image.width, sample.x - before + sample.size);
  const int y1 = std::min(image.height, sample.y - before + sample.size);
  std::array<double, 3> sum{};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
      for (int c = 0; c < 3; ++c) sum[c] += EightBitValue(image, at + c);
    }
  const double count = static_cast<double>(x1 - x0) * (y1 - y0);
  SampledColour colour;
  for (int c = 0; c < 3; ++c) {
    const double mean = sum[c] / count;
    colour.mean[c] = mean;
    // NaN samples count as 0, as the host's 8-bit conversion makes them.
    const double held = std::isnan(mean) ? 0.0 : std::clamp(mean, 0.0, 255.0);
    colour.clipped = colour.clipped || held != mean;
    colour.rgb[c] = static_cast<std::uint8_t>(std::lround(held));
  }
  return colour;
}

}  // namespace kelvane::cli
