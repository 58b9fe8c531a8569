// The neutralising solver on photograph-like images with a known cast: it renders the sample
// through the effect until it is grey (or white, or black), and the 8-bit render of what it
// set keeps the sample there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/effect_path.h"
#include "photo_like.h"
#include "tools/cli_error.h"
#include "tools/host_layout.h"
#include "tools/neutralise.h"

namespace kelvane::cli {
namespace {

constexpr int kPatch = 40;  // the cast patch: a square at kPatch, kPatch of this side

RgbaImage WithPatch(Rgb colour) {
  RgbaImage image = testing::PhotoLikeImage();
  std::uint8_t* px = image.As<std::uint8_t>();
  for (int y = kPatch; y < 2 * kPatch; ++y)
    for (int x = kPatch; x < 2 * kPatch; ++x)
      std::copy(colour.begin(), colour.end(),
                px + (static_cast<std::size_t>(y) * image.width + x) * 4);
  return image;
}

// The patch's mean after an 8-bit render of the whole frame, dither included.
std::array<double, 3> RenderedPatch(EffectSession& session, const RgbaImage& image) {
  HostPixels output;
  EXPECT_TRUE(session.Render(ToHostLayout(image, SampleDepth::k8), 0, RenderVia::Render, output));
  const RgbaImage rendered = FromHostLayout(output);
  std::array<double, 3> sum{};
  for (int y = kPatch; y < 2 * kPatch; ++y)
    for (int x = kPatch; x < 2 * kPatch; ++x)
      for (int c = 0; c < 3; ++c)
        sum[c] +=
            rendered.As<std::uint8_t>()[(static_cast<std::size_t>(y) * image.width + x) * 4 + c];
  for (double& v : sum) v /= kPatch * kPatch;
  return sum;
}

double Spread(const std::array<double, 3>& rgb, double goal) {
  double worst = 0;
  for (double c : rgb) worst = std::max(worst, std::abs(c - goal));
  return worst;
}

double Luma(const std::array<double, 3>& rgb) {
  return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2];
}

TEST(Neutralise, BringsACastToGreyWhiteOrBlackAndTheRenderKeepsIt) {
  struct Case {
    const char* what;
    Rgb patch;
    NeutralTarget target;
    const char* band;
  };
  const Case cases[] = {
      {"grey fog", {182, 167, 142}, NeutralTarget::Grey, "Midtone"},
      {"white cloud", {230, 217, 191}, NeutralTarget::Grey, "Highlight"},
      {"shadow with a green cast", {30, 44, 28}, NeutralTarget::Grey, "Shadow"},
      {"white card", {230, 217, 191}, NeutralTarget::White, "Highlight"},
      {"black card", {34, 26, 20}, NeutralTarget::Black, "Shadow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EffectSession session(host::DefaultEffectPath());
    session.PinClock(0);
    const RgbaImage image = WithPatch(c.patch);
    const NeutraliseResult result =
        Neutralise(session, image, {kPatch + kPatch / 2, kPatch + kPatch / 2, 15}, 0, c.target);
    EXPECT_EQ(result.band, c.band);
    EXPECT_TRUE(result.reached) << "came within " << result.error;
    EXPECT_FALSE(result.settings.empty());
    const std::array<double, 3> rendered = RenderedPatch(session, image);
    const double goal = c.target == NeutralTarget::White   ? 255
                        : c.target == NeutralTarget::Black ? 0
                                                           : Luma(rendered);
    EXPECT_LE(Spread(rendered, goal), kNeutralTolerance)
        << rendered[0] << "," << rendered[1] << "," << rendered[2];
  }
}

TEST(Neutralise, SaysHowCloseItCameWhenTheGradeCannotReachTheSample) {
  // A key around cyan leaves the orange fog uncorrected whatever the balance.
  EffectSession session(host::DefaultEffectPath());
  const ParamCatalog& catalog = session.Catalog();
  session.Apply({catalog.Resolve("KeyHueEndSoftness").index, false, {{0, {10, {}}}}});
  const RgbaImage image = WithPatch({182, 167, 142});
  const NeutraliseResult result = Neutralise(session, image, {60, 60, 9}, 0, NeutralTarget::Grey);
  EXPECT_FALSE(result.reached);
  EXPECT_NEAR(result.error, Spread(result.before, Luma(result.before)), 0.5);
  EXPECT_GT(result.error, 10);
}

TEST(Neutralise, RefusesASampleOutsideTheImage) {
  EffectSession session(host::DefaultEffectPath());
  const RgbaImage image = WithPatch({182, 167, 142});
  for (PixelSample outside :
       {PixelSample{320, 10, 1}, PixelSample{10, 200, 5}, PixelSample{-1, 0, 1}})
    EXPECT_THROW(Neutralise(session, image, outside, 0, NeutralTarget::Grey), CliError);
}

}  // namespace
}  // namespace kelvane::cli
