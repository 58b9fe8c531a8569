#include "tools/grade_plan.h"

#include <algorithm>

#include "tools/file_frame.h"
#include "tools/grade_settings.h"
#include "tools/still_readers.h"

namespace kelvane::cli {

bool GradePlan::SamplesImage() const {
  return std::any_of(picks.begin(), picks.end(),
                     [](const PickRequest& pick) { return pick.sample.has_value(); });
}

GradePlan BuildGradePlan(const ParamCatalog& catalog, const std::string& presetPath,
                         const std::vector<std::string>& sets,
                         const std::vector<std::string>& picks) {
  GradePlan plan;
  plan.settings = ResolveSettings(catalog, presetPath, sets);
  for (const ParamSetting& setting : plan.settings) plan.userSet.insert(setting.index);
  for (const ParamSetting& colour : TakeColourPicks(catalog, plan.settings))
    plan.picks.push_back({&catalog.Resolve(std::to_string(colour.index)), "",
                          colour.keys.front().value.rgb, std::nullopt});
  for (const std::string& text : picks) plan.picks.push_back(ParsePick(catalog, text));
  return plan;
}

void CheckPicksInside(const GradePlan& grade, const std::string& path, const ReadLimits& limits) {
  if (!grade.SamplesImage()) return;
  int width = 0;
  int height = 0;
  if (const StillReader* reader = StillReaderFor(path)) {
    const StillHeader header = reader->header(path);
    width = header.width;
    height = header.height;
  } else {
    const FileFrame header = ReadFileHeader(path, limits);
    width = header.Width();
    height = header.Height();
  }
  for (const PickRequest& pick : grade.picks)
    if (pick.sample) CheckSampleInside(*pick.sample, width, height, pick.text);
}

}  // namespace kelvane::cli
