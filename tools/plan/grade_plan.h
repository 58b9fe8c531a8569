// The grade a command was asked for, resolved against the effect's parameters: the values to
// store (from a preset, then --set) and the picks to make after them (the preset's colours by
// value, then --pick in order).
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tools/colour_pick.h"
#include "tools/param_catalog.h"
#include "tools/preset.h"
#include "tools/read_limits.h"

namespace kelvane::cli {

struct GradePlan {
  std::vector<ParamSetting> settings;  // colours taken out: they are picks
  std::vector<PickRequest> picks;
  std::set<int> userSet;  // indices of the parameters the preset or a --set gives a value

  bool Empty() const { return settings.empty() && picks.empty(); }
  bool SamplesImage() const;
};

// Throws CliError naming the preset line, the --set or the --pick that is wrong.
GradePlan BuildGradePlan(const ParamCatalog& catalog, const std::string& presetPath,
                         const std::vector<std::string>& sets,
                         const std::vector<std::string>& picks);

// Every pick that samples the image lies inside the image at `path`; reads its header only.
// Throws CliError naming the pick.
void CheckPicksInside(const GradePlan& grade, const std::string& path, const ReadLimits& limits);

}  // namespace kelvane::cli
