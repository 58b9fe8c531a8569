// 8- and 16-bit TIFF files whose strips are deflated by libdeflate on several threads, several
// times faster than the library writer's zlib one row at a time. The directory is the one the
// library writes for the image's description (tags, Exif, ICC profile, date), with only the
// image's height and the strips put in.
#pragma once

#include <OpenImageIO/imageio.h>

#include <vector>

namespace kelvane::cli {

// Encodes 8- or 16-bit unsigned pixels, channels interleaved and rows packed, as the spec's
// "compression" asks ("zip", "zip:1" to "zip:9", "none"; zip's level is 6 when not given),
// its strips compressed on up to `threads` threads. False, with `bytes` untouched, for
// anything else: the library's writer then writes the file.
bool EncodeTiff(const OIIO::ImageSpec& imageSpec, const void* pixels, int threads,
                std::vector<unsigned char>& bytes);

}  // namespace kelvane::cli
