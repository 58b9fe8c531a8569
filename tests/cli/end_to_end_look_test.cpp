// kelvane preview, scopes and bake-lut as a user runs them: the sheets' layout and content,
// the .cube's header and lattice, and the mistakes they refuse.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>

#include "tests/cli/kelvane_runner.h"
#include "tests/cli/photo_like.h"
#include "tools/demo_grade.h"
#include "tools/image_files.h"
#include "tools/scopes.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;
using testing::ScratchFolder;

using Rgb8 = std::array<std::uint8_t, 3>;

// Reads the first three of a pixel's four samples. The caller must pass an 8-bit image and a
// position inside it.
Rgb8 At(const RgbaImage& image, int x, int y) {
  const std::uint8_t* p =
      image.As<std::uint8_t>() + (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {p[0], p[1], p[2]};
}

RgbaImage Flat(int width, int height, std::uint8_t v) {
  RgbaImage image(width, height, SampleDepth::k8);
  std::uint8_t* p = image.As<std::uint8_t>();
  for (std::size_t i = 0; i < image.SampleCount(); ++i) p[i] = (i % 4 == 3) ? 255 : v;
  return image;
}

// Contact-sheet geometry: a 16-pixel margin around tiles, a 28-pixel label above each.
struct Tile {
  int x;
  int y;
};
// Gives the top-left pixel of the tile's picture, below its label: column 1, row 0 of 512 x 256
// tiles is at x = 16 + 528 = 544 and y = 16 + 28 = 44.
Tile TileAt(int column, int row, int tileWidth, int tileHeight) {
  return {16 + column * (tileWidth + 16), 16 + row * (tileHeight + 28 + 16) + 28};
}

class KelvaneLook : public ::testing::Test {
 protected:
  testing::RunResult Run(const std::vector<std::string>& args) { return dir_.Kelvane(args); }
  // The fatal assertion ends only this helper, not the test that called it, and needs a void
  // return type.
  void RunOk(const std::vector<std::string>& args) {
    const testing::RunResult run = Run(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  ScratchFolder dir_{"look"};
};

// Rows in a waveform tile's column that carry the trace (bright green, not the graticule).
std::vector<int> WaveformTraceRows(const RgbaImage& sheet, Tile tile, int column) {
  std::vector<int> rows;
  for (int y = 0; y < 256; ++y) {
    const Rgb8 c = At(sheet, tile.x + column, tile.y + y);
    // Red must be below green, which drops neutral pixels however bright they are.
    if (c[1] > 140 && c[0] < c[1]) rows.push_back(y);
  }
  return rows;
}

TEST_F(KelvaneLook, ScopesShowTheInputAndTheGradedOutputSideBySide) {
  WriteImageFile(dir_ / "grey.png", Flat(64, 32, 128));
  // A gamma on the levels: no dither, so the graded grey is one value.
  RunOk(
      {"render", dir_ / "grey.png", "-o", dir_ / "graded.png", "--set", "MasterInputGray=2", "-q"});
  const int graded = ReadImageFile(dir_ / "graded.png").As<std::uint8_t>()[0];
  // Shows that the grade moved 128 clearly upwards; otherwise the two waveforms would be expected
  // on nearly the same row and swapping them could pass.
  ASSERT_GT(graded, 140);

  RunOk(
      {"scopes", dir_ / "grey.png", "--set", "MasterInputGray=2", "-o", dir_ / "scopes.png", "-q"});
  const RgbaImage sheet = ReadImageFile(dir_ / "scopes.png");
  // Two tiles across and four down, each with its label and margin: 16 + 2 * 528 = 1072 by 16 + 4
  // * 300 = 1216.
  EXPECT_EQ(sheet.width, 16 + 2 * (512 + 16));
  EXPECT_EQ(sheet.height, 16 + 4 * (256 + 28 + 16));
  for (int column : {0, 200, 511}) {
    // A flat image gives a single trace row in every column. Code 255 is the top row, so 128 lies
    // on row 127; columns 0 and 511 check that the 64-pixel input fills the tile's width.
    EXPECT_EQ(WaveformTraceRows(sheet, TileAt(0, 0, 512, 256), column),
              std::vector<int>{255 - 128});
    EXPECT_EQ(WaveformTraceRows(sheet, TileAt(1, 0, 512, 256), column),
              std::vector<int>{255 - graded});
  }
  // Without a grade there is only the input.
  RunOk({"scopes", dir_ / "grey.png", "-o", dir_ / "input-only.png", "-q"});
  EXPECT_EQ(ReadImageFile(dir_ / "input-only.png").width, 16 + 512 + 16);
}

TEST_F(KelvaneLook, ScopesTakeTheScaleUnitsAndTheVectorscopeZoom) {
  // A faint warm cast: at 4x its vectorscope dot lies four times as far from the centre.
  RgbaImage cast(32, 16, SampleDepth::k8);
  for (std::size_t p = 0; p < cast.SampleCount(); p += 4) {
    std::uint8_t* px = cast.As<std::uint8_t>() + p;
    px[0] = 134, px[1] = 128, px[2] = 120, px[3] = 255;
  }
  WriteImageFile(dir_ / "cast.png", cast);
  auto dotDistance = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args{"scopes", dir_ / "cast.png", "-o", dir_ / "s.png", "-q"};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(Run(args).exitCode, 0);
    const RgbaImage sheet = ReadImageFile(dir_ / "s.png");
    const Tile tile = TileAt(0, 2, 512, 256);  // the vectorscope
    std::vector<double> found;
    // Looks for the dot's exact colour; the 0.5 takes the pixel's middle, measured from the tile's
    // centre at 256, 128.
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 512; ++x)
        if (At(sheet, tile.x + x, tile.y + y) == Rgb8{153, 255, 153})
          found.push_back(std::hypot(x + 0.5 - 256, y + 0.5 - 128));
    // One flat colour has one chroma and so one dot; the line below returns 0 if none was found
    // rather than reading an empty vector.
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? 0.0 : found.front();
  };
  const double plain = dotDistance({});
  // Keeps the next check meaningful: for a dot at the centre, four times the distance would still
  // be 0.
  EXPECT_GT(plain, 3.0);
  // Dots lie on whole pixels, so the factor is only approximate. Without any zoom the distance
  // would miss by 3 * plain, more than 9, far beyond the 1.5 allowed.
  EXPECT_NEAR(dotDistance({"--vectorscope-zoom", "4", "--scope-scale", "percent"}), 4 * plain, 1.5);
  // The numbers change with the units; the traces do not.
  RunOk({"scopes", dir_ / "cast.png", "-o", dir_ / "code.png", "-q"});
  RunOk(
      {"scopes", dir_ / "cast.png", "-o", dir_ / "percent.png", "--scope-scale", "percent", "-q"});
  EXPECT_NE(ReadImageFile(dir_ / "code.png").samples, ReadImageFile(dir_ / "percent.png").samples);
}

TEST_F(KelvaneLook, PreviewSheetHasEveryViewTheSplitLineAndTheScopes) {
  WriteImageFile(dir_ / "photo.png", testing::PhotoLikeImage());  // 320 x 200
  dir_.Write("grade.json", kDemoGradeJson);
  RunOk({"preview", dir_ / "photo.png", "--preset", dir_ / "grade.json", "-o", dir_ / "sheet.png",
         "-q"});
  const RgbaImage sheet = ReadImageFile(dir_ / "sheet.png");
  // The width is fixed at 480 and the height follows the photo: 200 * 480 / 320 = 300. Two rows of
  // views then take 16 + 2 * 344 = 704.
  const int tileHeight = 200 * 480 / 320;
  const int views = 16 + 2 * (tileHeight + 28 + 16);
  // Scope tiles are half as high as they are wide, 178 here, so the sheet is 704 + 16 + 2 * 222 =
  // 1164 high.
  const int scopeTile = 356;
  EXPECT_EQ(sheet.width, 16 + 3 * (480 + 16));
  EXPECT_EQ(sheet.height, views + 16 + 2 * (scopeTile / 2 + 28 + 16));

  // The dividing line runs down the middle of the split tile, and only there.
  const Tile split = TileAt(2, 0, 480, tileHeight);
  const Tile after = TileAt(1, 0, 480, tileHeight);
  const Rgb8 line{255, 217, 26};
  int onLine = 0;
  int inAfter = 0;
  for (int y = 0; y < tileHeight; ++y) {
    // Pixels 239 and 240 are the two middle columns of a 480-pixel tile; a row counts only if both
    // carry the line's colour.
    onLine += At(sheet, split.x + 239, split.y + y) == line &&
              At(sheet, split.x + 240, split.y + y) == line;
    inAfter += At(sheet, after.x + 239, after.y + y) == line;
  }
  EXPECT_EQ(onLine, tileHeight);
  EXPECT_EQ(inAfter, 0);
  // The halves either side of the line are the after and before tiles (the corrected half
  // up to its dither, which falls differently when only part of the frame is corrected).
  const Tile before = TileAt(0, 0, 480, tileHeight);
  auto near = [](Rgb8 a, Rgb8 b) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(a[c] - b[c]) > 2) return false;
    return true;
  };
  // Column 100 lies left of the line and 400 right of it. The uncorrected side must match exactly.
  // The last check shows that the grade changes these pixels, without which the first could not
  // tell the two tiles apart.
  for (int y : {20, 150, 280}) {
    EXPECT_TRUE(near(At(sheet, split.x + 100, split.y + y), At(sheet, after.x + 100, after.y + y)))
        << y;
    EXPECT_EQ(At(sheet, split.x + 400, split.y + y), At(sheet, before.x + 400, before.y + y)) << y;
    EXPECT_FALSE(
        near(At(sheet, after.x + 100, after.y + y), At(sheet, before.x + 100, before.y + y)))
        << y;
  }
  // Below the views: the waveform of the image before the grade has its trace.
  const Tile waveform = {16, views + 28};
  int lit = 0;
  for (int y = 0; y < scopeTile / 2; ++y)
    lit += At(sheet, waveform.x + 100, waveform.y + y)[1] > 140;
  EXPECT_GT(lit, 5);
}

