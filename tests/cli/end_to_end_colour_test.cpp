// kelvane render --working-space: files converted into the grading space and back, with
// OpenImageIO's built-in spaces and with an OpenColorIO configuration written here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/half_ocio_config.h"
#include "tests/cli/kelvane_runner.h"
#include "tools/image_files.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;
using testing::ScratchFolder;

// Linear light: black, shadows, mid grey, white, super-whites, a negative (out of gamut) and
// saturated colours; one pixel per row of three values.
const std::vector<std::array<float, 3>> kLinearPixels = {
    {0, 0, 0},           {0.001f, 0.002f, 0.004f}, {0.18f, 0.18f, 0.18f},
    {1, 1, 1},           {2.5f, 2.5f, 2.5f},       {8, 8, 8},
    {0.5f, 1.0f, 2.5f},  {8, 0.02f, -0.01f},       {0.9f, 0.1f, 0.05f},
    {0.05f, 0.3f, 0.02f}};

// Writes a float file with no alpha; `space` goes into its colour-space metadata unless empty.
void WriteLinear(const std::string& path, const std::vector<std::array<float, 3>>& pixels,
                 const std::string& space) {
  auto out = OIIO::ImageOutput::create(path);
  ASSERT_TRUE(out);
  OIIO::ImageSpec imageSpec(1, static_cast<int>(pixels.size()), 3, OIIO::TypeDesc::FLOAT);
  if (!space.empty()) imageSpec.attribute("oiio:ColorSpace", space);
  ASSERT_TRUE(out->open(path, imageSpec));
  ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, pixels.data()));
  ASSERT_TRUE(out->close());
}

std::array<float, 3> PixelAt(const RgbaImage& image, std::size_t i) {
  const float* p = image.As<float>() + i * 4;
  return {p[0], p[1], p[2]};
}

class ColourManaged : public ::testing::Test {
 protected:
  void SetUp() override { WriteLinear(dir_ / "linear.exr", kLinearPixels, "Linear"); }

