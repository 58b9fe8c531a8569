#include "tools/graded_still.h"

#include <algorithm>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/frame_pattern.h"
#include "tools/grade_settings.h"
#include "tools/image_files.h"

namespace kelvane::cli {
namespace {

struct StillFrame {
  std::string path;
  int frame;
};

StillFrame FindStill(const PreviewOptions& options) {
  const auto pattern = ParseFramePattern(options.input);
  if (!pattern) return {options.input, options.frame.value_or(0)};
  const std::vector<int> frames = FindFrames(*pattern);
  if (frames.empty()) throw CliError("input not found: no files match " + options.input);
  const int frame = options.frame.value_or(frames.front());
  if (std::find(frames.begin(), frames.end(), frame) == frames.end())
    throw CliError(fmt::format("frame {} of {} not found ({} frames from {} to {})", frame,
                               options.input, frames.size(), frames.front(), frames.back()));
  return {pattern->PathFor(frame), frame};
}

}  // namespace

GradedStill::GradedStill(const CommonOptions& common, const PreviewOptions& options)
    : session_(common.effectPath) {
  const std::vector<ParamSetting> settings =
      ResolveSettings(session_.Catalog(), options.preset, options.sets);
  hasGrade_ = !settings.empty();
  for (const ParamSetting& setting : settings) userSet_.insert(setting.index);
  colour_ = MakeColourManagement(options.colour);
  const StillFrame still = FindStill(options);
  path_ = still.path;
  frame_ = still.frame;
  session_.SetDither(options.clock, options.seed);
  for (const ParamSetting& setting : settings) session_.Apply(setting);
  const RgbaImage file = ReadImageFile(path_);
  if (colour_) {
    space_ = colour_->FileSpace(path_);
    source_ = colour_->ToWorking(file, space_);
  } else {
    source_ = file;
  }
}

GradedStill::~GradedStill() = default;

bool GradedStill::UserSets(const std::string& cliName) const {
  return userSet_.count(session_.Catalog().Resolve(cliName).index) != 0;
}

RgbaImage GradedStill::ForDisplay(const RgbaImage& rendered) const {
  // The sheet is an 8-bit PNG: display values, sRGB where the input is linear.
  return colour_
             ? colour_->FromWorking(rendered, colour_->OutputSpace(space_, true), rendered.depth)
             : rendered;
}

}  // namespace kelvane::cli
