// The pictures the panel grades: one still or the frames of a sequence, read when first
// shown and kept at full and proxy size in the host's layout.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/colour_management.h"
#include "tools/host_layout.h"
#include "tools/image_buffer.h"
#include "tools/still_readers.h"

namespace kelvane::cli::serve {

struct FrameInput {
  RgbaImage file;     // as read, or in the working space when colour-managed
  std::string space;  // the file's colour space when colour-managed
  RgbaImage proxyFile;
  HostPixels full;  // at the file's depth, as `kelvane render` gives it to the host
  HostPixels proxy;
};

class FrameInputs {
 public:
  // A still (frame 0), a sequence pattern, or a video (its frames from 0); throws CliError
  // when nothing is found. The first
  // frame is read at once, so a bad file is reported before the server starts.
  // `colour`: the grade runs in its working space and pictures are shown through a display
  // transform (--output-space, else sRGB for linear files, else the file's own space).
  explicit FrameInputs(const std::string& input, const ColourManagement* colour = nullptr);

  // A picture in the working space as the page shows it: 8-bit RGBA in the display's space,
  // or through a display and view of the configuration (one FindDisplay gave).
  std::vector<std::uint8_t> Shown(const RgbaImage& image, const FrameInput& of,
                                  const std::optional<DisplayView>& through = {}) const;
  std::vector<std::uint8_t> Shown(const HostPixels& pixels, const FrameInput& of,
                                  const std::optional<DisplayView>& through = {}) const;
  // True when the page shows the host's 8-bit values as they are (no colour management).
  bool ShowsValuesAsTheyAre() const { return colour_ == nullptr; }

  // The configuration's displays and views the page may show through (none without colour
  // management), and the space it shows in when none is chosen: none without colour
  // management (the file's values), empty when the configuration cannot name it (the
  // preview says why).
  std::vector<DisplayViews> Displays() const;
  std::optional<std::string> DefaultShownSpace() const;
  // Throws CliError naming an unknown display or view, or when there is no colour management.
  DisplayView FindDisplay(const std::string& display, const std::string& view) const;

  const std::vector<int>& Frames() const { return frames_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int ProxyFactorOf() const { return proxyFactor_; }
  bool HasFrame(int frame) const;
  // The file a frame is read from (a video's own name for each of its frames).
  std::string PathOf(int frame) const;

  // Throws CliError for a frame that is not in the list or a file that cannot be read.
  std::shared_ptr<const FrameInput> At(int frame);

 private:
  std::string input_;
  const StillReader* reader_;  // a video's reader; null for image files
  const ColourManagement* colour_ = nullptr;
  bool sequence_ = false;
  std::vector<int> frames_;
  int width_ = 0;
  int height_ = 0;
  int proxyFactor_ = 1;
  std::string firstSpace_;  // the first frame's file space, when colour-managed
  std::mutex mutex_;
  std::map<int, std::shared_ptr<const FrameInput>> cache_;  // the frames shown last
};

}  // namespace kelvane::cli::serve
