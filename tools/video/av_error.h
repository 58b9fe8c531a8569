// FFmpeg's error codes as text for our messages.
#pragma once

#include <string>

namespace kelvane::cli::video {

// "Invalid data found when processing input" and the like.
std::string AvErrorText(int code);

}  // namespace kelvane::cli::video
