// Whole frames through the host simulator and the effect library against the model: the
// parameter mapping, the pipeline, the row conversions and the driver's 16-bit rescale, with
// the effect's clock pinned so that the dither starts from a known seed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/effect_clock.h"
#include "host/render_api.h"
#include "params/param_ids.h"
#include "params/param_table.h"
#include "platform/pixel_format.h"
#include "tests/model/model_mapping.h"
#include "tests/model/model_pipeline.h"
#include "tests/model/model_random.h"
#include "tests/model/model_rows.h"

namespace kelvane::model {
namespace {

// The test parameter is the bit depth of the frames. Each test gets a fresh simulator, and the
// values set on it are also returned as ParamValues, so the effect and the model start from the
// same numbers.
class RenderModel : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { simulator_.Start(); }

  // Random values for every slider and angle the mapping reads, each within its valid range;
  // a fair share stay at their defaults so that inactive levels and open keys also occur.
  ParamValues RandomValues(Random& random) {
    ParamValues values;
    host::ParamStore& params = simulator_.Params();
    for (std::int32_t index = kParamOutput + 1; index < kParamCount; ++index) {
      const auto registered = params.Registered(index);
      // The split position is left alone because the split view is switched off below.
      if (!registered || index == kParamSplitPercent) continue;
      if (registered->kind == ParamKindFloatSlider) {
        const FloatSliderValue& s = registered->u.slider;
        double v = s.value;
        if (random.Chance(60)) {
          // About 40% of sliders keep their default, 18% get a whole number and 42% a fractional
          // one. Rounding the limits inwards keeps whole numbers within the valid range.
          v = random.Chance(30)
                  ? double(random.Int(int(std::ceil(s.validMin)), int(std::floor(s.validMax))))
                  : double(random.Uniform(s.validMin, s.validMax));
        }
        params.SetSlider(index, v);
        values.sliders[index] = v;
      } else if (registered->kind == ParamKindAngle) {
        // In 16.16 fixed point this spans two full turns either way, so angles beyond 360 degrees
        // are covered as well as the exact zero.
        const std::int32_t fixed = random.Chance(40) ? 0 : random.Int(-720 << 16, 720 << 16);
        params.SetAngleFixed(index, fixed);
        values.angles[index] = fixed;
      }
    }
    values.output = random.Int(1, 4);
    params.SetPopup(kParamOutput, values.output);
    // Besides 0 and 1, the checkbox sometimes holds 2, so the mapping is also compared on a
    // nonzero value other than 1.
    values.invert = random.Chance(20) ? random.Pick<int>({1, 2}) : 0;
    params.SetCheckbox(kParamInvertLimitColor, values.invert);
    // The model corrects every pixel of the frame, so a split view would leave nothing comparable.
    params.SetCheckbox(kParamShowSplitView, 0);
    return values;
  }

  host::HostSimulator simulator_;
  // Must stay declared after simulator_, which it is built from: members are constructed in
  // declaration order and destroyed in reverse.
  host::RenderServices services_{simulator_};
};

// Channel values follow the host's ranges: 16-bit white is 32768, not 65535. Float channels run
// slightly past 0 and 1 to exercise out-of-range colours, and some 16-bit and float channels are
// set to exact end values.
host::FrameImage RandomFrame(Random& random, int width, int height, int depth) {
  host::FrameImage image = host::FrameImage::Blank(width, height, depth);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 4; ++c) {
        double v;
        if (depth == 8)
          v = random.Int(0, 255);
        else if (depth == 16)
          v = random.Chance(10) ? random.Pick<int>({0, 32768, 16384}) : random.Int(0, 32768);
        else
          v = random.Chance(10) ? random.Pick<float>({0.0f, 1.0f}) : random.Uniform(-0.1f, 1.1f);
        image.SetChannel(x, y, c, v);
      }
    }
  }
  return image;
}

