/*
 * Gathers the preset, viewer section, sets, picks and solver regions into one GradePlan, then
 * tests the sampled positions against an image's size. BuildGradePlan comes first, AddSolves adds
 * the solver requests to its result, and the checks read the finished plan. The order of the
 * settings and picks vectors carries meaning, because the plan's counts mark where each source
 * ends.
 */
#include "tools/grade_plan.h"

#include <algorithm>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/file_frame.h"
#include "tools/grade_settings.h"
#include "tools/still_readers.h"

namespace kelvane::cli {

// Solver requests always sample the image, while a pick does so only when it was given as a
// position and not as a colour.
bool GradePlan::SamplesImage() const {
  return keyFrom || !neutralise.empty() ||
         std::any_of(picks.begin(), picks.end(),
                     [](const PickRequest& pick) { return pick.sample.has_value(); });
}

namespace {

// A recorded pick made again: sampled where it was taken, or by its colour.
PickRequest Repick(const ParamCatalog& catalog, const PickRecord& record) {
  // Resolve takes text, so the recorded index is passed as a decimal string.
  const ParamInfo& colour = catalog.Resolve(std::to_string(record.colour));
  if (!record.at.empty()) return ParsePick(catalog, colour.cliName + "=" + record.at);
  return {&colour, colour.cliName, record.rgb, std::nullopt};
}

}  // namespace

void AddSolves(GradePlan& plan, const SolveOptions& solves) {
  if (!solves.keyFrom.empty()) plan.keyFrom = ParseRegion(solves.keyFrom, "--key-from");
  // The region parser gives a top-left corner, but a sample is held by its centre. A region
  // starting at column 9 with width 3 gives before = 1 and centre 10; width 4 also gives 1, as the
  // division rounds down.
  auto add = [&](NeutralTarget target, const char* option, const std::string& text) {
    const PixelRegion area = ParseRegion(text, option);
    if (area.width != area.height)
      throw CliError(fmt::format("{} {}: expected @X,Y or @X,Y,N", option, text));
    // Back to the centre and size a pick's area has.
    const int before = (area.width - 1) / 2;
    plan.neutralise.push_back({target,
                               {area.x + before, area.y + before, area.width},
                               fmt::format("{} {}", option, text)});
  };
  // Requests are queued with the greys first, in the order typed, then white, then black, whatever
  // their order on the command line.
  for (const std::string& text : solves.neutralise) add(NeutralTarget::Grey, "--neutralise", text);
  if (!solves.neutraliseWhite.empty())
    add(NeutralTarget::White, "--neutralise-white", solves.neutraliseWhite);
  if (!solves.neutraliseBlack.empty())
    add(NeutralTarget::Black, "--neutralise-black", solves.neutraliseBlack);
}

GradePlan BuildGradePlan(const ParamCatalog& catalog, const std::string& presetPath,
                         const std::vector<std::string>& sets,
                         const std::vector<std::string>& picks, bool repick, bool withViewer) {
  GradePlan plan;
  PresetDocument preset;
  if (!presetPath.empty()) preset = LoadPresetDocument(presetPath, catalog);
  plan.settings = std::move(preset.settings);
  // Colours leave the settings before the preset's settings are counted, so presetSettings
  // excludes them. Each becomes a pick by value, using its first key only.
  for (const ParamSetting& colour : TakeColourPicks(catalog, plan.settings))
    plan.picks.push_back({&catalog.Resolve(std::to_string(colour.index)), "",
                          colour.keys.front().value.rgb, std::nullopt});
  // The recorded picks are either made again or carried along in record, never both.
  if (repick)
    for (const PickRecord& record : preset.picks) plan.picks.push_back(Repick(catalog, record));
  else
    plan.record = std::move(preset.picks);
  plan.viewer = std::move(preset.viewer);
  // Both counts must be taken here, before later sources are appended. With 4 preset settings, 2
  // from the viewer section and 1 --set, presetSettings is 4, viewerSettings is 2 and the vector
  // holds 7.
  plan.presetSettings = plan.settings.size();
  plan.presetPicks = plan.picks.size();
  for (ParamSetting& setting : ViewerSectionSettings(catalog, presetPath, plan.viewer, withViewer))
    plan.settings.push_back(std::move(setting));
  plan.viewerSettings = plan.settings.size() - plan.presetSettings;
  // The empty preset path keeps the preset from being loaded and added a second time.
  for (ParamSetting& setting : ResolveSettings(catalog, "", sets))
    plan.settings.push_back(std::move(setting));
  // Viewer section settings count as user-set too; parameters given only by a pick do not.
  for (const ParamSetting& setting : plan.settings) plan.userSet.insert(setting.index);
  for (const std::string& text : picks) plan.picks.push_back(ParsePick(catalog, text));
  return plan;
}

void CheckSamplesInside(const GradePlan& grade, int width, int height) {
  for (const PickRequest& pick : grade.picks)
    if (pick.sample) CheckSampleInside(*pick.sample, width, height, pick.text);
  // The returned area is not needed; the call is made for the error it throws.
  for (const NeutraliseRequest& solve : grade.neutralise)
    AreaInside(solve.sample, width, height, solve.text);
  // The key region only has to overlap the image. In an image 100 wide, x = -5 with width 10
  // passes, while x = -10 with width 10 ends at column 0 and is refused.
  if (const std::optional<PixelRegion>& key = grade.keyFrom;
      key && (key->x >= width || key->y >= height || key->x + key->width <= 0 ||
              key->y + key->height <= 0))
    throw CliError(fmt::format("--key-from: the region {},{} {}x{} is outside the {}x{} image",
                               key->x, key->y, key->width, key->height, width, height));
}

void CheckPicksInside(const GradePlan& grade, const std::string& path, const ReadLimits& limits) {
  // A grade that samples nothing returns before the file is opened.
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
  CheckSamplesInside(grade, width, height);
}

}  // namespace kelvane::cli
