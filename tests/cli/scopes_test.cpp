// Scopes of synthetic images whose scope is known: a ramp, 75 % colour bars, flat grey.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/cli_error.h"
#include "tools/scope_geometry.h"
#include "tools/scope_labels.h"
#include "tools/scopes.h"
#include "tools/test_chart.h"

namespace kelvane::cli {
namespace {

using Rgb8 = std::array<std::uint8_t, 3>;

RgbaImage Make8(int width, int height, const std::function<Rgb8(int x, int y)>& colour) {
  RgbaImage image(width, height, SampleDepth::k8);
  std::uint8_t* px = image.As<std::uint8_t>();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const Rgb8 c = colour(x, y);
      std::uint8_t* p = px + (static_cast<std::size_t>(y) * width + x) * 4;
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
      p[3] = 255;
    }
  return image;
}

// Grey ramp 0..255 across `width` columns.
std::uint8_t RampCode(int x, int width) {
  return static_cast<std::uint8_t>(std::lround(x * 255.0 / (width - 1)));
}
RgbaImage GreyRamp(int width) {
  return Make8(width, 8, [width](int x, int) {
    const std::uint8_t v = RampCode(x, width);
    return Rgb8{v, v, v};
  });
}

// 75 % bars: grey, yellow, cyan, green, magenta, red, blue.
constexpr std::uint8_t kBar = 191;
constexpr Rgb8 kBars[] = {{kBar, kBar, kBar}, {kBar, kBar, 0}, {0, kBar, kBar}, {0, kBar, 0},
                          {kBar, 0, kBar},    {kBar, 0, 0},    {0, 0, kBar}};
RgbaImage ColourBars() {
  return Make8(70, 10, [](int x, int) { return kBars[x / 10]; });
}

RgbaImage FlatGrey(std::uint8_t v) {
  return Make8(40, 30, [v](int, int) { return Rgb8{v, v, v}; });
}

struct Scope {
  RgbaImage image;
  Rgb8 At(int x, int y) const {
    const std::uint8_t* p =
        image.As<std::uint8_t>() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {p[0], p[1], p[2]};
  }
  bool Lit(int x, int y) const { return At(x, y) != kScopeBackground; }
  // Rows lit in a column.
  std::vector<int> LitRows(int x) const {
    std::vector<int> rows;
    for (int y = 0; y < image.height; ++y)
      if (Lit(x, y)) rows.push_back(y);
    return rows;
  }
  std::vector<ScopePoint> LitPixels() const {
    std::vector<ScopePoint> points;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (Lit(x, y)) points.push_back({x + 0.5f, y + 0.5f});
    return points;
  }
};

Scope Draw(ScopeKind kind, const RgbaImage& image, int width = 512, int height = 256,
           bool graticule = false) {
  return {DrawScope(kind, image, {width, height, graticule})};
}

float Distance(ScopePoint a, ScopePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(Scopes, WaveformOfARampIsTheDiagonalAndOfFlatGreyOneLine) {
  // 8-bit code c sits on row 255 - c of a 256-row scope.
  const Scope ramp = Draw(ScopeKind::LumaWaveform, GreyRamp(512), 512, 256);
  const Scope grey = Draw(ScopeKind::LumaWaveform, FlatGrey(128), 512, 256);
  for (int x = 0; x < 512; ++x) {
    EXPECT_EQ(ramp.LitRows(x), std::vector<int>{255 - RampCode(x, 512)}) << "column " << x;
    EXPECT_EQ(grey.LitRows(x), std::vector<int>{127}) << "column " << x;
  }
  // The trace is green-white, brightest where most pixels fall.
  const Rgb8 trace = grey.At(10, 127);
  EXPECT_EQ(trace[1], 255);
  EXPECT_LT(trace[0], trace[1]);
}

TEST(Scopes, ParadeShowsEachChannelInItsThird) {
  // Yellow bar then blue bar: red and green high on the left half, blue on the right.
  const RgbaImage image = Make8(100, 4, [](int x, int) {
    return x < 50 ? Rgb8{200, 150, 0} : Rgb8{0, 0, 255};
  });
  const Scope parade = Draw(ScopeKind::RgbParade, image, 300, 256);
  struct Case {
    int channel;
    int column;  // within the channel's third
    int row;
  };
  const Case cases[] = {{0, 10, 255 - 200}, {0, 90, 255}, {1, 10, 255 - 150},
                        {1, 90, 255},       {2, 10, 255}, {2, 90, 0}};
  for (const Case& c : cases) {
    const int x = c.channel * 100 + c.column;
    EXPECT_EQ(parade.LitRows(x), std::vector<int>{c.row})
        << "channel " << c.channel << " column " << c.column;
    EXPECT_EQ(parade.At(x, c.row)[c.channel], 255) << "trace in its channel's colour";
  }
}

TEST(Scopes, VectorscopeOfColourBarsHitsTheTargetsAndGreyTheCentre) {
  // Positions worked out by hand for a 256 x 256 scope: centre 128, radius 120 for chroma 0.5.
  struct Case {
    Rgb8 bar;
    ScopePoint expected;
  };
  const Case cases[] = {{{kBar, 0, 0}, {97.67f, 38.12f}},
                        {{0, kBar, kBar}, {158.33f, 217.88f}},
                        {{kBar, kBar, 0}, {38.12f, 113.38f}},
                        {{kBar, kBar, kBar}, {128, 128}}};
  for (const Case& c : cases) {
    const Scope scope =
        Draw(ScopeKind::Vectorscope, Make8(4, 4, [&](int, int) { return c.bar; }), 256, 256);
    const std::vector<ScopePoint> lit = scope.LitPixels();
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_LT(Distance(lit[0], c.expected), 0.75f) << lit[0].x << "," << lit[0].y;
  }
  // All the bars at once: seven dots, each on its graticule target (grey on the centre).
  const Scope bars = Draw(ScopeKind::Vectorscope, ColourBars(), 256, 256);
  const std::vector<ScopePoint> lit = bars.LitPixels();
  EXPECT_EQ(lit.size(), 7u);
  std::vector<ScopePoint> targets{VectorscopePosition({0, 0}, 256, 256)};
  for (const BarTarget& t : kBarTargets)
    targets.push_back(VectorscopePosition(Bt601Chroma(t.rgb[0], t.rgb[1], t.rgb[2]), 256, 256));
  for (const ScopePoint& point : lit) {
    float nearest = 1e9f;
    for (const ScopePoint& target : targets) nearest = std::min(nearest, Distance(point, target));
    EXPECT_LT(nearest, 1.5f) << point.x << "," << point.y;
  }
}

TEST(Scopes, VectorscopeGraticuleBoxesTheTargetsAndDrawsTheSkinLine) {
  const Scope scope = Draw(ScopeKind::Vectorscope, FlatGrey(0), 256, 256, true);
  auto isGraticule = [&](float x, float y) { return scope.At(int(x), int(y)) == kGraticuleColour; };
  for (const BarTarget& target : kBarTargets) {
    const ScopePoint at =
        VectorscopePosition(Bt601Chroma(target.rgb[0], target.rgb[1], target.rgb[2]), 256, 256);
    // A box around the target, its inside left clear.
    const float half = 0.02f * 240;
    EXPECT_TRUE(isGraticule(at.x, at.y - half)) << target.name;
    EXPECT_TRUE(isGraticule(at.x, at.y + half)) << target.name;
    EXPECT_TRUE(isGraticule(at.x - half, at.y)) << target.name;
    EXPECT_TRUE(isGraticule(at.x + half, at.y)) << target.name;
    EXPECT_FALSE(isGraticule(at.x + half / 2, at.y + half / 2)) << target.name;
  }
  // The skin line runs from the centre to the rim (within a pixel: it is drawn on the grid).
  auto nearGraticule = [&](float x, float y) {
    for (float dy : {-1.0f, 0.0f, 1.0f})
      for (float dx : {-1.0f, 0.0f, 1.0f})
        if (isGraticule(x + dx, y + dy)) return true;
    return false;
  };
  const float angle = SkinToneAngle();
  for (float radius : {30.0f, 70.0f, 110.0f})
    EXPECT_TRUE(nearGraticule(128 + radius * std::cos(angle), 128 - radius * std::sin(angle)))
        << radius;
  EXPECT_FALSE(nearGraticule(128 + 70 * std::cos(angle + 0.2f), 128 - 70 * std::sin(angle + 0.2f)));
  // The graticule is drawn over the trace at half strength: the flat image's one dot, under
  // the crossing of the axes, still shows.
  const Rgb8 dot = scope.At(128, 128);
  EXPECT_NE(dot, kGraticuleColour);
  EXPECT_GT(dot[1], kGraticuleColour[1]);
}

TEST(Scopes, LabelsSitWhereTheColourMathsPutsTheirValues) {
  // Level numbers: 0 64 128 191 255 (or percent), each just above its graticule line.
  struct LevelCase {
    ScopeUnits units;
    std::vector<std::string> texts;
  };
  const LevelCase levelCases[] = {{ScopeUnits::CodeValues, {"0", "64", "128", "191", "255"}},
                                  {ScopeUnits::Percent, {"0%", "25%", "50%", "75%", "100%"}}};
  for (const LevelCase& c : levelCases) {
    const std::vector<ScopeLabel> rows = LevelLabels(ScaleAxis::Rows, c.units, 512, 256);
    ASSERT_EQ(rows.size(), 5u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].text, c.texts[i]);
      EXPECT_FLOAT_EQ(rows[i].anchor.y, LevelRow(kGraticuleLevels[i], 256));
      EXPECT_GE(rows[i].topLeft.y, 0);
      EXPECT_LE(rows[i].topLeft.y + 7, 256);
      EXPECT_LT(std::abs(rows[i].topLeft.y + 3.5f - rows[i].anchor.y), 12.0f) << c.texts[i];
    }
    const std::vector<ScopeLabel> columns = LevelLabels(ScaleAxis::Columns, c.units, 512, 200);
    for (std::size_t i = 0; i < columns.size(); ++i)
      EXPECT_LT(std::abs(columns[i].topLeft.x - kGraticuleLevels[i] * 512), 30.0f) << c.texts[i];
  }
  // Target names beside their targets, outward from the centre; zoom hides the far ones.
  for (int zoom : kVectorscopeZooms) {
    const std::vector<ScopeLabel> labels = VectorscopeLabels(256, 256, zoom);
    std::size_t named = 0;
    for (const BarTarget& target : kBarTargets) {
      const Chroma chroma = Bt601Chroma(target.rgb[0], target.rgb[1], target.rgb[2]);
      const ScopePoint at = VectorscopePosition(chroma, 256, 256, zoom);
      const bool inside = std::hypot(chroma.u, chroma.v) * zoom <= 0.5f;
      const auto label = std::find_if(labels.begin(), labels.end(),
                                      [&](const ScopeLabel& l) { return l.text == target.name; });
      ASSERT_EQ(label != labels.end(), inside) << target.name << " at zoom " << zoom;
      if (!inside) continue;
      ++named;
      EXPECT_LT(Distance(label->anchor, at), 0.01f) << target.name;
      const ScopePoint middle{label->topLeft.x + 5, label->topLeft.y + 3.5f};
      EXPECT_GT(Distance(middle, {128, 128}), Distance(at, {128, 128})) << target.name;
      EXPECT_LT(Distance(middle, at), 30.0f) << target.name;
    }
    EXPECT_EQ(named, zoom == 1 ? 6u : 0u);  // the 75 % bars lie beyond chroma 0.25
    EXPECT_EQ(labels.size(), named + (zoom == 1 ? 0 : 1));
  }
}

