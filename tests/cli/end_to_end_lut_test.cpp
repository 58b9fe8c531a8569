// kelvane bake-lut: the .cube applied by ffmpeg's lut3d and by OpenColorIO, each compared with
// kelvane's own float render of the same grade on a photograph-like image.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <OpenColorIO/OpenColorIO.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/kelvane_runner.h"
#include "tests/cli/photo_like.h"
#include "tools/image_files.h"

namespace kelvane::cli {
namespace {

namespace OCIO = OCIO_NAMESPACE;
using testing::ScratchFolder;

using Rgb = std::vector<float>;  // interleaved R, G, B, 0..1

// Measures how closely a baked .cube reproduces kelvane's own render. For each Grade, DirectRender
// makes the float reference, bake-lut writes cubes of three sizes, Ffmpeg and OpenColorIo apply
// them to the same photo, and Compare reduces each pair to a mean and a 99.9th percentile. The
// keyed flag exempts a grade from the accuracy limits, and dithered selects the averaged
// reference. DirectRender also writes the grade.json that bake-lut reads, so it has to run first.
struct Grade {
  const char* name;
  const char* json;
  bool keyed;
  bool dithered;  // levels away from their defaults: the effect adds its dither
};

// The flags are set by hand and must follow the JSON: a grade that moves levels needs dithered,
// one that sets a key needs keyed. The last two share their balance and levels, so the key is what
// separates them.
const Grade kGrades[] = {
    {"balance, hue and saturation", R"({"MasterSaturation": 125, "ShadowBalanceMagnitude": 30,
      "ShadowBalanceAngle": 210, "MidtoneHueAngle": 15, "HighlightBalanceMagnitude": 25,
      "HighlightBalanceAngle": 45, "HighlightSaturation": 80})",
     false, false},
    {"levels, balance and saturation", R"({"MasterInputBlack": 12, "MasterInputGray": 1.25,
      "MasterInputWhite": 235, "MasterSaturation": 130, "ShadowBalanceMagnitude": 35,
      "ShadowBalanceAngle": 200, "MidtoneHueAngle": 20, "MidtoneSaturation": 115,
      "HighlightBalanceMagnitude": 30, "HighlightBalanceAngle": 40, "HighlightOutputWhite": 245})",
     false, true},
    {"the demo grade, keyed on luma", R"({"MasterInputBlack": 12, "MasterInputGray": 1.25,
      "MasterInputWhite": 235, "MasterSaturation": 130, "ShadowBalanceMagnitude": 35,
      "ShadowBalanceAngle": 200, "MidtoneHueAngle": 20, "MidtoneSaturation": 115,
      "HighlightBalanceMagnitude": 30, "HighlightBalanceAngle": 40, "HighlightOutputWhite": 245,
      "KeyLumaStartThreshold": 8, "KeyLumaStartSoftness": 8, "KeyLumaEndSoftness": 88,
      "KeyLumaEndThreshold": 8})",
     true, true},
};

// Copies of the image stacked in one render: the dither sequence runs on through them, so
// their average is the grade without the noise (to 0.65 / sqrt(3 * 128) code values).
constexpr int kReferenceCopies = 128;

struct Error {
  double mean = 0;
  // The difference that 99.9 percent of the samples stay within; it shows local errors that the
  // mean would hide.
  double p999 = 0;
};

