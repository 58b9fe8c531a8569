// 8- and 16-bit TIFF files whose strips are deflated by libdeflate on several threads, several
// times faster than the library writer's zlib one row at a time. The directory is the one the
// library writes for the image's description (tags, Exif, ICC profile, date), with only the
// image's height and the strips put in.
#pragma once

#include <OpenImageIO/imageio.h>

#include "tools/file_output.h"

namespace kelvane::cli {

// Encodes 8- or 16-bit unsigned pixels, channels interleaved and rows packed, as the layout's
// "compression" asks ("zip", "zip:1" to "zip:9", "none"; zip's level is 6 when not given),
// its strips compressed on up to `threads` threads, into `file`. False for anything else
// (before anything is written) and when a write fails (file.Error() then says why): the
// library's writer may then write the file afresh.
bool EncodeTiff(const OIIO::ImageSpec& imageSpec, const void* pixels, int threads,
                FileOutput& file);

}  // namespace kelvane::cli
