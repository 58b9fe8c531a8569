// Reading and writing image files through OpenImageIO.
#pragma once

#include <cstdint>
#include <string>

#include "tools/image_buffer.h"

namespace kelvane::cli {

// Reads the first image of a file. RGB gets opaque alpha, grey becomes RGB, alpha is kept;
// the depth follows the file: 8-bit files stay 8-bit, 16-bit (and 10/12-bit) become 16,
// half and float become 32. A truncated or damaged file, or one larger than `maxPixels`, is
// refused. Throws CliError naming the path.
constexpr std::uint64_t kDefaultMaxPixels = 1'000'000'000;
RgbaImage ReadImageFile(const std::string& path, std::uint64_t maxPixels = kDefaultMaxPixels);

// Writes at the image's depth where the format can hold it (the format picks the nearest
// otherwise). The file appears complete or not at all (tools/whole_file.h); a symlink at the
// path is written through. Throws CliError naming the path and the cause.
void WriteImageFile(const std::string& path, const RgbaImage& image);

}  // namespace kelvane::cli
