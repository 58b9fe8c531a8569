// One frei0r instance: the values the host set, and the grade they make, loaded once for
// every run of frames with the same values. The host may call one instance from several
// threads; frames render in parallel on one grade.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "frei0r/frame_grade.h"

namespace kelvane::frei0r {

class PluginInstance {
 public:
  PluginInstance(unsigned width, unsigned height);

  // The value of control `index` as frei0r passes it (double*, f0r_param_color_t* or char**);
  // unknown indices are ignored.
  void Set(int index, const void* value);
  void Get(int index, void* value);

  // Renders one frame; when the grade cannot be made or the effect fails, says why once on
  // stderr and passes the frame through unchanged. Never throws.
  void Update(double seconds, const std::uint32_t* in, std::uint32_t* out);

 private:
  GradeRequest Request() const;  // under mutex_
  // The grade for the values now set, or null (after one message) when it cannot be made.
  std::shared_ptr<FrameGrade> Grade();

  const unsigned width_, height_;
  std::mutex mutex_;
  std::vector<ControlValue> values_;
  std::vector<bool> set_;  // which controls the host has set: the others leave the preset's
  std::shared_ptr<FrameGrade> grade_;
  GradeRequest gradeRequest_;
  bool gradeTried_ = false;
};

// Writes "kelvane frei0r: MESSAGE" on stderr, once per process for each distinct message.
void ReportOnce(const std::string& message);

}  // namespace kelvane::frei0r
