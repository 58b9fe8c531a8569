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

}  // namespace

void CheckHeaderPromises(const std::string& path) {
  std::array<unsigned char, 36> head{};
  std::ifstream file(path, std::ios::binary);
  if (!file.read(reinterpret_cast<char*>(head.data()), head.size())) return;  // the reader says
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return;
  const auto fileBytes = static_cast<std::uint64_t>(info.st_size);
  const std::string magic(head.begin(), head.begin() + 4);
  if (magic == "SDPX" || magic == "XPDS") CheckDpx(path, head, fileBytes);
}

}  // namespace kelvane::cli
