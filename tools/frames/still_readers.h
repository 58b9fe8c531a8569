// Readers of inputs that are not image files (video files), registered by the program that
// links them, so that the commands showing frames one at a time (preview, scopes, serve) take
// those inputs too.
#pragma once

#include <functional>
#include <string>

#include "tools/image_buffer.h"

namespace kelvane::cli {

// What the input's header says, read without decoding a frame.
struct StillHeader {
  int width = 0;
  int height = 0;
  long long frames = 0;  // 0: the header does not say
};

struct StillReader {
  std::function<bool(const std::string& path)> handles;
  // Frame `frame` (counted from 0) of the input. Throws CliError.
  std::function<RgbaImage(const std::string& path, int frame)> read;
  // How many frames the input holds. Throws CliError.
  std::function<int(const std::string& path)> frames;
  // Its header, for the checks made before any frame is read. Throws CliError.
  std::function<StillHeader(const std::string& path)> header;
};

// Called once at start-up, before any command runs.
void RegisterStillReader(StillReader reader);
// The registered reader that handles the path, or null.
const StillReader* StillReaderFor(const std::string& path);

}  // namespace kelvane::cli
