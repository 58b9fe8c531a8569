/*
 * Samples a grade on a grid of colours and prints it as .cube text. BakeLut lays the grid out as a
 * flat image, renders it many times with different dither seeds and averages the passes. With
 * LutSpaces, colours are converted into the working space before the effect and into the output
 * space after averaging; without it they pass through as they are. CubeText then writes whichever
 * tables the Lut3d holds, an empty shaper meaning a 3D table alone.
 */
#include "tools/lut_bake.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "tools/host_layout.h"

namespace kelvane::cli {
namespace {

// Seeds spread by the golden ratio of 2^32, so that the generator's sequences for
// neighbouring passes start unrelated (seeds one apart give nearly the same first numbers).
long long ClockForPass(int pass) { return 1 + static_cast<long long>(pass) * 2654435769LL; }

// The lattice as one float image: x = red + size * green, y = blue.
RgbaImage LatticeImage(int size) {
  // Pixels run in the order of Lut3d::values, so results are later copied index for index. For
  // size 33 the image is 1089x33, and red 1, green 2, blue 3 is pixel 3 * 1089 + 2 * 33 + 1 =
  // 3334.
  RgbaImage image(size * size, size, SampleDepth::k32);
  float* px = image.As<float>();
  // `size` must be at least 2, or this divides by zero.
  const float step = 1.0f / static_cast<float>(size - 1);
  for (int b = 0; b < size; ++b)
    for (int g = 0; g < size; ++g)
      for (int r = 0; r < size; ++r) {
        float* p = px + (static_cast<std::size_t>(b) * size * size +
                         static_cast<std::size_t>(g) * size + r) *
                            4;
        p[0] = static_cast<float>(r) * step;
        p[1] = static_cast<float>(g) * step;
        p[2] = static_cast<float>(b) * step;
        p[3] = 1.0f;
      }
  return image;
}

// Grey ramps as one row of `count` float pixels from `lo` to `hi`.
RgbaImage Ramp(int count, float lo, float hi) {
  // Both ends are included, so `count` must be at least 2; a count of 2 gives exactly `lo` and
  // `hi`.
  RgbaImage image(count, 1, SampleDepth::k32);
  float* px = image.As<float>();
  for (int i = 0; i < count; ++i) {
    const float v = lo + (hi - lo) * static_cast<float>(i) / static_cast<float>(count - 1);
    px[i * 4] = px[i * 4 + 1] = px[i * 4 + 2] = v;
    px[i * 4 + 3] = 1.0f;
  }
  return image;
}

// The input range whose image in the working space is 0..1, and the curve into it.
void AddShaper(Lut3d& lut, const LutSpaces& spaces) {
  // Two pixels, working-space 0 and 1, are taken back to the input space. Taking the lowest
  // channel of the first and the highest of the second gives one range that covers all three
  // channels.
  const RgbaImage ends =
      spaces.colour->FromWorking(Ramp(2, 0.0f, 1.0f), spaces.input, SampleDepth::k32);
  const float* e = ends.As<float>();
  lut.shaperMin = std::min({e[0], e[1], e[2]});
  lut.shaperMax = std::max({e[4], e[5], e[6]});
  const RgbaImage curve =
      spaces.colour->ToWorking(Ramp(kLutShaperSize, lut.shaperMin, lut.shaperMax), spaces.input);
  const float* c = curve.As<float>();
  lut.shaper.resize(kLutShaperSize);
  // With one range for three channels, some may land slightly outside 0..1; the clamp keeps them
  // in the 3D table's domain.
  for (int i = 0; i < kLutShaperSize; ++i)
    for (int ch = 0; ch < 3; ++ch) lut.shaper[i][ch] = std::clamp(c[i * 4 + ch], 0.0f, 1.0f);
}

}  // namespace

std::optional<Lut3d> BakeLut(EffectSession& session, int size, int frame, const LutSpaces* spaces) {
  RgbaImage lattice = LatticeImage(size);
  // Without a shaper the lattice holds input-space colours and needs converting for the effect.
  // With one, its points are already working-space values.
  if (spaces && !spaces->shaper) lattice = spaces->colour->ToWorking(lattice, spaces->input);
  const HostPixels input = ToHostLayout(lattice, SampleDepth::k32);
  const std::size_t count = static_cast<std::size_t>(size) * size * size;
  std::vector<double> sums(count * 3, 0.0);
  for (int pass = 0; pass < kLutDitherPasses; ++pass) {
    // The seed depends on the pass number alone, starting 1, 2654435770, so each bake uses the
    // same series.
    session.PinClock(ClockForPass(pass));
    HostPixels output;
    if (!session.Render(input, frame, RenderVia::Render, output)) return std::nullopt;
    const RgbaImage rgba = FromHostLayout(output);
    const float* px = rgba.As<float>();
    for (std::size_t i = 0; i < count; ++i)
      for (int c = 0; c < 3; ++c) {
        const float v = px[i * 4 + c];
        // One NaN or infinity would spoil the whole sum, so it counts as 0. The divisor stays the
        // full number of passes.
        sums[i * 3 + c] += std::isfinite(v) ? v : 0.0f;
      }
  }
  Lut3d lut{size, std::vector<std::array<float, 3>>(count), {}, 0.0f, 1.0f};
  if (!spaces) {
    for (std::size_t i = 0; i < count; ++i)
      for (int c = 0; c < 3; ++c)
        lut.values[i][c] = static_cast<float>(sums[i * 3 + c] / kLutDitherPasses);
    return lut;
  }
  // The dither is averaged in the working space, where the effect adds it.
  RgbaImage graded(size * size, size, SampleDepth::k32);
  float* px = graded.As<float>();
  for (std::size_t i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c)
      px[i * 4 + c] = static_cast<float>(sums[i * 3 + c] / kLutDitherPasses);
    px[i * 4 + 3] = 1.0f;
  }
  // Converted after averaging, because a curved transfer function applied to each noisy pass would
  // shift the mean.
  const RgbaImage out = spaces->colour->FromWorking(graded, spaces->output, SampleDepth::k32);
  const float* o = out.As<float>();
  for (std::size_t i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) lut.values[i][c] = o[i * 4 + c];
  if (spaces->shaper) AddShaper(lut, *spaces);
  return lut;
}

