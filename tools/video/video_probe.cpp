/*
 * Decides whether a path means a video rather than a still image, by asking FFmpeg. An existing
 * file is opened and judged by the demuxer that accepts it; when opening fails, its extension is
 * looked up among the demuxers that are not for stills. An output name is judged by the muxer
 * FFmpeg would pick for it, with no file needed.
 */
#include "tools/video/video_probe.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <string_view>

#include "tools/video/av_error.h"

namespace kelvane::cli::video {
namespace {

// FFmpeg's demuxers of single pictures ("png_pipe", "image2", ...) are still images.
bool IsStillFormat(std::string_view name) {
  return name == "image2" || name.ends_with("_pipe") || name == "apng" || name == "gif";
}

// Compares whole entries of a comma-separated list, so in "mov,mp4" the extension "mp4" matches on
// the second pass and "mp" not at all.
bool ListsExtension(const char* list, std::string_view ext) {
  if (!list) return false;
  std::string_view rest(list);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    if (rest.substr(0, comma) == ext) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

bool IsVideoFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  // Our own messages say what is wrong with a file; the library is not to print as well.
  KeepLibraryMessages();
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) == 0) {
    const bool video = !IsStillFormat(format->iformat->name);
    avformat_close_input(&format);
    ForgetLibraryMessages();
    return video;
  }
  ForgetLibraryMessages();
  std::string ext = std::filesystem::path(path).extension().string();
  // A name with no extension, or one ending in a bare dot, has nothing to look up.
  if (ext.size() < 2) return false;
  ext.erase(0, 1);
  void* opaque = nullptr;
  while (const AVInputFormat* demuxer = av_demuxer_iterate(&opaque))
    if (!IsStillFormat(demuxer->name) && ListsExtension(demuxer->extensions, ext)) return true;
  return false;
}

bool IsVideoName(const std::string& path) {
  const AVOutputFormat* format = av_guess_format(nullptr, path.c_str(), nullptr);
  return format && format->video_codec != AV_CODEC_ID_NONE && !IsStillFormat(format->name) &&
         std::string_view(format->name) != "image2";
}

}  // namespace kelvane::cli::video
