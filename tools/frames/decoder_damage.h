// Damage that only the decoding library sees. OpenImageIO decodes zip TIFF strips itself and
// keeps libjpeg's warnings to itself, filling in what it could not decode, so TIFF and JPEG
// files are also decoded whole through libtiff and libjpeg, whose every error and warning
// about the data counts.
#pragma once

#include <optional>
#include <string>

namespace kelvane::cli {

// The first report of damage in the image `directory` (from 0) of a TIFF file, "" when it
// decodes cleanly.
std::string TiffDamage(const std::string& path, int directory);

// Where a TIFF or PNG image's pixels go when they are decoded straight: `bits` 8 or 16 per sample,
// interleaved, as OpenImageIO's reader returns them in the file's own type.
struct PlainFrame {
  int width = 0, height = 0, channels = 0, bits = 0;
  void* pixels = nullptr;  // width * height * channels samples
};

// The damage check and the decode in one pass: the pixels decoded into `frame` with what
// TiffDamage would say ("" when clean); nullopt, with nothing decoded, when the image is not
// laid out as plain strips of those samples (the caller then reads it and checks it apart).
std::optional<std::string> TiffDecodeChecked(const std::string& path, int directory,
                                             const PlainFrame& frame);

// A plain PNG (8 or 16 bits, grey, RGB or with alpha, not interlaced, no transparency chunk)
// decoded into `frame` in one pass, "" when done; nullopt, for the library's reader, when the
// file is laid out otherwise or anything in it is amiss (that reader then reports it).
std::optional<std::string> PngDecodeChecked(const std::string& path, const PlainFrame& frame);

// The first report of damage in a JPEG file ("Corrupt JPEG data: ..."), "" when it decodes
// cleanly.
std::string JpegDamage(const std::string& path);

}  // namespace kelvane::cli
