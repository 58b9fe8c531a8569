// Image files in and out, and the host's ARGB layouts at each depth.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "tools/cli_error.h"
#include "tools/host_layout.h"
#include "tools/image_files.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Checks pixels on their way from files into RgbaImage and back, and between RgbaImage and the
// host's ARGB buffers. The ImageFiles fixture gives each test an empty folder and removes it
// afterwards; WriteRaw fills it through OpenImageIO directly, so that reading is tested apart from
// the program's own writer. The HostLayout tests work purely in memory and need no fixture.
class ImageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kelvane_images_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }

  // Writes a file with OpenImageIO directly, `channels` samples per pixel.
  template <typename T>
  void WriteRaw(const std::string& path, int width, int height, int channels,
                const std::vector<T>& data, OIIO::TypeDesc type) {
    auto out = OIIO::ImageOutput::create(path);
    // A failed ASSERT returns from this helper only, so the calling test carries on and then fails
    // on the file it tries to read.
    ASSERT_TRUE(out);
    OIIO::ImageSpec imageSpec(width, height, channels, type);
    imageSpec.attribute("oiio:UnassociatedAlpha", 1);  // the values below are straight colour
    ASSERT_TRUE(out->open(path, imageSpec));
    ASSERT_TRUE(out->write_image(type, data.data()));
    ASSERT_TRUE(out->close());
  }

  fs::path dir_;
};

TEST_F(ImageFiles, GreyAndRgbBecomeRgbaAndAlphaIsKept) {
  WriteRaw<std::uint8_t>(Path("grey.png"), 2, 1, 1, {10, 200}, OIIO::TypeDesc::UINT8);
  WriteRaw<std::uint8_t>(Path("greya.png"), 1, 1, 2, {10, 77}, OIIO::TypeDesc::UINT8);
  WriteRaw<std::uint8_t>(Path("rgb.png"), 1, 1, 3, {1, 2, 3}, OIIO::TypeDesc::UINT8);
  WriteRaw<std::uint8_t>(Path("rgba.png"), 1, 1, 4, {1, 2, 3, 0}, OIIO::TypeDesc::UINT8);
  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"grey.png", {10, 10, 10, 255, 200, 200, 200, 255}},
      {"greya.png", {10, 10, 10, 77}},
      {"rgb.png", {1, 2, 3, 255}},
      {"rgba.png", {1, 2, 3, 0}},  // colour under zero alpha survives
  };
  for (const auto& [name, expected] : cases) {
    const RgbaImage image = ReadImageFile(Path(name));
    EXPECT_EQ(image.depth, SampleDepth::k8) << name;
    // SampleCount() counts channel values, not pixels: the two grey pixels expand to eight
    // samples, with 255 supplied as the absent alpha.
    EXPECT_EQ(std::vector<std::uint8_t>(image.As<std::uint8_t>(),
                                        image.As<std::uint8_t>() + image.SampleCount()),
              expected)
        << name;
  }
}

TEST_F(ImageFiles, DepthFollowsTheFile) {
  WriteRaw<std::uint16_t>(Path("deep.png"), 1, 1, 3, {0, 32768, 65535}, OIIO::TypeDesc::UINT16);
  WriteRaw<float>(Path("float.exr"), 1, 1, 4, {0.25f, -0.5f, 2.0f, 1.0f}, OIIO::TypeDesc::FLOAT);
  WriteRaw<float>(Path("half.exr"), 1, 1, 3, {0.5f, 0.25f, 1.0f}, OIIO::TypeDesc::HALF);
  EXPECT_EQ(ReadImageFile(Path("deep.png")).depth, SampleDepth::k16);
  EXPECT_EQ(ReadImageFile(Path("deep.png")).As<std::uint16_t>()[2], 65535);
  const RgbaImage f = ReadImageFile(Path("float.exr"));
  EXPECT_EQ(f.depth, SampleDepth::k32);
  EXPECT_EQ(f.As<float>()[1], -0.5f);  // out-of-range float values pass unchanged
  // There is no half-float depth on the reading side here: half files are widened to 32-bit float.
  EXPECT_EQ(ReadImageFile(Path("half.exr")).depth, SampleDepth::k32);
}

TEST_F(ImageFiles, ExtraChannelsAreNotTakenForAlpha) {
  const auto write = [&](const char* name, std::vector<std::string> channels) {
    OIIO::ImageSpec imageSpec(1, 1, static_cast<int>(channels.size()), OIIO::TypeDesc::FLOAT);
    imageSpec.channelnames = channels;
    // Cleared first because a spec with four or more channels may take the fourth as alpha by
    // default; only a channel really named A sets it again.
    imageSpec.alpha_channel = -1;
    for (std::size_t c = 0; c < channels.size(); ++c)
      if (channels[c] == "A") imageSpec.alpha_channel = static_cast<int>(c);
    const std::vector<float> values = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
    auto out = OIIO::ImageOutput::create(Path(name));
    ASSERT_TRUE(out->open(Path(name), imageSpec));
    ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, values.data()));
    ASSERT_TRUE(out->close());
  };
  write("rgbz.exr", {"R", "G", "B", "Z", "W"});
  write("rgbaz.exr", {"R", "G", "B", "A", "Z"});
  // The fourth channel holds 0.4 in both files. As Z it must not become alpha, so the pixel is
  // opaque at 1.0; as A it is kept.
  EXPECT_EQ(ReadImageFile(Path("rgbz.exr")).As<float>()[3], 1.0f);
  EXPECT_EQ(ReadImageFile(Path("rgbaz.exr")).As<float>()[3], 0.4f);
}

