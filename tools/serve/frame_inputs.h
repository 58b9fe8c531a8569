// The pictures the panel grades: one still or the frames of a sequence, read when first
// shown and kept at full and proxy size in the host's layout.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/host_layout.h"
#include "tools/image_buffer.h"
#include "tools/still_readers.h"

namespace kelvane::cli::serve {

struct FrameInput {
  RgbaImage file;  // as read
  RgbaImage proxyFile;
  HostPixels full;  // at the file's depth, as `kelvane render` gives it to the host
  HostPixels proxy;
};

class FrameInputs {
 public:
  // A still (frame 0), a sequence pattern, or a video (its frames from 0); throws CliError
  // when nothing is found. The first
  // frame is read at once, so a bad file is reported before the server starts.
  explicit FrameInputs(const std::string& input);

  const std::vector<int>& Frames() const { return frames_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int ProxyFactorOf() const { return proxyFactor_; }
  bool HasFrame(int frame) const;

  // Throws CliError for a frame that is not in the list or a file that cannot be read.
  std::shared_ptr<const FrameInput> At(int frame);

 private:
  std::string PathOf(int frame) const;
  std::string input_;
  const StillReader* reader_;  // a video's reader; null for image files
  bool sequence_ = false;
  std::vector<int> frames_;
  int width_ = 0;
  int height_ = 0;
  int proxyFactor_ = 1;
  std::mutex mutex_;
  std::map<int, std::shared_ptr<const FrameInput>> cache_;  // the frames shown last
};

}  // namespace kelvane::cli::serve
