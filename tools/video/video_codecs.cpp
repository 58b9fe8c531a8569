/*
 * Chooses a codec and the sample format it writes. ChooseVideoCodec finds a table entry by name
 * or, with no name given, by the output's extension; PixelFormatFor and WrittenBits then work from
 * that entry and the source's properties. A source counts as deep above 8 bits.
 */
#include "tools/video/video_codecs.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include <fmt/format.h>

#include "tools/cli_error.h"

namespace kelvane::cli::video {

// Built on the first call and kept until the program ends, so references and pointers into it stay
// valid.
const std::vector<VideoCodec>& VideoCodecs() {
  // FFV1 keeps the render's RGB samples as they are (16 bits for deep sources), so that what
  // it holds is exactly what was rendered; H.264 stays 8-bit 4:2:0, what every player plays.
  // clang-format off
  static const std::vector<VideoCodec> codecs = {
      // name, label, encoder, settings, bits,
      //   pixel format for 8-bit sources, deeper ones, with alpha (8-bit, deeper); lossless
      {"prores", "ProRes 422 HQ", "prores_ks", {{"profile", "hq"}}, 10,
       "yuv422p10le", "yuv422p10le", "", "", false},
      {"prores4444", "ProRes 4444", "prores_ks", {{"profile", "4444"}}, 10,
       "yuv444p10le", "yuv444p10le", "yuva444p10le", "yuva444p10le", false},
      {"prores4444xq", "ProRes 4444 XQ", "prores_ks", {{"profile", "4444xq"}}, 10,
       "yuv444p10le", "yuv444p10le", "yuva444p10le", "yuva444p10le", false},
      {"dnxhr-hqx", "DNxHR HQX", "dnxhd", {{"profile", "dnxhr_hqx"}}, 10,
       "yuv422p10le", "yuv422p10le", "", "", false},
      {"ffv1", "FFV1", "ffv1", {{"level", "3"}, {"slicecrc", "1"}}, 16,
       "bgr0", "rgb48le", "bgra", "rgba64le", true},
      {"h264", "H.264", "libx264", {{"crf", "16"}, {"preset", "medium"}}, 8,
       "yuv420p", "yuv420p", "", "", false},
      {"h265", "H.265", "libx265", {{"crf", "16"}, {"preset", "medium"}, {"x265-params", "log-level=error"}}, 10,
       "yuv420p", "yuv420p10le", "", "", false},
  };
  // clang-format on
  return codecs;
}

namespace {

struct ExtensionDefault {
  std::string_view extension;
  std::string_view codec;
};

// Each codec here must be a name in VideoCodecs(), or the lookup fails with the unknown --codec
// message. Extensions are in lower case with their dot, as LowerExtension returns them.
constexpr ExtensionDefault kDefaults[] = {
    {".mov", "prores"}, {".mkv", "ffv1"},      {".mp4", "h264"},
    {".m4v", "h264"},   {".mxf", "dnxhr-hqx"}, {".avi", "ffv1"},
};

std::string LowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // tolower is undefined for most negative values, hence the unsigned char. OUT.MOV gives .mov.
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

std::string Names() {
  std::vector<std::string_view> names;
  for (const VideoCodec& codec : VideoCodecs()) names.push_back(codec.name);
  return fmt::format("{}", fmt::join(names, ", "));
}

}  // namespace

const VideoCodec& ChooseVideoCodec(std::string_view asked, const std::string& outputPath) {
  std::string_view name = asked;
  // A codec asked for by name wins, and the extension is then not looked at.
  if (name.empty()) {
    const std::string ext = LowerExtension(outputPath);
    for (const ExtensionDefault& entry : kDefaults)
      if (entry.extension == ext) name = entry.codec;
    if (name.empty())
      throw CliError(fmt::format("{}: no default codec for '{}' files; give --codec ({})",
                                 outputPath, ext, Names()));
  }
  for (const VideoCodec& codec : VideoCodecs())
    if (codec.name == name) return codec;
  throw CliError(fmt::format("unknown --codec '{}': use one of {}", Abbreviated(name), Names()));
}

std::string PixelFormatFor(const VideoCodec& codec, int sourceBits, bool sourceAlpha) {
  const bool deep = sourceBits > 8;
  // An empty 8-bit alpha format marks a codec without alpha, so a codec with alpha must fill in
  // both. A 12-bit source with alpha gives rgba64le for ffv1, but yuv422p10le for prores, where
  // the alpha is dropped.
  const bool alpha = sourceAlpha && !codec.pixelFormatAlpha8.empty();
  if (alpha) return std::string(deep ? codec.pixelFormatAlphaDeep : codec.pixelFormatAlpha8);
  return std::string(deep ? codec.pixelFormatDeep : codec.pixelFormat8);
}

int WrittenBits(const VideoCodec& codec, int sourceBits) {
  // A 10-bit source gives 16 here, the depth of rgb48le, while below h265 gives 10 and h264 gives
  // 8.
  if (codec.lossless) return sourceBits > 8 ? 16 : 8;
  return sourceBits > 8 ? codec.bits : 8;
}

}  // namespace kelvane::cli::video