TEST_F(KelvaneLook, PreviewSplitsWhereTheUserSetTheSplit) {
  WriteImageFile(dir_ / "photo.png", testing::PhotoLikeImage());  // 320 x 200, tiles 480 x 300
  const int tileHeight = 300;
  // The expected line is the split in source pixels times 480 / 320: 30 percent of 200 rows is 60,
  // drawn at 90, and 10 percent of 320 columns is 32, drawn at 48.
  const struct {
    std::vector<std::string> sets;
    bool vertical;
    int line;  // first tile pixel after the corrected part, where the 2-pixel line straddles
  } cases[] = {
      {{}, true, 240},
      {{"SplitPercent=72.6"}, true, 345},  // 72 % of 320 = 230 pixels
      {{"SplitLayout=Horizontal"}, false, 150},
      {{"SplitLayout=Horizontal", "SplitPercent=30"}, false, 90},
      {{"SplitLayout=Vertical", "SplitPercent=10"}, true, 48},
  };
  const Rgb8 line{255, 217, 26};
  auto near = [](Rgb8 a, Rgb8 b) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(a[c] - b[c]) > 2) return false;
    return true;
  };
  for (const auto& c : cases) {
    const std::string what = c.sets.empty() ? "default" : c.sets.back();
    std::vector<std::string> args = {
        "preview", dir_ / "photo.png",    "-o", dir_ / "sheet.png", "-q",
        "--set",   "MasterSaturation=180"};
    for (const std::string& set : c.sets) args.insert(args.end(), {"--set", set});
    RunOk(args);
    const RgbaImage sheet = ReadImageFile(dir_ / "sheet.png");
    const Tile before = TileAt(0, 0, 480, tileHeight);
    const Tile after = TileAt(1, 0, 480, tileHeight);
    const Tile split = TileAt(2, 0, 480, tileHeight);
    // In tile coordinates along the line (u) and across it (v).
    auto at = [&](Tile tile, int u, int v) {
      return c.vertical ? At(sheet, tile.x + v, tile.y + u) : At(sheet, tile.x + u, tile.y + v);
    };
    const int length = c.vertical ? tileHeight : 480;
    int onLine = 0;
    int elsewhere = 0;
    for (int u = 0; u < length; ++u) {
      // The line covers the last pixel before the split and the first after it. The probes at -4
      // and +3 are three pixels outside it on either side, so a much thicker or shifted line is
      // noticed.
      onLine += at(split, u, c.line - 1) == line && at(split, u, c.line) == line;
      elsewhere += at(split, u, c.line - 4) == line || at(split, u, c.line + 3) == line;
    }
    EXPECT_EQ(onLine, length) << what;
    EXPECT_EQ(elsewhere, 0) << what;
    // Before the line the corrected image (up to its dither), after it the input.
    for (int u : {30, length / 2, length - 30}) {
      // Eight pixels from the split, both probes are clear of the line; the input side must be
      // equal because it is copied, not rendered.
      EXPECT_TRUE(near(at(split, u, c.line - 8), at(after, u, c.line - 8))) << what << " " << u;
      EXPECT_EQ(at(split, u, c.line + 8), at(before, u, c.line + 8)) << what << " " << u;
    }
  }
}