TEST(Scopes, ZoomSpreadsASmallCastAndLabelsAreDrawnOverABusyTrace) {
  // A warm cast of a few code values: zoom moves its dot 2 and 4 times as far from the centre.
  const RgbaImage cast = Make8(4, 4, [](int, int) { return Rgb8{134, 128, 120}; });
  const Chroma chroma = Bt601Chroma(134 / 255.0f, 128 / 255.0f, 120 / 255.0f);
  for (int zoom : kVectorscopeZooms) {
    const Scope scope = {DrawScope(ScopeKind::Vectorscope, cast, {256, 256, false, {}, zoom})};
    const std::vector<ScopePoint> lit = scope.LitPixels();
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_LT(Distance(lit[0], VectorscopePosition(chroma, 256, 256, zoom)), 0.75f) << zoom;
    EXPECT_NEAR(Distance(lit[0], {128, 128}), zoom * std::hypot(chroma.u, chroma.v) * 240, 1.0f);
  }
  EXPECT_THROW(DrawScope(ScopeKind::Vectorscope, cast, {256, 256, true, {}, 3}), CliError);
  // Noise covers the whole waveform; the numbers still read, in their own colour on black.
  const RgbaImage noise = Make8(512, 256, [](int x, int y) {
    const auto v = static_cast<std::uint8_t>((x * 7919 + y * 104729) % 256);
    return Rgb8{v, v, v};
  });
  const Scope busy = {DrawScope(ScopeKind::LumaWaveform, noise, {512, 256, true})};
  for (const ScopeLabel& label : LevelLabels(ScaleAxis::Rows, ScopeUnits::CodeValues, 512, 256)) {
    int text = 0, dark = 0;
    for (int y = int(label.topLeft.y); y < int(label.topLeft.y) + 7; ++y)
      for (int x = int(label.topLeft.x); x < int(label.topLeft.x) + 5; ++x) {
        text += busy.At(x, y) == kLabelColour;
        dark += busy.At(x, y) == kScopeBackground;
      }
    EXPECT_GT(text, 5) << label.text;
    EXPECT_EQ(text + dark, 35) << label.text;
  }
  // Over the trace the graticule line is the mean of both, so each stays visible.
  const Scope bare = {DrawScope(ScopeKind::LumaWaveform, noise, {512, 256, false})};
  const int line = int(LevelRow(0.5f, 256) - 0.5f);
  for (int x : {100, 300, 500}) {
    const Rgb8 under = bare.At(x, line);
    ASSERT_NE(under, kScopeBackground);
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(busy.At(x, line)[c], (under[c] + kGraticuleColour[c] + 1) / 2) << x;
  }
}

