// The grade a command was asked for, resolved against the effect's parameters, in the order
// it is made, each over the one before: the preset's values and its picks (its colours by
// value, and its recorded picks when --repick asks), its viewer section when --with-viewer
// asks, then --set, then --pick.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/colour_pick.h"
#include "tools/command_args.h"
#include "tools/param_catalog.h"
#include "tools/preset.h"
#include "tools/read_limits.h"

namespace kelvane::cli {

enum class NeutralTarget { Grey, White, Black };

struct NeutraliseRequest {
  NeutralTarget target = NeutralTarget::Grey;
  PixelSample sample;
  std::string text;  // the option as typed, for messages
};

struct GradePlan {
  std::vector<ParamSetting> settings;  // colours taken out: they are picks
  std::vector<PickRequest> picks;
  std::size_t presetSettings = 0;  // settings[0, n) are the preset's, the rest --set
  std::size_t viewerSettings = 0;  // of which the first n are the preset's viewer section
  std::size_t presetPicks = 0;     // picks[0, n) are the preset's, the rest --pick
  std::vector<PickRecord> record;  // the preset's record of picks, not made again
  std::string viewer;              // the preset's viewer section, kept as it is
  // The tool's solvers, after the picks: the key's windows from a region, then each sample
  // made neutral in order.
  std::optional<PixelRegion> keyFrom;
  std::vector<NeutraliseRequest> neutralise;
  std::set<int> userSet;  // indices of the parameters the preset or a --set gives a value

  bool Empty() const { return settings.empty() && picks.empty() && !keyFrom && neutralise.empty(); }
  bool SamplesImage() const;
};

// Throws CliError naming the preset line, the --set or the --pick that is wrong, and for
// `withViewer` without a preset; says in a note when the preset has no viewer section.
GradePlan BuildGradePlan(const ParamCatalog& catalog, const std::string& presetPath,
                         const std::vector<std::string>& sets,
                         const std::vector<std::string>& picks, bool repick = false,
                         bool withViewer = false);

// Adds --key-from and the --neutralise options. Throws CliError naming the option.
void AddSolves(GradePlan& plan, const SolveOptions& solves);

// Every pick and solver region that samples the image lies inside a width x height image.
// Throws CliError naming the option.
void CheckSamplesInside(const GradePlan& grade, int width, int height);

// Every pick that samples the image lies inside the image at `path`; reads its header only.
// Throws CliError naming the pick.
void CheckPicksInside(const GradePlan& grade, const std::string& path, const ReadLimits& limits);

}  // namespace kelvane::cli
