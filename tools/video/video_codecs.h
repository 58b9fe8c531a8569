// The codecs kelvane writes video with: one table of names, encoders, settings and the
// sample depth each holds, and the default codec of each container by file extension.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvane::cli::video {

struct VideoCodec {
  std::string_view name;                                                // as --codec takes it
  std::string_view label;                                               // for messages
  std::string_view encoder;                                             // FFmpeg's encoder name
  std::vector<std::pair<std::string_view, std::string_view>> settings;  // encoder options
  int bits;                            // most bits per sample it is written at
  std::string_view pixelFormat8;       // for 8-bit sources
  std::string_view pixelFormatDeep;    // for deeper sources
  std::string_view pixelFormatAlpha8;  // with alpha; empty when the codec holds none
  std::string_view pixelFormatAlphaDeep;
  bool lossless;
};

const std::vector<VideoCodec>& VideoCodecs();

// The codec --codec names, or the default for the output's extension when `asked` is empty.
// Throws CliError naming the choices.
const VideoCodec& ChooseVideoCodec(std::string_view asked, const std::string& outputPath);

// FFmpeg's name of the pixel format the codec writes for a source of `sourceBits`, with alpha
// when the source has it and the codec holds it.
std::string PixelFormatFor(const VideoCodec& codec, int sourceBits, bool sourceAlpha);

// Bits per sample of the pixel format it writes for a source of `sourceBits`.
int WrittenBits(const VideoCodec& codec, int sourceBits);

}  // namespace kelvane::cli::video
