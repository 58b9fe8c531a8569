// A frame as its file holds it: every channel the file has, at the file's sample type, with
// the file's metadata (colour space, ICC profile, chromaticities, ...), so that a render can
// write back the same shape. Read and written by image_files.cpp.
#pragma once

#include <OpenImageIO/imageio.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/read_limits.h"

namespace kelvane::cli {

// What the tool holds samples as: files of other types are read into the nearest of these.
enum class SampleType { UInt8, UInt16, Half, Float };

std::size_t BytesPerSample(SampleType type);
OIIO::TypeDesc TypeDescOf(SampleType type);
// oiiotool's spellings: "uint8", "uint16", "half", "float". Throws CliError for others.
SampleType ParseSampleType(const std::string& text);

struct FileFrame {
  OIIO::ImageSpec imageSpec;  // size, channel count and names, metadata; format as `type`
  SampleType type = SampleType::UInt8;
  std::vector<std::byte> pixels;  // imageSpec.nchannels interleaved samples per pixel, rows packed

  int Width() const { return imageSpec.width; }
  int Height() const { return imageSpec.height; }
  int Channels() const { return imageSpec.nchannels; }
  // Two channels named R and G are colour, not grey and alpha.
  bool RedGreen() const;
  bool Grey() const { return imageSpec.nchannels < 3 && !RedGreen(); }
  // The alpha channel's index, or -1: a channel the file names alpha, else a plain fourth
  // (or, for grey, a second) channel.
  int AlphaChannel() const;
  std::size_t PixelBytes() const {
    return BytesPerSample(type) * static_cast<std::size_t>(Channels());
  }
  std::size_t RowBytes() const { return PixelBytes() * static_cast<std::size_t>(Width()); }
  std::byte* Row(int y) { return pixels.data() + RowBytes() * static_cast<std::size_t>(y); }
  const std::byte* Row(int y) const {
    return pixels.data() + RowBytes() * static_cast<std::size_t>(y);
  }
};

// The header only: size, channels, type (pixels empty). Throws CliError naming the path.
FileFrame ReadFileHeader(const std::string& path, const ReadLimits& limits);
// The image of a file, as ReadImageFile reads it. Throws CliError naming the path.
FileFrame ReadFileFrame(const std::string& path, const ReadLimits& limits);

// How a frame is compressed, as the command's plan checked it for the output's format.
// Empty: the format's fast default (PNG level 1 with the SUB row filter, EXR and TIFF zip at
// level 1).
struct WriteSettings {
  std::optional<int> pngLevel;  // PNG's zlib level, 0 (stored) to 9
  std::string compression;      // other formats: OpenImageIO's spelling, "zip:6", "piz", ...
  int threads = 1;              // threads that may compress parts of one frame at once
};

// A frame with another sample type: every channel converted (integers rounded and clamped).
FileFrame ConvertFrame(const FileFrame& frame, SampleType type);

// Writes the frame with its channels, type and metadata where the format can hold them.
// The file appears whole or not at all. Throws CliError naming the path.
void WriteFileFrame(const std::string& path, const FileFrame& frame, const WriteSettings& settings);

}  // namespace kelvane::cli
