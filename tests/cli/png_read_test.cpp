// PNG frames decoded in one pass by libdeflate hold the samples OpenImageIO's own reader gives,
// for every filter, depth and channel count; a file with anything amiss still fails as the
// library's reader has it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/cli/library_pixels.h"
#include "tools/cli_error.h"
#include "tools/file_frame.h"
#include "tools/image_files.h"
#include "tools/read_limits.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

// libpng's filter choices as the writer takes them.
constexpr int kNone = 0x08, kSub = 0x10, kUp = 0x20, kAverage = 0x40, kPaeth = 0x80;
constexpr int kEveryFilter = kNone | kSub | kUp | kAverage | kPaeth;

struct Layout {
  OIIO::TypeDesc type;
  int channels;
  int filters;
};

// Smooth ramps with noise, so that every filter wins some rows when the writer may choose.
std::string WritePng(const fs::path& dir, int n, const Layout& layout) {
  constexpr int kWidth = 37, kHeight = 29;
  std::string name = "f";
  name += std::to_string(n);
  name += ".png";
  const std::string path = (dir / name).string();
  OIIO::ImageSpec imageSpec(kWidth, kHeight, layout.channels, layout.type);
  imageSpec.attribute("png:filter", layout.filters);
  imageSpec.attribute("oiio:UnassociatedAlpha", 1);
  std::vector<unsigned char> data(imageSpec.image_bytes());
  std::uint32_t state = 2024u + n;
  for (std::size_t i = 0; i < data.size(); ++i) {
    state = state * 1664525u + 1013904223u;
    data[i] = static_cast<unsigned char>(i / 7 % 200 + (state >> 29));
  }
  auto out = OIIO::ImageOutput::create(path);
  EXPECT_TRUE(out && out->open(path, imageSpec));
  EXPECT_TRUE(out->write_image(layout.type, data.data()));
  EXPECT_TRUE(out->close());
  return path;
}

TEST(PngRead, OnePassDecodeGivesTheLibrarysSamples) {
  const fs::path dir =
      fs::temp_directory_path() / ("kelvane_png_read_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const Layout layouts[] = {
      {OIIO::TypeDesc::UINT8, 3, kNone},        {OIIO::TypeDesc::UINT8, 3, kSub},
      {OIIO::TypeDesc::UINT8, 4, kUp},          {OIIO::TypeDesc::UINT8, 4, kAverage},
      {OIIO::TypeDesc::UINT8, 3, kPaeth},       {OIIO::TypeDesc::UINT8, 1, kEveryFilter},
      {OIIO::TypeDesc::UINT8, 2, kEveryFilter}, {OIIO::TypeDesc::UINT16, 3, kEveryFilter},
      {OIIO::TypeDesc::UINT16, 4, kPaeth},      {OIIO::TypeDesc::UINT16, 1, kAverage},
      {OIIO::TypeDesc::UINT16, 2, kSub},
  };
  int n = 0;
  for (const Layout& layout : layouts) {
    const std::string path = WritePng(dir, n++, layout);
    const std::vector<unsigned char> expected = LibraryPixels(path);
    ASSERT_FALSE(expected.empty()) << path;
    const FileFrame frame = ReadFileFrame(path, ReadLimits{});
    ASSERT_EQ(frame.pixels.size(), expected.size()) << path;
    EXPECT_EQ(std::memcmp(frame.pixels.data(), expected.data(), expected.size()), 0)
        << path << ": " << layout.channels << " channels, filters " << layout.filters;
  }
  fs::remove_all(dir);
}

// A damaged pixel stream (its checksum no longer matches) or a cut-off file is not taken by
// the one-pass decode: the library's reader still refuses it.
TEST(PngRead, DamagedFilesAreStillRefused) {
  const fs::path dir =
      fs::temp_directory_path() / ("kelvane_png_damage_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = WritePng(dir, 0, {OIIO::TypeDesc::UINT8, 3, kSub});
  std::vector<char> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  constexpr std::string_view kIdat = "IDAT";
  const auto idat = std::search(bytes.begin(), bytes.end(), kIdat.begin(), kIdat.end());
  ASSERT_NE(idat, bytes.end());
  struct Case {
    const char* name;
    std::vector<char> file;
  };
  std::vector<char> flipped = bytes;
  flipped[idat - bytes.begin() + 40] ^= 0x5a;
  const std::vector<char> cut(bytes.begin(), bytes.begin() + (idat - bytes.begin()) + 60);
  for (const Case& c : {Case{"flipped", flipped}, Case{"cut", cut}}) {
    const std::string damaged = (dir / (std::string(c.name) + ".png")).string();
    std::ofstream(damaged, std::ios::binary).write(c.file.data(), c.file.size());
    EXPECT_THROW(ReadFileFrame(damaged, ReadLimits{}), CliError) << c.name;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kelvane::cli