TEST_F(KelvaneLook, PreviewTakesOneFrameOfASequence) {
  WriteImageFile(dir_ / "shot.0001.png", testing::PhotoLikeImage(64, 40));
  // Only frame 2 is flat, so a grey of 90 near two opposite corners shows that it was chosen and
  // fills the tile; 40 * 480 / 64 gives the tile height 300.
  WriteImageFile(dir_ / "shot.0002.png", Flat(64, 40, 90));
  RunOk({"preview", dir_ / "shot.####.png", "--frame", "2", "-o", dir_ / "sheet.png", "-q"});
  const RgbaImage sheet = ReadImageFile(dir_ / "sheet.png");
  const Tile before = TileAt(0, 0, 480, 300);
  EXPECT_EQ(At(sheet, before.x + 10, before.y + 10), (Rgb8{90, 90, 90}));
  EXPECT_EQ(At(sheet, before.x + 470, before.y + 290), (Rgb8{90, 90, 90}));
  const testing::RunResult missing =
      Run({"preview", dir_ / "shot.####.png", "--frame", "7", "-o", dir_ / "x.png"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("frame 7 of"));
  EXPECT_THAT(missing.err, HasSubstr("not found (2 frames from 1 to 2)"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x.png"));
}

TEST_F(KelvaneLook, BakedLutOfTheNullGradeIsTheLatticeInCubeOrder) {
  RunOk({"bake-lut", "-o", dir_ / "null.cube", "--size", "17", "-q"});
  std::istringstream text(testing::ReadText(dir_ / "null.cube"));
  std::string line;
  std::getline(text, line);
  EXPECT_EQ(line, "# Kelvane grade: default grade");
  int size = 0;
  std::vector<std::array<float, 3>> values;
  while (std::getline(text, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("TITLE", 0) == 0 ||
        line.rfind("DOMAIN", 0) == 0)
      continue;
    // The size line is taken out here; a line that is none of the known headers must be three
    // numbers or the test stops.
    if (std::sscanf(line.c_str(), "LUT_3D_SIZE %d", &size) == 1) continue;
    std::array<float, 3> v{};
    ASSERT_EQ(std::sscanf(line.c_str(), "%f %f %f", &v[0], &v[1], &v[2]), 3) << line;
    values.push_back(v);
  }
  ASSERT_EQ(size, 17);
  ASSERT_EQ(values.size(), 17u * 17 * 17);
  // Red changes fastest, then green, then blue.
  for (int b = 0; b < 17; ++b)
    for (int g = 0; g < 17; ++g)
      for (int r = 0; r < 17; ++r) {
        // For b = 1, g = 2, r = 3 the index is (17 + 2) * 17 + 3 = 326, and the value there must
        // be 3/16, 2/16, 1/16.
        const auto& v = values[(b * 17 + g) * 17 + r];
        ASSERT_NEAR(v[0], r / 16.0f, 2e-6f);
        ASSERT_NEAR(v[1], g / 16.0f, 2e-6f);
        ASSERT_NEAR(v[2], b / 16.0f, 2e-6f);
      }
}

TEST_F(KelvaneLook, MistakesAreRefusedBeforeAnythingIsWritten) {
  WriteImageFile(dir_ / "grey.png", Flat(8, 8, 128));
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"bake-lut", "-o", dir_ / "g.cube", "--size", "20"}, "--size"},
      {{"bake-lut", "-o", dir_ / "no/such/folder/g.cube"}, "output folder does not exist"},
      {{"bake-lut", "-o", dir_ / "g.cube", "--set", "NoSuchParam=1"}, "NoSuchParam"},
      {{"scopes", dir_ / "missing.png", "-o", dir_ / "s.png"}, "input not found"},
      {{"preview", dir_ / "grey.png", "-o", dir_ / "s.png", "--set", "MasterSaturation=abc"},
       "MasterSaturation"},
      {{"preview", dir_ / "grey.png", "-o", dir_ / "s.png", "--input-space", "sRGB"},
       "need --working-space"},
  };
  for (const Case& c : cases) {
    const testing::RunResult run = Run(c.args);
    EXPECT_NE(run.exitCode, 0) << c.message;
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
  // Checked once after all the cases, since they share the folder: grey.png alone means that none
  // of them left a file.
  EXPECT_EQ(dir_.Files(), std::vector<std::string>{"grey.png"});
}

}  // namespace
}  // namespace kelvane::cli
