// The neutralising solver on photograph-like images with a known cast: it renders the sample
// through the effect until it is grey (or white, or black), and the 8-bit render of what it
// set keeps the sample there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/effect_path.h"
#include "tests/cli/cast_patch.h"
#include "tools/cli_error.h"
#include "tools/host_layout.h"
#include "tools/neutralise.h"

namespace kelvane::cli {
namespace {

using testing::kPatch;
using testing::Luma;
using testing::Spread;

RgbaImage WithPatch(Rgb colour) { return testing::PhotoWithPatch(colour); }

// The patch's mean after an 8-bit render of the whole frame, dither included.
std::array<double, 3> RenderedPatch(EffectSession& session, const RgbaImage& image) {
  HostPixels output;
  EXPECT_TRUE(session.Render(ToHostLayout(image, SampleDepth::k8), 0, RenderVia::Render, output));
  return testing::MeanOf(FromHostLayout(output), kPatch, kPatch, kPatch, kPatch);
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
