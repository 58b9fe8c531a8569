// A gray pick followed by a render: the picked patch comes out nearer mid grey than it went in.
#include <cmath>

#include "host/param_changes.h"
#include "tests/e2e/render_fixture.h"

namespace kelvane::testing {
namespace {

class GrayPickRender : public RenderTest, public ::testing::WithParamInterface<int> {
 protected:
  // Mean full-range luma of the output, as a fraction of full scale.
  static double MeanLuma(const host::FrameImage& image) {
    double sum = 0;
    const double full = FullScale(image.depth);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        sum += (0.299 * image.Channel(x, y, 1) + 0.587 * image.Channel(x, y, 2) +
                0.114 * image.Channel(x, y, 3)) /
               full;
      }
    }
    return sum / (image.width * image.height);
  }

  static host::FrameImage Patch(int code, int depth) {
    host::FrameImage image = host::FrameImage::Blank(8, 4, depth);
    const double v = code / 255.0 * FullScale(depth);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        image.SetChannel(x, y, 0, FullScale(depth));
        for (int c = 1; c < 4; ++c) image.SetChannel(x, y, c, depth == 16 ? std::round(v) : v);
      }
    }
    return image;
  }
};

TEST_P(GrayPickRender, PickedPatchMovesTowardMidGrey) {
  const int depth = GetParam();
  host::ScopedEffectClock clock(*simulator_.Library(), 1700000000);
  for (int code : {64, 192}) {
    SCOPED_TRACE(code);
    Params().SetSlider(kParamMasterInputGray, 1.0);
    const host::FrameImage patch = Patch(code, depth);
    const double before = MeanLuma(Render(patch).output);
    ASSERT_NEAR(before, code / 255.0, 0.01);  // an untouched gamma leaves the patch as it is

    const std::uint8_t c = std::uint8_t(code);
    const host::ParamChangeOutcome pick =
        host::SetColorValue(simulator_, kParamMasterInputGrayPicker, {255, c, c, c});
    ASSERT_EQ(pick.code, 0);
    ASSERT_EQ(pick.updated, std::vector<std::int32_t>{kParamMasterInputGray});

    const host::RenderOutcome after = Render(patch);
    ASSERT_EQ(after.status, 0);
    EXPECT_LT(std::fabs(MeanLuma(after.output) - 0.5), std::fabs(before - 0.5))
        << "luma " << before << " became " << MeanLuma(after.output);
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, GrayPickRender, ::testing::ValuesIn(kDepths));

}  // namespace
}  // namespace kelvane::testing