TEST(Scopes, SkinToneLinePassesThroughSkinOfEveryComplexion) {
  // Light to dark skin (sRGB code values), the test chart's swatches.
  const std::array<std::array<int, 3>, 6> skins{{{255, 224, 196},
                                                 {234, 192, 160},
                                                 {214, 160, 122},
                                                 {180, 124, 88},
                                                 {141, 85, 54},
                                                 {92, 56, 38}}};
  const float line = SkinToneAngle() * 180 / 3.14159265f;
  EXPECT_GT(line, 100.0f);  // between red and yellow
  EXPECT_LT(line, 160.0f);
  for (const auto& skin : skins) {
    const Chroma c = Bt601Chroma(skin[0] / 255.0f, skin[1] / 255.0f, skin[2] / 255.0f);
    EXPECT_NEAR(std::atan2(c.v, c.u) * 180 / 3.14159265f, line, 6.0f)
        << skin[0] << "," << skin[1] << "," << skin[2];
  }
}

TEST(Scopes, HistogramOfFlatGreyIsOneWhiteBarAndOfARampAFlatField) {
  const Scope grey = Draw(ScopeKind::Histogram, FlatGrey(128), 512, 200);
  for (int x = 0; x < 512; ++x) {
    const bool bar = x / 2 == 128;  // two columns per bin
    EXPECT_EQ(grey.LitRows(x).size(), bar ? 200u : 0u) << "column " << x;
  }
  EXPECT_EQ(grey.At(256, 0), (Rgb8{230, 230, 230}));  // red, green and blue bars overlap
  const Scope ramp = Draw(ScopeKind::Histogram, GreyRamp(256), 512, 200);
  for (int x = 0; x < 512; ++x) EXPECT_EQ(ramp.LitRows(x).size(), 200u) << "column " << x;
  // A red patch fills only the red plane at the red bin, green and blue at 0.
  const Scope red = Draw(ScopeKind::Histogram,
                         Make8(4, 4,
                               [](int, int) {
                                 return Rgb8{255, 0, 0};
                               }),
                         512, 200);
  EXPECT_EQ(red.At(511, 0), (Rgb8{230, 0, 0}));
  EXPECT_EQ(red.At(0, 0), (Rgb8{0, 230, 230}));
}

