/*
 * Reads the text of colour picks and pixel regions, and averages image pixels into an 8-bit
 * colour. ParsePick yields either a literal colour or a pixel sample; a sample can be checked
 * against the image size with CheckSampleInside and is measured by SampleImage. Both go through
 * AreaInside, so they accept and refuse the same positions.
 */
#include "tools/colour_pick.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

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

// Up to `most` whole numbers 0 or more, separated by commas; nullopt when malformed.
std::optional<std::vector<int>> PixelNumbers(std::string_view body, std::size_t most) {
  std::vector<int> numbers;
  while (true) {
    const std::size_t comma = body.find(',');
    const std::string_view part = body.substr(0, comma);
    int value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // An empty part fails in from_chars, so "", "1,,2" and "1,2," are all refused, as is a number
    // too large for int. The count is tested before the number is stored, so one number more than
    // `most` makes the whole text malformed.
    if (numbers.size() == most || ec != std::errc() || end != part.data() + part.size() ||
        value < 0)
      return std::nullopt;
    numbers.push_back(value);
    if (comma == std::string_view::npos) return numbers;
    body.remove_prefix(comma + 1);
  }
}

// "X,Y" or "X,Y,N" after the '@'.
PixelSample ParseSample(std::string_view body, std::string_view text) {
  const auto numbers = PixelNumbers(body, 3);
  if (!numbers)
    throw CliError(
        fmt::format("--pick {}: expected @X,Y or @X,Y,N with whole pixel numbers 0 or more", text));
  if (numbers->size() < 2) throw CliError(fmt::format("--pick {}: expected @X,Y or @X,Y,N", text));
  const int size = numbers->size() == 3 ? (*numbers)[2] : 1;
  if (size < 1 || size > kMaxSampleSize)
    throw CliError(
        fmt::format("--pick {}: the area size N must be from 1 to {}", text, kMaxSampleSize));
  return {(*numbers)[0], (*numbers)[1], size};
}

// `sample` indexes a single channel value, not a pixel. The result is neither rounded nor clamped:
// 16-bit 32768 gives about 127.5, and a float of 1.2 gives 306, which lets SampleImage notice
// values out of range.
double EightBitValue(const RgbaImage& image, std::size_t sample) {
  switch (image.depth) {
    case SampleDepth::k8: return image.As<std::uint8_t>()[sample];
    case SampleDepth::k16: return image.As<std::uint16_t>()[sample] * (255.0 / 65535.0);
    case SampleDepth::k32: return image.As<float>()[sample] * 255.0;
  }
  return 0;
}

}  // namespace

PixelRegion ParseRegion(std::string_view text, std::string_view option) {
  // A text without the '@' takes the same path as malformed numbers and gets the same message.
  const auto numbers = text.starts_with('@') ? PixelNumbers(text.substr(1), 4) : std::nullopt;
  if (!numbers || numbers->size() < 2)
    throw CliError(
        fmt::format("{} {}: expected @X,Y, @X,Y,N or @X,Y,W,H with whole pixel numbers 0 or more",
                    option, text));
  const std::vector<int>& n = *numbers;
  // With four numbers X,Y is the top left corner of the rectangle; with two or three it is the
  // centre of a square.
  if (n.size() == 4) {
    if (n[2] < 1 || n[3] < 1)
      throw CliError(fmt::format("{} {}: the rectangle is empty", option, text));
    return {n[0], n[1], n[2], n[3]};
  }
  const int size = n.size() == 3 ? n[2] : 1;
  if (size < 1 || size > kMaxSampleSize)
    throw CliError(
        fmt::format("{} {}: the area size N must be from 1 to {}", option, text, kMaxSampleSize));
  // An even size puts the extra pixel to the right and below: size 4 covers X-1 to X+2. The corner
  // is not held inside the image here, so @0,0,5 starts at -2,-2.
  const int before = (size - 1) / 2;  // centred, as a pick's area
  return {n[0] - before, n[1] - before, size, size};
}

PickRequest ParsePick(const ParamCatalog& catalog, std::string_view text) {
  const auto [name, value] = SplitAssignment(text, "--pick");
  PickRequest pick;
  pick.text = std::string(text);
  pick.param = &catalog.Resolve(name);
  if (pick.param->kind != ParamKindColor)
    throw CliError(fmt::format("--pick {}: {} is a {}, not a colour; pick one of {}", text,
                               pick.param->cliName, pick.param->KindName(),
                               fmt::join(ColourNames(catalog), ", ")));
  // The leading '@' alone decides the form, so only one of pick.sample and pick.rgb is assigned.
  if (!value.empty() && value.front() == '@')
    pick.sample = ParseSample(std::string_view(value).substr(1), text);
  else
    pick.rgb = ParseRgb(value, pick.param->cliName);
  return pick;
}

// The centre pixel must lie in the image, but the square around it is cut at the edges. The ends
// are exclusive: x = 0 with size 5 covers columns 0 to 2, returned as 0 and 3. For a size of 1 or
// more the area holds at least the centre.
SampleArea AreaInside(const PixelSample& sample, int width, int height, std::string_view what) {
  if (sample.x < 0 || sample.y < 0 || sample.x >= width || sample.y >= height)
    throw CliError(fmt::format("{}: pixel {},{} is outside the {}x{} image", what, sample.x,
                               sample.y, width, height));
  const int before = (sample.size - 1) / 2;
  return {std::max(0, sample.x - before), std::max(0, sample.y - before),
          std::min(width, sample.x - before + sample.size),
          std::min(height, sample.y - before + sample.size)};
}

// The area is discarded; the call serves for its exception. It needs only the dimensions, so a
// pick can be refused without reading pixels.
void CheckSampleInside(const PixelSample& sample, int width, int height, std::string_view what) {
  AreaInside(sample, width, height, fmt::format("--pick {}", what));
}

SampledColour SampleImage(const RgbaImage& image, const PixelSample& sample,
                          std::string_view what) {
  const auto [x0, y0, x1, y1] =
      AreaInside(sample, image.width, image.height, fmt::format("--pick {}", what));
  std::array<double, 3> sum{};
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      // Widening y first keeps the product from overflowing int on large images. Pixels have four
      // interleaved channels, and the loop below leaves out the fourth.
      const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
      for (int c = 0; c < 3; ++c) sum[c] += EightBitValue(image, at + c);
    }
  // Counts the pixels left after cutting at the edges, so a pick in a corner is not darkened by
  // the missing ones.
  const double count = static_cast<double>(x1 - x0) * (y1 - y0);
  SampledColour colour;
  for (int c = 0; c < 3; ++c) {
    const double mean = sum[c] / count;
    colour.mean[c] = mean;
    // NaN samples count as 0, as the host's 8-bit conversion makes them.
    const double held = std::isnan(mean) ? 0.0 : std::clamp(mean, 0.0, 255.0);
    // One channel out of range marks the whole colour: a mean of 306 is held at 255 and sets the
    // flag. A NaN mean sets it too, since NaN is unequal to the 0 that replaces it. Rounding alone
    // does not.
    colour.clipped = colour.clipped || held != mean;
    colour.rgb[c] = static_cast<std::uint8_t>(std::lround(held));
  }
  return colour;
}

}  // namespace kelvane::cli
