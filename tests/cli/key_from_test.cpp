// The key eyedropper, checked through the effect's own Mask view: the sampled region keys to 1
// and colours far from it to 0, with the hue window wherever the sample lies on the circle.
#include <gtest/gtest.h>

#include "host/effect_path.h"
#include "photo_like.h"
#include "tools/cli_error.h"
#include "tools/effect_session.h"
#include "tools/host_layout.h"
#include "tools/key_from.h"

namespace kelvane::cli {
namespace {

// Mean of the Mask view (0..1) over a rectangle.
double MeanKey(EffectSession& session, const RgbaImage& image, const PixelRegion& area) {
  // The session must already show the mask, as ApplyKey leaves it, or this averages the graded
  // picture instead. The area must lie inside the image, because the loops below index without a
  // check.
  HostPixels output;
  EXPECT_TRUE(session.Render(ToHostLayout(image, SampleDepth::k8), 0, RenderVia::Render, output));
  const RgbaImage mask = FromHostLayout(output);
  // The byte at offset 1 of each four-byte pixel stands for the key, scaled from 0..255 to 0..1.
  double sum = 0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x)
      sum +=
          mask.As<std::uint8_t>()[(static_cast<std::size_t>(y) * image.width + x) * 4 + 1] / 255.0;
  return sum / (area.width * area.height);
}

// Vertical bands of equal width, 40 rows high and opaque. With a stripe of 20, x = 45 falls in
// band 45 / 20 = 2.
RgbaImage Stripes(const std::vector<Rgb>& colours, int stripe) {
  RgbaImage image(stripe * static_cast<int>(colours.size()), 40, SampleDepth::k8);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      std::uint8_t* p =
          image.As<std::uint8_t>() + (static_cast<std::size_t>(y) * image.width + x) * 4;
      const Rgb& c = colours[x / stripe];
      std::copy(c.begin(), c.end(), p);
      p[3] = 255;
    }
  return image;
}

// Applies what the eyedropper worked out and then switches the output, so that a following MeanKey
// measures the key that these settings make.
void ApplyKey(EffectSession& session, const KeyFromResult& key) {
  for (const ParamSetting& setting : key.settings) session.Apply(setting);
  session.Apply({session.Catalog().Resolve("Output").index, false, {{0, {3, {}}}}});  // Mask
}

TEST(KeyFrom, KeysTheSkyOfAPhotographAndNotItsForeground) {
  const RgbaImage photo = testing::PhotoLikeImage(320, 200);  // sky above 35 %, foliage below
  EffectSession session(host::DefaultEffectPath());
  // At a height of 200 the sky fills rows 0 to 69, so rows 10 to 49 hold nothing else. The
  // rectangle checked against 0.05 covers rows 100 to 149, which also take in parts of the skin
  // and of the red cylinder, so those must stay out of the key too.
  const PixelRegion sky{100, 10, 120, 40};
  ApplyKey(session, KeyFromRegion(session.Catalog(), photo, sky, 0));
  EXPECT_GE(MeanKey(session, photo, sky), 0.95);
  EXPECT_LE(MeanKey(session, photo, {20, 100, 280, 50}), 0.05);  // foliage
}

// The reds have hues of about 353 and 7 degrees and the cyans about 184 and 176, so each pair
// straddles its wrap. A plain average of the two reds would land near 180, on the cyans.
TEST(KeyFrom, PlacesTheHueWindowOnTheEffectsScaleAcrossEitherWrap) {
  // Hue wraps at red in the key and at cyan on the parameters' scale: a sample on either side
  // of each wrap keys its own stripe only.
  const std::vector<Rgb> colours{{220, 40, 60},  {220, 60, 40}, {40, 200, 210},
                                 {40, 210, 200}, {60, 200, 60}, {120, 60, 200}};
  const RgbaImage image = Stripes(colours, 20);
  struct Case {
    const char* what;
    PixelRegion region;
    std::vector<int> keyed;  // stripes
  };
  // Stripes are 20 wide, so a region from x = 5 with width 30 covers x 5 to 34 and samples stripes
  // 0 and 1. The last case has a single pixel, a sample with no spread of its own.
  const Case cases[] = {
      {"both reds, across the key's wrap", {5, 5, 30, 20}, {0, 1}},
      {"both cyans, across the scale's wrap", {45, 5, 30, 20}, {2, 3}},
      {"the green", {85, 5, 10, 20}, {4}},
      {"one pixel of violet", {110, 20, 1, 1}, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new session, so no key setting carries over from the case before.
    EffectSession session(host::DefaultEffectPath());
    ApplyKey(session, KeyFromRegion(session.Catalog(), image, c.region, 0));
    for (int stripe = 0; stripe < static_cast<int>(colours.size()); ++stripe) {
      const bool keyed = std::find(c.keyed.begin(), c.keyed.end(), stripe) != c.keyed.end();
      // Two pixels are left out on every side, so the borders between stripes don't count: stripe
      // 2 is measured over x 42 to 57.
      const double key = MeanKey(session, image, {stripe * 20 + 2, 2, 16, 36});
      if (keyed)
        EXPECT_GE(key, 0.95) << "stripe " << stripe;
      else
        EXPECT_LE(key, 0.05) << "stripe " << stripe;
    }
  }
}

TEST(KeyFrom, RefusesRegionsOutsideTheImageAndMalformedOnes) {
  const RgbaImage image = Stripes({{200, 20, 20}}, 20);
  EffectSession session(host::DefaultEffectPath());
  // The image is 20 wide, so x = 20 is the first column beyond it. The next region ends at -6 in
  // both directions and touches no pixel either.
  EXPECT_THROW(KeyFromRegion(session.Catalog(), image, {20, 0, 5, 5}, 0), CliError);
  EXPECT_THROW(KeyFromRegion(session.Catalog(), image, {-10, -10, 5, 5}, 0), CliError);
  for (const char* text : {"10,10", "@10", "@1,2,3,4,5", "@1,2,0,4", "@-1,2", "@1,2,0"})
    EXPECT_THROW(ParseRegion(text, "--key-from"), CliError) << text;
  // Three numbers give a centre and a side: 10 - 5 / 2 = 8 and 20 - 5 / 2 = 18, so the square
  // covers x 8 to 12 with the picked pixel in the middle. Four numbers give the corner and the
  // size as written.
  const PixelRegion area = ParseRegion("@10,20,5", "--key-from");
  EXPECT_EQ((std::array{area.x, area.y, area.width, area.height}), (std::array{8, 18, 5, 5}));
  const PixelRegion rect = ParseRegion("@10,20,30,40", "--key-from");
  EXPECT_EQ((std::array{rect.x, rect.y, rect.width, rect.height}), (std::array{10, 20, 30, 40}));
}

}  // namespace
}  // namespace kelvane::cli