  RgbaImage Render(const std::vector<std::string>& extra, const std::string& input = "linear.exr") {
    std::vector<std::string> args = {"render", dir_ / input, "-o", dir_ / "out.exr", "-q"};
    args.insert(args.end(), extra.begin(), extra.end());
    const testing::RunResult run = dir_.Kelvane(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return ReadImageFile(dir_ / "out.exr");
  }

  ScratchFolder dir_{"colour"};
};

TEST_F(ColourManaged, NullGradeInSrgbGivesTheLinearFileBack) {
  const RgbaImage out = Render({"--working-space", "sRGB"});
  ASSERT_EQ(out.depth, SampleDepth::k32);
  for (std::size_t i = 0; i < kLinearPixels.size(); ++i)
    for (int c = 0; c < 3; ++c) {
      // OpenImageIO's sRGB curves are good to about 1.2e-5 of the value over a round trip;
      // the effect's own null grade adds nothing measurable.
      const float in = kLinearPixels[i][c];
      EXPECT_NEAR(PixelAt(out, i)[c], in, 2e-5f * std::max(1.0f, std::abs(in)))
          << "pixel " << i << " channel " << c;
    }
}

TEST_F(ColourManaged, SuperWhitesSurviveAGradeThatKeepsThem) {
  // Saturation leaves greys alone, in any space: the greys above 1 come back as they were,
  // the colours change.
  const RgbaImage out = Render({"--working-space", "sRGB", "--set", "MasterSaturation=150"});
  for (std::size_t grey : {4u, 5u}) {
    EXPECT_NEAR(PixelAt(out, grey)[0], kLinearPixels[grey][0], 2e-5f * kLinearPixels[grey][0]);
    EXPECT_NEAR(PixelAt(out, grey)[2], kLinearPixels[grey][2], 2e-5f * kLinearPixels[grey][2]);
  }
  EXPECT_GT(std::abs(PixelAt(out, 8)[1] - kLinearPixels[8][1]), 0.01f);
}

TEST_F(ColourManaged, TheGradeIsMadeInTheWorkingSpace) {
  // A gamma of 2 on the master levels takes a grey's luma y to (y + sqrt(y)) / 2 (the master
  // and band corrections averaged). Linear 0.18 is 0.4614 in sRGB, which goes to 0.5703, or
  // 0.2850 linear; graded in linear it would be 0.3021.
  const RgbaImage srgb = Render({"--working-space", "sRGB", "--set", "MasterInputGray=2"});
  EXPECT_NEAR(PixelAt(srgb, 2)[0], 0.2850f, 2e-4f);
  const RgbaImage linear = Render({"--set", "MasterInputGray=2"});
  EXPECT_NEAR(PixelAt(linear, 2)[0], 0.3021f, 2e-4f);
}

TEST_F(ColourManaged, AnOpenColorIoConfigurationDefinesTheSpaces) {
  // "half" holds half of the reference "lin" values. The grade above takes a grey y to
  // (y + sqrt(y)) / 2; made in "half", lin x becomes x / 2 + sqrt(x / 2).
  dir_.Write("test.ocio", testing::kHalfOcioConfig);
  auto check = [&](const RgbaImage& out) {
    for (std::size_t i : {2u, 3u, 4u})
      EXPECT_NEAR(PixelAt(out, i)[1], kLinearPixels[i][1] / 2 + std::sqrt(kLinearPixels[i][1] / 2),
                  1e-4f)
          << "pixel " << i;
  };
  // The file says "Linear", which this configuration does not know: the space is given.
  check(Render({"--ocio", dir_ / "test.ocio", "--working-space", "half", "--input-space", "lin",
                "--set", "MasterInputGray=2"}));
  // The OCIO environment variable names the configuration as it does for the ecosystem's tools.
  ::setenv("OCIO", (dir_ / "test.ocio").c_str(), 1);
  check(Render(
      {"--working-space", "half", "--input-space", "scene_linear", "--set", "MasterInputGray=2"}));
  ::unsetenv("OCIO");
}

TEST_F(ColourManaged, EightBitFilesComeBackAtTheirDepth) {
  // An sRGB PNG graded in linear light: the null grade returns every code value.
  RgbaImage ramp(256, 1, SampleDepth::k8);
  for (int x = 0; x < 256; ++x) {
    std::uint8_t* p = ramp.As<std::uint8_t>() + x * 4;
    p[0] = p[1] = static_cast<std::uint8_t>(x);
    p[2] = static_cast<std::uint8_t>(255 - x);
    p[3] = 255;
  }
  WriteImageFile(dir_ / "ramp.png", ramp);
  const testing::RunResult run =
      dir_.Kelvane({"render", dir_ / "ramp.png", "-o", dir_ / "ramp-out.png", "--working-space",
                    "linear", "-q"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const RgbaImage out = ReadImageFile(dir_ / "ramp-out.png");
  ASSERT_EQ(out.depth, SampleDepth::k8);
  EXPECT_EQ(out.samples, ramp.samples);
}

TEST_F(ColourManaged, MistakesAreNamed) {
  WriteLinear(dir_ / "unlabelled.tif", kLinearPixels, "");
  dir_.Write("broken.ocio", "not a configuration\n");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--working-space", "Lab"},
       "--working-space Lab: no such colour space in the built-in colour spaces; known: "},
      {{"--working-space", "sRGB", "--input-space", "XYZ"},
       "--input-space XYZ: no such colour space"},
      {{"--input-space", "sRGB"}, "--input-space and --ocio need --working-space"},
      {{"--working-space", "sRGB", "--ocio", dir_ / "missing.ocio"},
       "OpenColorIO configuration not found: "},
      {{"--working-space", "sRGB", "--ocio", dir_ / "broken.ocio"},
       "cannot load the OpenColorIO configuration"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"render", dir_ / "linear.exr", "-o", dir_ / "out.exr", "-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const testing::RunResult run = dir_.Kelvane(args);
    EXPECT_EQ(run.exitCode, 1) << c.message;
    EXPECT_THAT(run.err, HasSubstr(c.message));
  }
  const testing::RunResult run = dir_.Kelvane(
      {"render", dir_ / "unlabelled.tif", "-o", dir_ / "out.tif", "--working-space", "sRGB", "-q"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(
      run.err,
      HasSubstr("unlabelled.tif does not say which colour space it is in: give --input-space"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.tif"));
}

}  // namespace
}  // namespace kelvane::cli
