// Decoded pictures into the tool's RGB file frames and back into an encoder's pixel format,
// through swscale with the picture's own matrix and range, as FFmpeg's tools convert them.
// Deep pictures (more than 8 bits) become 16-bit RGB, never passing through 8 bits.
#pragma once

#include <string_view>

#include "tools/file_frame.h"
#include "tools/video/video_source.h"

extern "C" {
struct SwsContext;
}

namespace kelvane::cli::video {

struct ColourTags {
  int primaries = 2, transfer = 2, matrix = 2, range = 0;  // AVColor* values; 2: unspecified
};

ColourTags TagsOf(const AVFrame& frame);

// One per thread: it keeps its conversion contexts between frames of the same shape.
class FrameConverter {
 public:
  FrameConverter() = default;
  ~FrameConverter();
  FrameConverter(const FrameConverter&) = delete;
  FrameConverter& operator=(const FrameConverter&) = delete;

  // RGB, or RGBA when `alpha`, at 16 bits for deep pictures, else 8, into `frame`, whose
  // memory is reused when it has the size (a frame's worth of fresh pages costs more than
  // converting it).
  void ToFileFrame(const AVFrame& picture, bool deep, bool alpha, FileFrame& frame);
  // The frame in `pixelFormat` (FFmpeg's name), tagged and converted with `tags`.
  FramePtr ToPicture(const FileFrame& frame, std::string_view pixelFormat, const ColourTags& tags);

 private:
  SwsContext* in_ = nullptr;
  SwsContext* out_ = nullptr;
};

}  // namespace kelvane::cli::video
