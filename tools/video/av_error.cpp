/*
 * Turns FFmpeg failures into one line of text. Once KeepLibraryMessages has installed the log
 * callback, KeepMessage stores the first error line in a thread-local string, and AvFailure hands
 * it out and clears it, so a line logged on another thread is not seen.
 */
#include "tools/video/av_error.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>

namespace kelvane::cli::video {
namespace {

thread_local std::string lastMessage;

void KeepMessage(void* context, int level, const char* format, va_list args) {
  // FFmpeg's levels grow with detail, so this drops warnings and info and keeps errors and worse.
  if (level > AV_LOG_ERROR) return;
  char line[1024] = {};
  int prefix = 1;
  av_log_format_line2(context, level, format, args, line, sizeof line, &prefix);
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // The component prefix ("[dnxhd @ 0x...] ") says nothing to the user.
  if (const std::size_t end = text.find("] "); text.starts_with("[") && end != std::string::npos)
    text.erase(0, end + 2);
  // The first line says what went wrong; later ones are its consequences.
  if (!text.empty() && lastMessage.empty()) lastMessage = text;
}

}  // namespace

std::string AvErrorText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

void KeepLibraryMessages() {
  av_log_set_level(AV_LOG_ERROR);
  av_log_set_callback(KeepMessage);
}

void ForgetLibraryMessages() { lastMessage.clear(); }

std::string AvFailure(int code) {
  std::string text = AvErrorText(code);
  if (!lastMessage.empty()) text = lastMessage;
  // Otherwise the next failure on this thread would be reported with this one's line.
  lastMessage.clear();
  return text;
}

}  // namespace kelvane::cli::video
