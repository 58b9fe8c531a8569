// PNG files with libdeflate for the pixel stream, several times faster than the zlib stream of
// the library writer at the same level: rows SUB-filtered, one deflate stream, and the other
// chunks (colour space, resolution, text) exactly as the library writes them for the image's
// description.
#pragma once

#include <OpenImageIO/imageio.h>

#include <vector>

namespace kelvane::cli {

// Encodes 8- or 16-bit pixels of 1 to 4 channels (grey, grey and alpha, RGB, RGBA), rows
// packed, at deflate `level` 0 (stored) to 9. False, with `bytes` untouched, for any other
// layout: the library's writer then writes the file.
bool EncodePng(const OIIO::ImageSpec& imageSpec, const void* pixels, int level,
               std::vector<unsigned char>& bytes);

}  // namespace kelvane::cli
