// FFmpeg's errors as text for our messages: its error codes, and what its libraries said
// last on this thread (they explain a refusal in a log line, not in the code).
#pragma once

#include <string>

namespace kelvane::cli::video {

// "Invalid data found when processing input" and the like.
std::string AvErrorText(int code);

// From now on the libraries print nothing; their error lines are kept per thread instead.
void KeepLibraryMessages();

// Forgets what the libraries logged on this thread so far.
void ForgetLibraryMessages();

// The first error line the libraries logged on this thread since they were last asked (then
// forgotten), else the code's text.
std::string AvFailure(int code);

}  // namespace kelvane::cli::video
