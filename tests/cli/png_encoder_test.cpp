// Our PNG encoder against the library's own PNG writer: the same pixels and metadata read back,
// by OpenImageIO and by ffmpeg, for every channel count, both depths and odd sizes.
#include <gtest/gtest.h>

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/cli/grainy_pixels.h"
#include "tools/png_encoder.h"

namespace kelvane::cli {
namespace {

// What the library's reader makes of a PNG: the layout it reports, metadata included, and the
// samples in the file's own type.
struct ReadBack {
  OIIO::ImageSpec layout;
  std::vector<unsigned char> pixels;
};

// Decodes from memory; "in.png" is just a name, since the proxy supplies the bytes. A PNG that
// can't be opened records a failure and returns no pixels, so the caller's comparison fails as
// well.
ReadBack Read(const std::vector<unsigned char>& file) {
  OIIO::Filesystem::IOMemReader memory(file.data(), file.size());
  auto in = OIIO::ImageInput::create("png");
  ReadBack back;
  OIIO::ImageSpec config;
  // Without this the reader multiplies colour by alpha, and images with 2 or 4 channels would no
  // longer match their source.
  config.attribute("oiio:UnassociatedAlpha", 1);  // straight alpha, as stored
  if (!in || !in->set_ioproxy(&memory) || !in->open("in.png", back.layout, config)) {
    ADD_FAILURE() << "cannot read the PNG back: " << OIIO::geterror();
    return back;
  }
  back.pixels.resize(back.layout.image_bytes());
  EXPECT_TRUE(
      in->read_image(0, 0, 0, back.layout.nchannels, back.layout.format, back.pixels.data()));
  return back;
}

// The reference file, made from the same layout and pixels by OpenImageIO's writer. The proxy has
// to be set before open, or the writer would create out.png on disk.
std::vector<unsigned char> LibraryPng(const OIIO::ImageSpec& layout, const void* pixels) {
  auto out = OIIO::ImageOutput::create("png");
  OIIO::Filesystem::IOVecOutput memory;
  out->set_ioproxy(&memory);
  EXPECT_TRUE(out->open("out.png", layout));
  EXPECT_TRUE(out->write_image(layout.format, pixels));
  // Closing writes the end of the PNG, so the buffer is complete only after it.
  out->close();
  return memory.buffer();
}

// The attributes give the metadata comparison something to find: colour space, resolution with its
// unit, and a text. The alpha attribute tells the writer that the pixels are already straight.
OIIO::ImageSpec LayoutOf(int width, int height, int channels, OIIO::TypeDesc format) {
  OIIO::ImageSpec layout(width, height, channels, format);
  layout.attribute("oiio:UnassociatedAlpha", 1);
  layout.attribute("oiio:ColorSpace", "sRGB");
  layout.attribute("XResolution", 300.0f);
  layout.attribute("YResolution", 300.0f);
  layout.attribute("ResolutionUnit", "in");
  layout.attribute("ImageDescription", "graded");
  return layout;
}

TEST(PngEncoder, ReadsBackAsTheLibrarysOwnPng) {
  // Channel counts 1 to 4 appear at both depths. The 1x1 image has no neighbour to the left or
  // above for a row filter to predict from.
  for (const auto& [width, height, channels, format] :
       std::vector<std::tuple<int, int, int, OIIO::TypeDesc>>{
           {1, 1, 1, OIIO::TypeDesc::UINT8},
           {37, 5, 2, OIIO::TypeDesc::UINT8},
           {64, 9, 3, OIIO::TypeDesc::UINT8},
           {33, 17, 4, OIIO::TypeDesc::UINT8},
           {5, 3, 1, OIIO::TypeDesc::UINT16},
           {19, 7, 2, OIIO::TypeDesc::UINT16},
           {41, 6, 3, OIIO::TypeDesc::UINT16},
           {23, 11, 4, OIIO::TypeDesc::UINT16}}) {
    SCOPED_TRACE(::testing::Message()
                 << width << "x" << height << " " << channels << " " << format.c_str());
    const OIIO::ImageSpec layout = LayoutOf(width, height, channels, format);
    const std::vector<unsigned char> pixels = GrainyPixels(layout);
    // Level 0 stores the data without compressing it; the others must give the same pixels at any
    // effort.
    for (int level : {0, 1, 3, 9}) {
      std::vector<unsigned char> ours;
      ASSERT_TRUE(EncodePng(layout, pixels.data(), level, ours));
      const ReadBack mine = Read(ours);
      const ReadBack theirs = Read(LibraryPng(layout, pixels.data()));
      // The pixels are held against the source, not against the library's file, so a fault common
      // to both can't hide.
      EXPECT_EQ(mine.pixels, pixels);
      EXPECT_EQ(mine.layout.nchannels, channels);
      EXPECT_EQ(mine.layout.format, format);
      // The metadata is compared between the two files as read back, because the reader adds
      // attributes of its own that the source layout lacks.
      EXPECT_EQ(mine.layout.serialize(OIIO::ImageSpec::SerialText),
                theirs.layout.serialize(OIIO::ImageSpec::SerialText));
    }
  }
}

TEST(PngEncoder, FfmpegDecodesTheSamePixels) {
  // The shell's lookup returns nonzero when ffmpeg isn't installed, and then the test is skipped,
  // not failed.
  if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg";
  const OIIO::ImageSpec layout = LayoutOf(301, 47, 3, OIIO::TypeDesc::UINT16);
  const std::vector<unsigned char> pixels = GrainyPixels(layout);
  std::vector<unsigned char> ours;
  ASSERT_TRUE(EncodePng(layout, pixels.data(), 3, ours));
  const std::string png = ::testing::TempDir() + "kelvane_png_encoder.png";
  const std::string raw = ::testing::TempDir() + "kelvane_png_encoder.raw";
  // The stream is a temporary, closed at the end of this statement, so ffmpeg finds the whole file
  // on disk.
  std::ofstream(png, std::ios::binary)
      .write(reinterpret_cast<const char*>(ours.data()), static_cast<std::streamsize>(ours.size()));
  // The -y lets ffmpeg overwrite a raw file left by an earlier run without asking. Raw video has
  // no header, so the output should be exactly 301 * 47 * 3 * 2 = 84882 bytes.
  ASSERT_EQ(std::system(("ffmpeg -loglevel error -y -i '" + png +
                         "' -f rawvideo -pix_fmt rgb48le '" + raw + "'")
                            .c_str()),
            0);
  std::ifstream in(raw, std::ios::binary);
  const std::vector<unsigned char> decoded((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(decoded, pixels);  // ffmpeg's little-endian samples, as ours are in memory
  std::remove(png.c_str());
  std::remove(raw.c_str());
}

// A refusal is a plain false with the output vector untouched, which leaves the caller free to use
// the library's writer instead.
TEST(PngEncoder, LeavesWhatItCannotEncodeToTheLibrary) {
  // The single byte is a marker: if it is still there after both calls, neither wrote anything
  // before refusing.
  std::vector<unsigned char> bytes{42};
  const OIIO::ImageSpec floats = LayoutOf(4, 4, 3, OIIO::TypeDesc::FLOAT);
  const OIIO::ImageSpec five = LayoutOf(4, 4, 5, OIIO::TypeDesc::UINT8);
  // 320 bytes, enough for either layout: the float image takes 4 * 4 * 3 * 4 = 192 and the
  // five-channel one 80.
  const std::vector<unsigned char> pixels(4 * 4 * 5 * 4);
  EXPECT_FALSE(EncodePng(floats, pixels.data(), 3, bytes));
  EXPECT_FALSE(EncodePng(five, pixels.data(), 3, bytes));
  EXPECT_EQ(bytes, std::vector<unsigned char>{42});
}

}  // namespace
}  // namespace kelvane::cli
