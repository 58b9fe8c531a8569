#include "tools/header_promises.h"

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <fstream>

#include <fmt/format.h>

#include "tools/cli_error.h"

namespace kelvane::cli {
namespace {

std::uint32_t Word(const std::array<unsigned char, 36>& head, std::size_t at, bool bigEndian) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value |= static_cast<std::uint32_t>(head[at + i]) << (bigEndian ? 8 * (3 - i) : 8 * i);
  return value;
}

// The DPX file header: magic, offset of the image data, version, file size, then the sizes of
// the generic, industry and user headers.
void CheckDpx(const std::string& path, const std::array<unsigned char, 36>& head,
              std::uint64_t fileBytes) {
  const bool bigEndian = head[0] == 'S';
  const struct {
    const char* field;
    std::size_t at;
  } fields[] = {{"image data offset", 4}, {"user data size", 32}};
  for (const auto& f : fields) {
    const std::uint32_t value = Word(head, f.at, bigEndian);
    if (value > fileBytes)
      throw CliError(fmt::format(
          "cannot read image {}: the DPX header's {} is {} bytes, and the file holds {}", path,
          f.field, value, fileBytes));
  }
}

// The BMP info header: run-length compression is defined for 8 (RLE8) and 4 (RLE4) bits per
// pixel only; OpenImageIO decodes it while it opens the file, before any size is checked.
void CheckBmp(const std::string& path, const std::array<unsigned char, 36>& head,
              std::uint64_t maxPixels) {
  const auto half = [&](std::size_t at) { return head[at] | head[at + 1] << 8; };
  const std::uint32_t width = Word(head, 18, false);
  const std::uint32_t height = Word(head, 22, false);
  const int bits = half(28);
  const std::uint32_t compression = Word(head, 30, false);
  const std::uint64_t rows = height > 0x7fffffffu ? 0x100000000ull - height : height;
  const std::uint64_t pixels = static_cast<std::uint64_t>(width) * rows;
  if (pixels > maxPixels)
    throw CliError(fmt::format(
        "image {} is {}x{}, {} pixels, over the limit of {}; raise it with --max-pixels", path,
        width, rows, pixels, maxPixels));
  if ((compression == 1 && bits != 8) || (compression == 2 && bits != 4))
    throw CliError(fmt::format(
        "cannot read image {}: the BMP header's run-length compression does not fit {} bits "
        "per pixel",
        path, bits));
}

}  // namespace

void CheckHeaderPromises(const std::string& path, std::uint64_t maxPixels) {
  std::array<unsigned char, 36> head{};
  std::ifstream file(path, std::ios::binary);
  if (!file.read(reinterpret_cast<char*>(head.data()), head.size())) return;  // the reader says
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return;
  const auto fileBytes = static_cast<std::uint64_t>(info.st_size);
  const std::string magic(head.begin(), head.begin() + 4);
  if (magic == "SDPX" || magic == "XPDS") CheckDpx(path, head, fileBytes);
  if (magic.starts_with("BM") && Word(head, 14, false) >= 40) CheckBmp(path, head, maxPixels);
}

}  // namespace kelvane::cli