// In 8-bit code values, after the 0..1 clamp every 8-bit output gets.
Error Compare(const Rgb& a, const Rgb& b) {
  // Both images need the same length, and at least one sample, because the mean divides by the
  // count.
  std::vector<double> diff(a.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    diff[i] = std::abs(std::clamp(a[i], 0.0f, 1.0f) - std::clamp(b[i], 0.0f, 1.0f)) * 255.0;
  Error e;
  for (double d : diff) e.mean += d;
  e.mean /= static_cast<double>(diff.size());
  std::sort(diff.begin(), diff.end());
  // The index is rounded down. For 320x200 pixels there are 192000 samples, and 0.999 * 191999
  // gives entry 191807, which leaves 192 larger or equal values above it.
  e.p999 = diff[static_cast<std::size_t>(0.999 * static_cast<double>(diff.size() - 1))];
  return e;
}

class LutExport : public ::testing::Test {
 protected:
  // Prepares one photo in four forms: photo.png for kelvane, photo_ in memory, photo.raw for
  // ffmpeg and stack.png for the averaged reference. They must hold the same values, or the
  // comparisons would measure the inputs.
  void SetUp() override {
    const RgbaImage photo = testing::PhotoLikeImage();
    width_ = photo.width;
    height_ = photo.height;
    WriteImageFile(dir_ / "photo.png", photo);
    const std::uint8_t* px = photo.As<std::uint8_t>();
    for (std::size_t p = 0; p < static_cast<std::size_t>(width_) * height_; ++p)
      for (int c = 0; c < 3; ++c) photo_.push_back(px[p * 4 + c] / 255.0f);
    // ffmpeg reads the same values as planar float G, B, R.
    std::vector<float> planes(photo_.size());
    const std::size_t n = photo_.size() / 3;
    for (std::size_t p = 0; p < n; ++p) {
      planes[p] = photo_[p * 3 + 1];
      planes[n + p] = photo_[p * 3 + 2];
      planes[2 * n + p] = photo_[p * 3];
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before ffmpeg opens it.
    std::ofstream(dir_ / "photo.raw", std::ios::binary)
        .write(reinterpret_cast<const char*>(planes.data()),
               static_cast<std::streamsize>(planes.size() * 4));
    // The stack of copies for the averaged reference.
    RgbaImage stack(width_, height_ * kReferenceCopies, SampleDepth::k8);
    // Rows are contiguous, so copy k starts k whole images into the buffer and the stack grows
    // downward only.
    for (int copy = 0; copy < kReferenceCopies; ++copy)
      std::memcpy(stack.samples.data() + copy * photo.samples.size(), photo.samples.data(),
                  photo.samples.size());
    WriteImageFile(dir_ / "stack.png", stack);
  }

  void Run(const std::vector<std::string>& args) {
    const testing::RunResult run = dir_.Kelvane(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }

  // kelvane render --depth 32; the copies averaged when the grade dithers.
  Rgb DirectRender(const Grade& grade) {
    // The file stays in place after the render, and the test bakes its cubes from it.
    dir_.Write("grade.json", grade.json);
    // Without dither a single copy already is the exact reference, so the tall render is skipped.
    const bool stacked = grade.dithered;
    Run({"render", dir_ / (stacked ? "stack.png" : "photo.png"), "-o", dir_ / "direct.exr",
         "--depth", "32", "-q", "--preset", dir_ / "grade.json", "--clock", "7"});
    const RgbaImage out = ReadImageFile(dir_ / "direct.exr");
    const int copies = stacked ? kReferenceCopies : 1;
    Rgb sum(photo_.size(), 0.0f);
    const float* px = out.As<float>();
    for (int copy = 0; copy < copies; ++copy)
      for (std::size_t p = 0; p < sum.size() / 3; ++p)
        for (int c = 0; c < 3; ++c) {
          // sum.size() / 3 is the pixel count of one copy, and the render has four channels. With
          // 64000 pixels, copy 1 begins at float 256000.
          const float v = px[(copy * sum.size() / 3 + p) * 4 + c];
          // Dividing each sample by the number of copies makes the running sum their mean.
          sum[p * 3 + c] +=
              (std::isfinite(v) ? v : 0.0f) / copies;  // an 8-bit render writes 0 for NaN
        }
    return sum;
  }

  Rgb Ffmpeg(const std::string& cube) {
    const std::string out = dir_ / "ffmpeg.raw";
    // Raw video has no header, so size and pixel format are spelled out for input and output
    // alike. Standard input comes from /dev/null to keep ffmpeg from reading the terminal.
    const std::string command =
        "ffmpeg -v error -y -f rawvideo -pix_fmt gbrpf32le -s " + std::to_string(width_) + "x" +
        std::to_string(height_) + " -i " + testing::Quote(dir_ / "photo.raw") + " -vf " +
        testing::Quote("lut3d=file=" + cube + ":interp=tetrahedral") +
        " -f rawvideo -pix_fmt gbrpf32le " + testing::Quote(out) + " </dev/null";
    // EXPECT, as ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<float> planes(photo_.size());
    std::ifstream(out, std::ios::binary)
        .read(reinterpret_cast<char*>(planes.data()),
              static_cast<std::streamsize>(planes.size() * 4));
    const std::size_t n = planes.size() / 3;
    Rgb rgb(planes.size());
    // Undoes the plane order from SetUp: green first, then blue, then red.
    for (std::size_t p = 0; p < n; ++p) {
      rgb[p * 3] = planes[2 * n + p];
      rgb[p * 3 + 1] = planes[p];
      rgb[p * 3 + 2] = planes[n + p];
    }
    return rgb;
  }

  Rgb OpenColorIo(const std::string& cube) {
    // A raw config brings no colour management of its own, so the cube is the one thing applied.
    OCIO::ConstConfigRcPtr config = OCIO::Config::CreateRaw();
    OCIO::FileTransformRcPtr file = OCIO::FileTransform::Create();
    file->setSrc(cube.c_str());
    // The same interpolation as in the ffmpeg command; otherwise the two results would differ
    // between lattice nodes.
    file->setInterpolation(OCIO::INTERP_TETRAHEDRAL);
    OCIO::ConstCPUProcessorRcPtr cpu = config->getProcessor(file)->getDefaultCPUProcessor();
    // OpenColorIO works in place on the buffer that the descriptor points to, so it gets a copy
    // and photo_ stays intact for later grades.
    Rgb rgb = photo_;
    OCIO::PackedImageDesc image(rgb.data(), width_, height_, 3);
    cpu->apply(image);
    return rgb;
  }

  ScratchFolder dir_{"lut"};
  int width_ = 0;
  int height_ = 0;
  Rgb photo_;
};

TEST_F(LutExport, FfmpegAndOpenColorIoApplyTheBakedGradeAsKelvaneRendersIt) {
  for (const Grade& grade : kGrades) {
    SCOPED_TRACE(grade.name);
    // The position in kGrades, 0 to 2, found by pointer subtraction. That requires the loop
    // variable to be a reference into the array, not a copy.
    const std::string name = std::to_string(&grade - kGrades);
    const Rgb direct = DirectRender(grade);
    // A grade that left the photo almost unchanged would make any cube look accurate, so it has to
    // move the image by more than 3 code values on average.
    EXPECT_GT(Compare(direct, photo_).mean, 3.0) << "the grade changes the image";
    for (int size : {17, 33, 65}) {
      const std::string cube = dir_ / ("grade" + name + "-" + std::to_string(size) +
                                       ".cube");  // OpenColorIO caches by path
      Run({"bake-lut", "--preset", dir_ / "grade.json", "-o", cube, "--size", std::to_string(size),
           "-q"});
      const Rgb viaFfmpeg = Ffmpeg(cube);
      const Rgb viaOcio = OpenColorIo(cube);
      const Error ffmpeg = Compare(viaFfmpeg, direct);
      const Error ocio = Compare(viaOcio, direct);
      // Printed for every grade and size, including those that have no accuracy limit below.
      std::printf(
          "%s, size %d: ffmpeg mean %.3f p99.9 %.3f; OpenColorIO mean %.3f p99.9 %.3f (8-bit "
          "codes)\n",
          grade.name, size, ffmpeg.mean, ffmpeg.p999, ocio.mean, ocio.p999);
      // Both read the file the same way: axis order, domain and size agree.
      EXPECT_LT(Compare(viaFfmpeg, viaOcio).p999, 0.05) << size;
      // Accuracy is enforced for the largest cube of grades without a key; the other combinations
      // must still agree between the two readers.
      if (!grade.keyed && size == 65) {
        EXPECT_LE(ffmpeg.mean, 0.25);
        EXPECT_LE(ffmpeg.p999, 1.5);
        EXPECT_LE(ocio.mean, 0.25);
        EXPECT_LE(ocio.p999, 1.5);
      }
    }
  }
}

// Every format by extension (and the baker's .cube dialects by name), read back by
// OpenColorIO, applies the grade as the .cube does.
TEST_F(LutExport, EveryFormatReadsBackAsTheCube) {
  using ::testing::HasSubstr;
  const Grade& grade = kGrades[2];
  dir_.Write("grade.json", grade.json);
  const std::string cube = dir_ / "formats.cube";
  Run({"bake-lut", "--preset", dir_ / "grade.json", "-o", cube, "--size", "33", "-q"});
  const Rgb reference = OpenColorIo(cube);
  const struct {
    const char* file;
    const char* format;  // nullptr: by extension
  } cases[] = {{"x.3dl", nullptr},       {"x.csp", nullptr},         {"x.spi3d", nullptr},
               {"lustre.3dl", "lustre"}, {"r.cube", "resolve_cube"}, {"i.cube", "iridas_cube"},
               {"x.lut", nullptr},       {"x.clf", nullptr},         {"x.ctf", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args = {
        "bake-lut", "--preset", dir_ / "grade.json", "-o", dir_ / c.file, "--size", "33", "-q"};
    if (c.format) args.insert(args.end(), {"--format", c.format});
    Run(args);
    EXPECT_LE(Compare(OpenColorIo(dir_ / c.file), reference).mean, 0.1);
  }
  const testing::RunResult unknown = dir_.Kelvane({"bake-lut", "-o", dir_ / "x.lutx"});
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_THAT(unknown.err, HasSubstr("unknown LUT format '.lutx'; bake-lut writes .cube"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "x.lutx"));
}

// sRGB's encoding of a linear value, for comparing linear pixels as they are seen.
float SrgbEncoded(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

float SrgbDecoded(float v) {
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

// A LUT baked for linear footage (a shaper into the working space, then the 3D LUT), in every
// format that holds a shaper, applied by OpenColorIO to linear pixels, gives what kelvane
// render grades in that working space, and what the .cube gives.
TEST_F(LutExport, ALutForLinearFootageAppliesAsTheWorkingSpaceRender) {
  const Grade& grade = kGrades[0];  // no dither: the render is its own reference
  dir_.Write("grade.json", grade.json);
  RgbaImage linear(width_, height_, SampleDepth::k32);
  Rgb linearRgb(photo_.size());
  for (std::size_t p = 0; p < photo_.size() / 3; ++p) {
    for (int c = 0; c < 3; ++c)
      linear.As<float>()[p * 4 + c] = linearRgb[p * 3 + c] = SrgbDecoded(photo_[p * 3 + c]);
    linear.As<float>()[p * 4 + 3] = 1.0f;
  }
  WriteImageFile(dir_ / "linear.exr", linear);
  const std::vector<std::string> spaces = {"--working-space", "sRGB", "--input-space", "linear"};
  std::vector<std::string> render = {
      "render",   dir_ / "linear.exr", "-o", dir_ / "graded.exr", "-d", "float", "-q",
      "--preset", dir_ / "grade.json"};
  render.insert(render.end(), spaces.begin(), spaces.end());
  Run(render);
  const RgbaImage graded = ReadImageFile(dir_ / "graded.exr");
  Rgb direct(photo_.size());
  for (std::size_t p = 0; p < photo_.size() / 3; ++p)
    for (int c = 0; c < 3; ++c) direct[p * 3 + c] = SrgbEncoded(graded.As<float>()[p * 4 + c]);
  EXPECT_GT(Compare(direct, photo_).mean, 3.0) << "the grade changes the image";

  // The file applied to the linear pixels, encoded as they are seen.
  const auto applied = [&](const std::string& lut) {
    OCIO::ConstConfigRcPtr config = OCIO::Config::CreateRaw();
    OCIO::FileTransformRcPtr file = OCIO::FileTransform::Create();
    file->setSrc(lut.c_str());
    file->setInterpolation(OCIO::INTERP_TETRAHEDRAL);
    Rgb viaLut = linearRgb;
    OCIO::PackedImageDesc image(viaLut.data(), width_, height_, 3);
    config->getProcessor(file)->getDefaultCPUProcessor()->apply(image);
    for (float& v : viaLut) v = SrgbEncoded(v);
    return viaLut;
  };
  const struct {
    const char* file;
    const char* format;  // nullptr: by extension
    const char* shaper;  // how the file's 1D table starts
  } cases[] = {
      {"linear.cube", nullptr, "LUT_1D_SIZE 4096"},
      {"resolve.cube", "resolve_cube", "LUT_1D_SIZE 4096"},
      {"linear.csp", nullptr, "END METADATA\n\n4096\n"},
      {"linear.lut", nullptr, "Type\t\t3D+1D"},
      {"linear.clf", nullptr, "<LUT1D"},
      {"linear.ctf", nullptr, "<LUT1D"},
  };
  Rgb cube;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> bake = {
        "bake-lut", "--preset", dir_ / "grade.json", "-o", dir_ / c.file, "--size", "65", "-q"};
    if (c.format) bake.insert(bake.end(), {"--format", c.format});
    bake.insert(bake.end(), spaces.begin(), spaces.end());
    Run(bake);
    EXPECT_NE(testing::ReadText(dir_ / c.file).find(c.shaper), std::string::npos);
    const Rgb lut = applied(dir_ / c.file);
    if (cube.empty()) cube = lut;
    const Error error = Compare(lut, direct);
    const Error fromCube = Compare(lut, cube);
    std::printf(
        "linear footage, %s, size 65: mean %.3f p99.9 %.3f from the render, mean %.3f p99.9 %.3f "
        "from the .cube (sRGB 8-bit codes)\n",
        c.file, error.mean, error.p999, fromCube.mean, fromCube.p999);
    // Measured for the .cube: mean 0.03, p99.9 0.84 (the shaper's steep start near black).
    EXPECT_LE(error.mean, 0.1);
    EXPECT_LE(error.p999, 1.5);
    EXPECT_LE(fromCube.mean, 0.1);
  }
}

// Table: colour options bake-lut refuses, each in one line, before anything is rendered.
TEST_F(LutExport, ColourOptionsItCannotHonourAreRefused) {
  using ::testing::HasSubstr;
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-o", dir_ / "a.cube", "--working-space", "sRGB"},
       "bake-lut --working-space needs --input-space"},
      {{"-o", dir_ / "a.3dl", "--working-space", "sRGB", "--input-space", "linear"},
       "-o " + (dir_ / "a.3dl") +
           ": a LUT for linear footage starts with a shaper, which flame cannot hold; bake-lut "
           "writes one in .cube (resolve_cube), .clf, .ctf, .csp, .lut"},
      {{"-o", dir_ / "a.spi3d", "--working-space", "sRGB", "--input-space", "linear"},
       "which spi3d cannot hold"},
      {{"-o", dir_ / "a.cube", "--format", "iridas_cube", "--working-space", "sRGB",
        "--input-space", "linear"},
       "which iridas_cube cannot hold"},
      {{"-o", dir_ / "a.cube", "--working-space", "nowhere", "--input-space", "linear"},
       "--working-space nowhere: no such colour space"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"bake-lut"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const testing::RunResult run = dir_.Kelvane(args);
    EXPECT_EQ(run.exitCode, 1) << c.message;
    EXPECT_THAT(run.err, HasSubstr(c.message));
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a.cube"));
}

}  // namespace
}  // namespace kelvane::cli
