// TIFF frames decoded in one pass with the damage check hold the samples OpenImageIO's own
// reader gives, whatever the layout: depth, channels, codec, predictor, strips of any height.
#include <gtest/gtest.h>
#include <unistd.h>

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/library_pixels.h"
#include "tools/file_frame.h"
#include "tools/image_files.h"
#include "tools/read_limits.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

// One file to write and read back. A zero in either of the last two fields leaves that attribute
// unset.
struct Layout {
  OIIO::TypeDesc type;
  int channels;
  const char* compression;
  int rowsPerStrip;  // 0: the writer's choice
  int predictor;     // 0: the writer's choice
};

TEST(TiffRead, OnePassDecodeGivesTheLibrarysSamples) {
  // The process id in the name keeps runs going at the same time out of each other's files.
  const fs::path dir =
      fs::temp_directory_path() / ("kelvane_tiff_read_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const Layout layouts[] = {
      {OIIO::TypeDesc::UINT16, 3, "zip", 0, 0}, {OIIO::TypeDesc::UINT16, 4, "lzw", 7, 2},
      {OIIO::TypeDesc::UINT8, 3, "zip", 16, 2}, {OIIO::TypeDesc::UINT8, 4, "none", 5, 0},
      {OIIO::TypeDesc::UINT16, 1, "zip", 3, 1}, {OIIO::TypeDesc::UINT8, 2, "zip", 0, 0},
      {OIIO::TypeDesc::UINT16, 5, "zip", 9, 2}, {OIIO::TypeDesc::UINT8, 3, "packbits", 4, 0},
      {OIIO::TypeDesc::FLOAT, 3, "zip", 8, 3},
  };
  // With 29 rows, strips of 7 give four full strips and a last one of a single row; strips of 16
  // leave 13.
  constexpr int kWidth = 37, kHeight = 29;  // strips that do not divide the height
  int n = 0;
  for (const Layout& layout : layouts) {
    std::string name = "f";
    name += std::to_string(n++);
    const std::string path = (dir / (name + ".tif")).string();
    OIIO::ImageSpec imageSpec(kWidth, kHeight, layout.channels, layout.type);
    imageSpec.attribute("compression", layout.compression);
    // Samples are random, so colours may exceed their alpha, which only unassociated alpha allows.
    imageSpec.attribute("oiio:UnassociatedAlpha", 1);
    if (layout.rowsPerStrip > 0) imageSpec.attribute("tiff:RowsPerStrip", layout.rowsPerStrip);
    if (layout.predictor > 0) imageSpec.attribute("tiff:Predictor", layout.predictor);
    std::vector<unsigned char> data(imageSpec.image_bytes());
    // n is already incremented, so the first file uses seed 12346. Each layout gets its own
    // repeatable bytes.
    std::uint32_t state = 12345u + n;
    // The top byte is taken because the low bits of such a generator repeat quickly; the lowest
    // one merely alternates.
    for (unsigned char& b : data)
      b = static_cast<unsigned char>((state = state * 1664525u + 1013904223u) >> 24);
    // On a little-endian machine this is the sign and upper exponent byte, so values run from 0.5
    // to just under 2, never infinity or NaN.
    if (layout.type == OIIO::TypeDesc::FLOAT)  // finite values
      for (std::size_t i = 0; i < data.size(); i += 4) data[i + 3] = 0x3f;
    auto out = OIIO::ImageOutput::create(path);
    ASSERT_TRUE(out && out->open(path, imageSpec));
    ASSERT_TRUE(out->write_image(layout.type, data.data()));
    ASSERT_TRUE(out->close());

    const std::vector<unsigned char> expected = LibraryPixels(path);
    ASSERT_EQ(expected.size(), data.size()) << path;
    const FileFrame frame = ReadFileFrame(path, ReadLimits{});
    // Equal sizes are asserted first, as memcmp below reads expected.size() bytes from both
    // buffers.
    ASSERT_EQ(frame.pixels.size(), expected.size()) << path;
    EXPECT_EQ(std::memcmp(frame.pixels.data(), expected.data(), expected.size()), 0)
        << layout.compression << ", " << layout.channels << " channels, " << layout.type;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kelvane::cli
