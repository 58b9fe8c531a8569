// Which files and names are video rather than still images.
#pragma once

#include <string>

namespace kelvane::cli::video {

// A file FFmpeg reads as a video container (not as a still image format, which OpenImageIO
// reads), judged by its contents, or by its extension when those cannot be read, so that a
// damaged .mov is reported as a damaged video.
bool IsVideoFile(const std::string& path);

// A name FFmpeg writes a video container for (out.mov, out.mkv, ...), not an image name.
bool IsVideoName(const std::string& path);

}  // namespace kelvane::cli::video
