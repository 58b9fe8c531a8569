#include "tools/video/av_error.h"

extern "C" {
#include <libavutil/error.h>
}

namespace kelvane::cli::video {

std::string AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace kelvane::cli::video