TEST_F(ImageFiles, UnreadableInputsAreNamed) {
  std::ofstream(Path("junk.png")) << "not an image";
  // Both a missing file and one with unusable contents must throw CliError with the full path in
  // its message; FAIL is reached only when nothing was thrown.
  for (const char* name : {"missing.png", "junk.png"}) try {
      ReadImageFile(Path(name));
      FAIL() << name;
    } catch (const CliError& e) {
      EXPECT_THAT(e.what(), HasSubstr(Path(name)));
    }
}

TEST_F(ImageFiles, WritesRoundTripAndLeaveNoTemporaryFile) {
  for (SampleDepth depth : {SampleDepth::k8, SampleDepth::k16, SampleDepth::k32}) {
    RgbaImage image(3, 2, depth);
    // Gives neighbouring bytes different values, alpha included, so swapped channels or colour
    // altered by alpha would show up in the comparison.
    for (std::size_t i = 0; i < image.samples.size(); ++i)
      image.samples[i] = std::byte(i * 7 % 251);
    // Floats get real values in place of the byte pattern: 24 samples from -0.5 to 2.375 in steps
    // of 0.125. These are exact in binary and pass both ends of 0 to 1, so a clamp on writing or
    // reading would be noticed.
    if (depth == SampleDepth::k32)
      for (std::size_t i = 0; i < image.SampleCount(); ++i)
        image.As<float>()[i] = i * 0.125f - 0.5f;
    const std::string path = Path(depth == SampleDepth::k32 ? "out.exr" : "out.tif");
    WriteImageFile(path, image);
    const RgbaImage back = ReadImageFile(path);
    EXPECT_EQ(back.depth, depth);
    EXPECT_EQ(back.samples, image.samples);
    // Removing the output lets the emptiness check after the loop see nothing but leftovers of the
    // writer.
    fs::remove(path);
  }
  EXPECT_TRUE(fs::is_empty(dir_));
  // The parent folder does not exist. The write must throw without creating it and without leaving
  // a temporary file in the folder above.
  EXPECT_THROW(WriteImageFile(Path("no/such/dir/out.png"), RgbaImage(1, 1, SampleDepth::k8)),
               CliError);
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST(HostLayout, ChannelOrderAndSixteenBitScale) {
  RgbaImage image(2, 1, SampleDepth::k16);
  const std::uint16_t rgba[] = {65535, 32768, 0, 1, 16384, 2, 65534, 65535};
  std::copy(std::begin(rgba), std::end(rgba), image.As<std::uint16_t>());
  // Samples are scaled by 32768/65535 and rounded to nearest: 32768 becomes 16384, 1 becomes
  // 0.50001 and so 1, and 65534 becomes 32767.49999 and so 32767. Alpha moves from last place to
  // first.
  const HostPixels host = ToHostLayout(image, SampleDepth::k16);
  EXPECT_EQ(host.RowBytes(), 16u);
  const auto* argb = reinterpret_cast<const std::uint16_t*>(host.pixels.data());
  // The host's 16-bit full scale is 32768.
  const std::uint16_t expected[] = {1, 32768, 16384, 0, 32768, 8192, 1, 32767};
  EXPECT_EQ(std::vector<std::uint16_t>(argb, argb + 8),
            std::vector<std::uint16_t>(std::begin(expected), std::end(expected)));
  // The host's scale has about half as many steps, so values in between cannot all return
  // unchanged. Only full scale and zero are required to be exact.
  const RgbaImage back = FromHostLayout(host);
  EXPECT_EQ(back.As<std::uint16_t>()[0], 65535);
  EXPECT_EQ(back.As<std::uint16_t>()[2], 0);
  EXPECT_EQ(back.As<std::uint16_t>()[7], 65535);
}

TEST(HostLayout, EightBitMovesExactlyAndOtherDepthsGoThroughFractions) {
  RgbaImage image(1, 1, SampleDepth::k8);
  const std::uint8_t rgba[] = {255, 128, 0, 64};
  std::copy(std::begin(rgba), std::end(rgba), image.As<std::uint8_t>());
  const HostPixels eight = ToHostLayout(image, SampleDepth::k8);
  const std::uint8_t argb[] = {64, 255, 128, 0};
  // Equal depths only reorder the bytes, RGBA 255, 128, 0, 64 to ARGB 64, 255, 128, 0, so the way
  // back is exact as well.
  EXPECT_EQ(std::memcmp(eight.pixels.data(), argb, 4), 0);
  EXPECT_EQ(FromHostLayout(eight).samples, image.samples);

  const HostPixels wide = ToHostLayout(image, SampleDepth::k32);
  const auto* f = reinterpret_cast<const float*>(wide.pixels.data());
  // Index 1 is red, since alpha comes first.
  EXPECT_FLOAT_EQ(f[1], 1.0f);
  EXPECT_FLOAT_EQ(f[2], 128 / 255.0f);
  // Going back from fractions to 8 bits must restore the original bytes, so 128/255 has to come
  // out as 128 again.
  EXPECT_EQ(ConvertDepth(FromHostLayout(wide), SampleDepth::k8).samples, image.samples);
}

}  // namespace
}  // namespace kelvane::cli
