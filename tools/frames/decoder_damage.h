// Damage that only the decoding library sees. OpenImageIO decodes zip TIFF strips itself and
// keeps libjpeg's warnings to itself, filling in what it could not decode, so TIFF and JPEG
// files are also decoded whole through libtiff and libjpeg, whose every error and warning
// about the data counts.
#pragma once

#include <string>

namespace kelvane::cli {

// The first report of damage in the image `directory` (from 0) of a TIFF file, "" when it
// decodes cleanly.
std::string TiffDamage(const std::string& path, int directory);

// The first report of damage in a JPEG file ("Corrupt JPEG data: ..."), "" when it decodes
// cleanly.
std::string JpegDamage(const std::string& path);

}  // namespace kelvane::cli
