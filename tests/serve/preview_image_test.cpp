// The preview's pixel work: proxy means, the page's byte order, the picked colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "tools/serve/preview_image.h"

namespace kelvane::cli::serve {
namespace {

// Samples climb from 0 to 1 in 250 steps, then start again. As 251 is not a multiple of 4, each
// restart falls on a different channel than the one before, so mixed-up channels or pixels show in
// the results.
RgbaImage Ramp(int w, int h, SampleDepth depth) {
  RgbaImage image(w, h, depth);
  for (std::size_t i = 0; i < image.SampleCount(); ++i) {
    const double v = double(i % 251) / 250.0;
    // Adding a half rounds to the nearest whole level, since the cast alone would cut down. Float
    // samples need no rounding.
    if (depth == SampleDepth::k8) image.As<std::uint8_t>()[i] = std::uint8_t(v * 255 + 0.5);
    if (depth == SampleDepth::k16) image.As<std::uint16_t>()[i] = std::uint16_t(v * 65535 + 0.5);
    if (depth == SampleDepth::k32) image.As<float>()[i] = float(v);
  }
  return image;
}

TEST(PreviewImage, ProxyFactorKeepsTheLongSideWithinTheLimit) {
  const struct {
    // The expected factor is the long side divided by 960, rounded up: 961 already needs 2, and
    // 4096 / 960 = 4.27 gives 5. Portrait pictures count their height.
    int w, h, factor;
  } cases[] = {{1920, 1080, 2}, {960, 540, 1},   {961, 10, 2},
               {4096, 2160, 5}, {1080, 1920, 2}, {1, 1, 1}};
  for (const auto& c : cases) EXPECT_EQ(ProxyFactor(c.w, c.h), c.factor) << c.w << "x" << c.h;
}

TEST(PreviewImage, FitFactorKeepsAtLeastThePixelsTheBoxShows) {
  const struct {
    // Here the division rounds down: 2560 / 1000 = 2.56 gives 2, as 3 would leave 853 columns for
    // the 1000 shown. The side that limits the fit decides, and a box of no size gives 1.
    int w, h, boxW, boxH, factor;
  } cases[] = {{2560, 1600, 1000, 890, 2}, {2560, 1600, 2560, 1600, 1}, {2560, 1600, 800, 2000, 3},
               {5120, 2880, 1000, 890, 5}, {800, 600, 1000, 890, 1},    {2560, 1600, 0, 0, 1},
               {100, 100, 1, 1, 100}};
  for (const auto& c : cases) {
    const int factor = FitFactor(c.w, c.h, c.boxW, c.boxH);
    EXPECT_EQ(factor, c.factor) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
    // The picture fitted into the box is never shown larger than what is sent.
    if (c.boxW > 0 && c.boxH > 0) {
      // The cap at 1 stands for a picture smaller than its box, which is not enlarged: 800x600 in
      // 1000x890 is shown at 800.
      const double shown = std::min({1.0, double(c.boxW) / c.w, double(c.boxH) / c.h});
      EXPECT_GE(c.w / factor, static_cast<int>(c.w * shown)) << c.w << "x" << c.h;
    }
  }
}

TEST(PreviewImage, ShrunkBytesAreTheProxysBlockMeans) {
  // Most sizes leave rows or columns over after division, and factor 1 must change nothing.
  for (const auto& [w, h, factor] :
       {std::tuple{7, 5, 2}, {9, 9, 3}, {13, 6, 4}, {5, 5, 1}, {261, 300, 2}, {390, 401, 3}}) {
    const RgbaImage image = Ramp(w, h, SampleDepth::k8);
    const std::vector<std::uint8_t> bytes = DisplayRgba(image);
    const std::vector<std::uint8_t> shrunk = ShrunkRgba(bytes, w, h, factor);
    // Shrinking the display bytes and displaying the shrunk image must agree exactly, rounding
    // included.
    EXPECT_EQ(shrunk, DisplayRgba(Downscaled(image, factor))) << w << "x" << h << " / " << factor;
  }
}

TEST(PreviewImage, ProxyPixelsAreBlockMeansAtEveryDepth) {
  for (SampleDepth depth : {SampleDepth::k8, SampleDepth::k16, SampleDepth::k32}) {
    const RgbaImage image = Ramp(7, 5, depth);
    const RgbaImage proxy = Downscaled(image, 2);
    // Only whole blocks make a pixel: 7 / 2 = 3 and 5 / 2 = 2, so the last column and row are left
    // out.
    ASSERT_EQ(proxy.width, 3);
    ASSERT_EQ(proxy.height, 2);
    ASSERT_EQ(proxy.depth, depth);
    // Pixel (1, 1), green: the mean of pixels (2..3, 2..3).
    auto sample = [](const RgbaImage& im, int x, int y, int c) -> double {
      const std::size_t i = (std::size_t(y) * im.width + x) * 4 + c;
      // The branches meet as float, which holds every 8-bit and 16-bit value exactly, so nothing
      // is lost before the mean.
      return im.depth == SampleDepth::k8    ? im.As<std::uint8_t>()[i]
             : im.depth == SampleDepth::k16 ? im.As<std::uint16_t>()[i]
                                            : im.As<float>()[i];
    };
    const double mean = (sample(image, 2, 2, 1) + sample(image, 3, 2, 1) + sample(image, 2, 3, 1) +
                         sample(image, 3, 3, 1)) /
                        4;
    // Whole-number depths may be half a level off. At 8 bits the four samples are 66, 70, 95 and
    // 99, whose mean is 82.5, so 82 and 83 both pass.
    EXPECT_NEAR(sample(proxy, 1, 1, 1), mean, depth == SampleDepth::k32 ? 1e-6 : 0.5);
  }
}

TEST(PreviewImage, PageBytesAreRgbaWhateverTheHostDepth) {
  const RgbaImage image = Ramp(3, 2, SampleDepth::k8);
  const auto expected = DisplayRgba(image);
  // The 8-bit picture goes out to each depth and back to page bytes, so the widening must lose
  // nothing.
  for (SampleDepth depth : {SampleDepth::k8, SampleDepth::k16, SampleDepth::k32})
    EXPECT_EQ(DisplayRgba(ToHostLayout(image, depth)), expected) << static_cast<int>(depth);
}

TEST(PreviewImage, MeanColourOfAnArea) {
  RgbaImage image(4, 4, SampleDepth::k16);
  // Alpha is cleared too, so the expected colours below also require that the mean is not weighted
  // by alpha.
  for (std::size_t i = 0; i < image.SampleCount(); ++i) image.As<std::uint16_t>()[i] = 0;
  // Two pixels: one full red, one half green.
  image.As<std::uint16_t>()[(1 * 4 + 1) * 4 + 0] = 65535;
  image.As<std::uint16_t>()[(1 * 4 + 2) * 4 + 1] = 32768;
  // The area is x, y, width, height: columns 1 and 2 of row 1. Red averages 127.5 on the 8-bit
  // scale and rounds up to 128; green averages 16384 of 65535, which is 63.75 and gives 64.
  EXPECT_EQ(MeanColour(image, {1, 1, 2, 1}), (Rgb{128, 64, 0}));
  EXPECT_EQ(MeanColour(image, {1, 1, 1, 1}), (Rgb{255, 0, 0}));
}

}  // namespace
}  // namespace kelvane::cli::serve
