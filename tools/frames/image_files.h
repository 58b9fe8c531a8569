// Reading and writing image files through OpenImageIO.
#pragma once

#include <cstdint>
#include <string>

#include "tools/image_buffer.h"
#include "tools/read_limits.h"

namespace kelvane::cli {

// Reads the image of a file (the part `limits` chooses of one that holds several). RGB gets
// opaque alpha, grey becomes RGB, alpha is kept; the depth follows the file: 8-bit files stay
// 8-bit, 16-bit (and 10/12-bit) become 16, half and float become 32. A truncated or damaged
// file (any damage the decoder reports), a FIFO, device or folder, or one larger than the
// limits or the memory available, is refused. Throws CliError naming the path.
RgbaImage ReadImageFile(const std::string& path, const ReadLimits& limits = {});

// Writes at the image's depth where the format can hold it (the format picks the nearest
// otherwise). The file appears complete or not at all (tools/whole_file.h); a symlink at the
// path is written through. Throws CliError naming the path and the cause.
void WriteImageFile(const std::string& path, const RgbaImage& image);

}  // namespace kelvane::cli
