// One grade loaded into the effect for the plugin: the preset read as kelvane render reads
// it, the host's controls over it as --set and --pick would be, ready to render frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frei0r/frei0r_controls.h"

namespace kelvane::cli {
class EffectSession;
}

namespace kelvane::frei0r {

// What the host asked for, as the command line would say it.
struct GradeRequest {
  std::string preset;                               // "" for none
  double secondsPerTimeUnit = 1;                    // of the host's times
  double fps = kDefaultFrameRate;                   // turns the host's time into frames
  std::vector<std::string> sets;                    // "NAME=VALUE", in control order
  std::vector<std::pair<std::string, Rgb8>> picks;  // after the preset's own colours

  bool operator==(const GradeRequest&) const = default;
};

class FrameGrade {
 public:
  // Throws std::exception with a message naming what cannot be used (the preset's path and
  // line, a value).
  explicit FrameGrade(const GradeRequest& request);
  ~FrameGrade();
  FrameGrade(const FrameGrade&) = delete;
  FrameGrade& operator=(const FrameGrade&) = delete;

  // Renders one RGBA8888 frame (width * height pixels, rows packed) shown at `time`.
  // May run on several threads at once. Throws std::exception when the effect fails.
  void Render(double time, const std::uint32_t* in, std::uint32_t* out, unsigned width,
              unsigned height);

 private:
  double secondsPerTimeUnit_;
  double fps_;
  std::unique_ptr<cli::EffectSession> session_;
};

}  // namespace kelvane::frei0r