// What the effect should leave in the output image.
host::FrameImage Expected(const Settings& settings, const host::FrameImage& input,
                          std::uint32_t seed) {
  // Copied from the input to get the same size, depth and row layout; the pixels are then
  // overwritten.
  host::FrameImage output = input;
  Lcg random(seed);
  const auto rowBytes = static_cast<std::int32_t>(input.RowBytes());
  if (input.depth == 16) {
    // The rescale works in place, so it runs on a copy and leaves the caller's input as it was
    // rendered.
    host::FrameImage scaled = input;
    auto* channels = reinterpret_cast<std::uint16_t*>(scaled.pixels.data());
    for (std::size_t i = 0; i < scaled.pixels.size() / 2; ++i)
      channels[i] = HostToRenderer16(channels[i]);
    ModelCorrectImage(settings, format::kArgb16, format::kArgb16, scaled.pixels.data(), rowBytes,
                      output.pixels.data(), rowBytes, input.width, input.height, random);
    auto* out = reinterpret_cast<std::uint16_t*>(output.pixels.data());
    for (std::size_t i = 0; i < output.pixels.size() / 2; ++i) out[i] = RendererToHost16(out[i]);
    return output;
  }
  const std::uint32_t code = input.depth == 8 ? format::kArgb8 : format::kArgb32;
  ModelCorrectImage(settings, code, code, input.pixels.data(), rowBytes, output.pixels.data(),
                    rowBytes, input.width, input.height, random);
  return output;
}

// Returns an empty string when the frames match. The loops take their size from the engine's
// frame, so the model's must be at least as large.
std::string FrameDifferences(const host::FrameImage& engine, const host::FrameImage& model) {
  std::string found;
  int count = 0;
  for (int y = 0; y < engine.height; ++y) {
    for (int x = 0; x < engine.width; ++x) {
      for (int c = 0; c < 4; ++c) {
        const double e = engine.Channel(x, y, c), m = model.Channel(x, y, c);
        // Float channels are compared by bits, so 0 and -0 differ, but two NaNs match.
        const bool same = engine.depth == 32 ? SameFloat(float(e), float(m)) : e == m;
        // The count rises for each differing channel, while only the first four are written out.
        if (!same && count++ < 4) {
          char text[160];
          std::snprintf(text, sizeof text, "  pixel %d,%d channel %d: engine %.9g model %.9g\n", x,
                        y, c, e, m);
          found += text;
        }
      }
    }
  }
  return count == 0 ? "" : std::to_string(count) + " channels differ\n" + found;
}

TEST_P(RenderModel, RandomParametersAndFrames) {
  const int depth = GetParam();
  // Each depth has its own fixed seed, so a failing trial number can be reproduced.
  Random random(static_cast<std::uint64_t>(depth) * 1000003u);
  for (int trial = 0; trial < 150; ++trial) {
    const ParamValues values = RandomValues(random);
    const Settings settings = MapParams(values);
    const host::FrameImage input = RandomFrame(random, random.Int(1, 12), random.Int(1, 6), depth);
    // A new clock value per trial gives the dither a new starting point. The same number, cut to
    // 32 bits, seeds the model in Expected.
    const std::int64_t clock = 1700000000 + 7919 * trial;
    host::RenderOptions options;
    // Trials alternate between the two render paths, and both are held to the same expected frame.
    options.path = trial % 2 ? host::RenderPath::PreRenderThenCheckout : host::RenderPath::Render;
    host::RenderOutcome outcome;
    {
      // The pin has to cover the whole render call, since the effect's dither seed comes from this
      // clock; the inner scope then releases it before the comparison.
      host::ScopedEffectClock pin(*simulator_.Library(), clock);
      outcome = services_.Render(input, options);
    }
    ASSERT_EQ(outcome.status, 0) << "trial " << trial;
    const host::FrameImage expected = Expected(settings, input, static_cast<std::uint32_t>(clock));
    ASSERT_EQ(FrameDifferences(outcome.output, expected), "")
        << "depth " << depth << " trial " << trial << " output mode " << values.output;
  }
}

// Names the instances 8bit, 16bit and 32bit.
INSTANTIATE_TEST_SUITE_P(Depths, RenderModel, ::testing::Values(8, 16, 32),
                         [](const auto& info) { return std::to_string(info.param) + "bit"; });

}  // namespace
}  // namespace kelvane::model
