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

namespace {

// A recorded pick made again: sampled where it was taken, or by its colour.
PickRequest Repick(const ParamCatalog& catalog, const PickRecord& record) {
  const ParamInfo& colour = catalog.Resolve(std::to_string(record.colour));
  if (!record.at.empty()) return ParsePick(catalog, colour.cliName + "=" + record.at);
  return {&colour, colour.cliName, record.rgb, std::nullopt};
}

}  // namespace

GradePlan BuildGradePlan(const ParamCatalog& catalog, const std::string& presetPath,
                         const std::vector<std::string>& sets,
                         const std::vector<std::string>& picks, bool repick) {
  GradePlan plan;
  PresetDocument preset;
  if (!presetPath.empty()) preset = LoadPresetDocument(presetPath, catalog);
  plan.settings = std::move(preset.settings);
  for (const ParamSetting& colour : TakeColourPicks(catalog, plan.settings))
    plan.picks.push_back({&catalog.Resolve(std::to_string(colour.index)), "",
                          colour.keys.front().value.rgb, std::nullopt});
  if (repick)
    for (const PickRecord& record : preset.picks) plan.picks.push_back(Repick(catalog, record));
  else
    plan.record = std::move(preset.picks);
  plan.viewer = std::move(preset.viewer);
  plan.presetSettings = plan.settings.size();
  plan.presetPicks = plan.picks.size();
  for (ParamSetting& setting : ResolveSettings(catalog, "", sets))
    plan.settings.push_back(std::move(setting));
  for (const ParamSetting& setting : plan.settings) plan.userSet.insert(setting.index);
  for (const std::string& text : picks) plan.picks.push_back(ParsePick(catalog, text));
  return plan;
}

void CheckPicksInside(const GradePlan& grade, const std::string& path, const ReadLimits& limits) {
  // A video's frame is only known once decoded; sampling it checks the same.
  if (!grade.SamplesImage() || StillReaderFor(path)) return;
  const FileFrame header = ReadFileHeader(path, limits);
  for (const PickRequest& pick : grade.picks)
    if (pick.sample) CheckSampleInside(*pick.sample, header.Width(), header.Height(), pick.text);
}

}  // namespace kelvane::cli