std::string CubeText(const Lut3d& lut, const std::string& title,
                     const std::vector<std::string>& comments) {
  std::string text;
  // A comment must be a single line, as just its start gets the '#'.
  for (const std::string& comment : comments) text += "# " + comment + "\n";
  std::string quoted = title;
  // A double quote would end the TITLE string early and a line break would start a new line of the
  // file, so each becomes a single quote.
  for (char& c : quoted)
    if (c == '"' || c == '\n' || c == '\r') c = '\'';
  if (!lut.shaper.empty()) {
    // Nine significant digits are enough to give back the same float, so the range survives being
    // written as text.
    text += fmt::format(
        "# {}\nLUT_1D_SIZE {}\nLUT_1D_INPUT_RANGE {:.9g} {:.9g}\nLUT_3D_SIZE {}\n"
        "LUT_3D_INPUT_RANGE 0.0 1.0\n",
        quoted, lut.shaper.size(), lut.shaperMin, lut.shaperMax, lut.size);
    for (const auto& v : lut.shaper)
      text += fmt::format("{:.6f} {:.6f} {:.6f}\n", v[0], v[1], v[2]);
  } else {
    text += fmt::format(
        "TITLE \"{}\"\nLUT_3D_SIZE {}\nDOMAIN_MIN 0.0 0.0 0.0\nDOMAIN_MAX 1.0 1.0 1.0\n", quoted,
        lut.size);
  }
  // Red changes fastest here, the order a .cube reader expects, so the values are written just as
  // they are stored.
  for (const auto& v : lut.values) text += fmt::format("{:.6f} {:.6f} {:.6f}\n", v[0], v[1], v[2]);
  return text;
}

}  // namespace kelvane::cli