TEST(Scopes, FloatAndSixteenBitImagesLandWhereTheir8BitTwinsDo) {
  RgbaImage wide(2, 1, SampleDepth::k32);
  float* f = wide.As<float>();
  const float values[] = {0.5f, 0.5f, 0.5f, 1,
                          4.0f, 4.0f, 4.0f, 1};  // mid grey; super-white on the top edge
  std::copy(std::begin(values), std::end(values), f);
  const Scope waveform = Draw(ScopeKind::LumaWaveform, wide, 64, 256);
  EXPECT_EQ(waveform.LitRows(0), std::vector<int>{128});  // 0.5 is between codes 127 and 128
  EXPECT_EQ(waveform.LitRows(40), std::vector<int>{0});
  RgbaImage deep(1, 1, SampleDepth::k16);
  std::uint16_t* s = deep.As<std::uint16_t>();
  s[0] = s[1] = s[2] = 128 * 257;
  s[3] = 65535;
  EXPECT_EQ(Draw(ScopeKind::LumaWaveform, deep, 64, 256).LitRows(0), std::vector<int>{127});
}

TEST(Scopes, TooSmallAScopeOrAnEmptyImageIsRefused) {
  EXPECT_THROW(DrawScope(ScopeKind::Histogram, FlatGrey(1), {16, 256, true}), CliError);
  EXPECT_THROW(DrawScope(ScopeKind::Histogram, RgbaImage(), {}), CliError);
}

}  // namespace
}  // namespace kelvane::cli
