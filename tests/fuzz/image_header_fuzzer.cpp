// Image files through the tool's reader: the first byte picks the file's format (by its name's
// extension), the rest is the file. Any file is refused with CliError or read; nothing else.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/cli_error.h"
#include "tools/file_frame.h"
#include "tools/image_files.h"

using namespace kelvane::cli;

namespace {

constexpr const char* kExtensions[] = {".png", ".tif", ".exr", ".jpg", ".dpx", ".tga", ".bmp"};
// Small limits keep each run quick; the reader's checks are the same at any size.
constexpr std::uint64_t kMaxPixels = 1 << 20;

std::string Scratch(const char* extension) {
  return (std::filesystem::temp_directory_path() /
          ("kelvane_image_fuzzer_" + std::to_string(::getpid()) + extension))
      .string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const char* extension = kExtensions[data[0] % std::size(kExtensions)];
  const std::string path = Scratch(extension);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data) + 1, static_cast<std::streamsize>(size - 1));
  try {
    const FileFrame header = ReadFileHeader(path, kMaxPixels);
    const FileFrame frame = ReadFileFrame(path, {kMaxPixels, data[0] & 0x80 ? "1" : ""});
    if (frame.Width() != header.Width() || frame.Height() != header.Height()) std::abort();
    ReadImageFile(path, kMaxPixels);
  } catch (const CliError&) {
  }
  std::filesystem::remove(path);
  return 0;
}
