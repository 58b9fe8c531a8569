/*
 * Puts a grade into the session in the order its parts depend on each other, and turns the outcome
 * back into preset text. StoreGradePlan applies settings and hands picks to MakePicks, which
 * samples the image and records what each pick changed. MakeSolves runs the key and neutral
 * solvers on top of whatever the session then holds. SavedPresetText reads final values from the
 * session, so it must run after the grade is stored, and uses the pick records to tell which
 * animated settings a pick replaced.
 */
#include "tools/pick_making.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "tools/image_files.h"
#include "tools/key_from.h"
#include "tools/neutralise.h"
#include "tools/param_value.h"
#include "tools/report.h"

namespace kelvane::cli {
namespace {

// Angles are reported on one turn (the effect may store 389.7 for 29.7, which renders the same).
ParamValue Shown(const ParamInfo& param, ParamValue value) {
  if (param.kind == ParamKindAngle) {
    // fmod keeps the sign, so -30 stays -30 and needs the extra turn to become 330; 389.7 becomes
    // 29.7 directly.
    value.number = std::fmod(value.number, 360.0);
    if (value.number < 0) value.number += 360.0;
  }
  return value;
}

// Reads the session as it is now, so it must be called before a later pick changes the same
// parameters.
std::string ValuesText(const EffectSession& session, const std::vector<int>& indices, int frame) {
  std::vector<std::string> parts;
  for (int index : indices) {
    const ParamInfo& param = session.Catalog().Resolve(std::to_string(index));
    parts.push_back(fmt::format("{} = {}", param.cliName,
                                FormatValue(param, Shown(param, session.ValueAt(param, frame)))));
  }
  return parts.empty() ? "nothing (the effect changed no value)"
                       : fmt::format("{}", fmt::join(parts, ", "));
}

// Prints the values as stored, from the first key alone; every setting passed in must have at
// least one key.
std::string SettingsText(const ParamCatalog& catalog, const std::vector<ParamSetting>& settings) {
  std::vector<std::string> parts;
  for (const ParamSetting& setting : settings) {
    const ParamInfo& param = catalog.Resolve(std::to_string(setting.index));
    parts.push_back(
        fmt::format("{} = {}", param.cliName, FormatValue(param, setting.keys.front().value)));
  }
  return fmt::format("{}", fmt::join(parts, ", "));
}

// Later values of a parameter replace earlier ones.
void Merge(std::vector<ParamSetting>& into, const std::vector<ParamSetting>& made) {
  // A replaced setting keeps its old place in the list, and a new one goes to the end, so each
  // parameter that is merged in appears once.
  for (const ParamSetting& setting : made) {
    const auto same = std::find_if(into.begin(), into.end(),
                                   [&](const ParamSetting& s) { return s.index == setting.index; });
    if (same == into.end())
      into.push_back(setting);
    else
      *same = setting;
  }
}

}  // namespace

std::vector<ParamSetting> MakeSolves(EffectSession& session, const GradePlan& grade,
                                     const FrameTask& at, bool quiet, const RgbaImage* image,
                                     const ReadLimits& limits) {
  std::vector<ParamSetting> made;
  // Leaves before the image is needed, so a grade without solves causes no file read.
  if (!grade.keyFrom && grade.neutralise.empty()) return made;
  std::optional<RgbaImage> read;
  // The pointer refers into the local optional, which therefore has to live until the last solve
  // is done.
  if (!image) image = &read.emplace(ReadImageFile(at.input, limits));
  if (grade.keyFrom) {
    const KeyFromResult key = KeyFromRegion(session.Catalog(), *image, *grade.keyFrom, at.frame);
    // The key is applied before the neutral solves, because they render through the session and
    // would otherwise measure a grade without it.
    for (const ParamSetting& setting : key.settings) session.Apply(setting);
    Merge(made, key.settings);
    if (!quiet)
      Report(ReportKind::Status,
             fmt::format("key from {},{} {}x{}: {}", grade.keyFrom->x, grade.keyFrom->y,
                         grade.keyFrom->width, grade.keyFrom->height,
                         SettingsText(session.Catalog(), key.settings)));
  }
  // Each solve starts from the values the one before it left, so the order of requests affects the
  // result. When two set the same parameter, the later value is returned.
  for (const NeutraliseRequest& solve : grade.neutralise) {
    const NeutraliseResult result =
        Neutralise(session, *image, solve.sample, at.frame, solve.target);
    Merge(made, result.settings);
    const std::string values = SettingsText(session.Catalog(), result.settings);
    // A missed goal is reported even when quiet; only the success message is silenced. The values
    // stay applied in both cases.
    if (!result.reached)
      Report(
          ReportKind::Warning,
          fmt::format("{}: the grade cannot make the sample neutral: it came within {:.2f} "
                      "code values ({:.2f},{:.2f},{:.2f}, from {:.2f},{:.2f},{:.2f}) with {}",
                      solve.text, result.error, result.after[0], result.after[1], result.after[2],
                      result.before[0], result.before[1], result.before[2], values));
    else if (!quiet)
      Report(ReportKind::Status,
             fmt::format("{}: the {} sample renders {:.2f},{:.2f},{:.2f} (from {:.2f},{:.2f},"
                         "{:.2f}) with {}",
                         solve.text, result.band, result.after[0], result.after[1], result.after[2],
                         result.before[0], result.before[1], result.before[2], values));
  }
  return made;
}

std::vector<PickRecord> MakePicks(EffectSession& session, const std::vector<PickRequest>& picks,
                                  const FrameTask& at, bool quiet, const RgbaImage* image,
                                  const ReadLimits& limits) {
  std::optional<RgbaImage> read;
  std::vector<PickRecord> made;
  for (const PickRequest& pick : picks) {
    Rgb rgb{};
    std::string source;
    if (pick.sample) {
      // The file is read at the first pick that samples, and later picks reuse it through the same
      // pointer. Picks given as plain colours read nothing.
      if (!image) image = &read.emplace(ReadImageFile(at.input, limits));
      const SampledColour sampled = SampleImage(*image, *pick.sample, pick.text);
      rgb = sampled.rgb;
      source = fmt::format(" sampled {:.2f},{:.2f},{:.2f} (8-bit units) from {}", sampled.mean[0],
                           sampled.mean[1], sampled.mean[2], at.input);
      // Reported even when quiet, since the pick then uses a different colour from the one
      // sampled. The message shows fractions of full scale: a mean of 300 appears as 1.176.
      if (sampled.clipped)
        Report(ReportKind::Warning,
               fmt::format("--pick {}: the sample {:.4g},{:.4g},{:.4g} lies outside what the "
                           "picker holds (8-bit 0 to 255) and is clipped to {},{},{}",
                           pick.text, sampled.mean[0] / 255, sampled.mean[1] / 255,
                           sampled.mean[2] / 255, rgb[0], rgb[1], rgb[2]));
    } else {
      rgb = *pick.rgb;
    }
    const std::vector<int> changed = session.Pick(*pick.param, rgb, at.frame);
    if (!quiet)
      Report(ReportKind::Status,
             fmt::format("pick {} = {},{},{}{}: {}", pick.param->cliName, rgb[0], rgb[1], rgb[2],
                         source, ValuesText(session, changed, at.frame)));
    PickRecord record{pick.param->index, rgb, "", at.frame, {}};
    // Keeps the part after the first equals sign. Without one, find returns npos, adding 1 wraps
    // to 0, and the whole text is kept.
    if (pick.sample) record.at = pick.text.substr(pick.text.find('=') + 1);
    // The values are copied into the record now, because the next pick may change the same
    // parameters.
    for (int index : changed)
      record.sets.emplace_back(
          index, session.ValueAt(session.Catalog().Resolve(std::to_string(index)), at.frame));
    made.push_back(std::move(record));
  }
  return made;
}

std::vector<PickRecord> StoreGradePlan(EffectSession& session, const GradePlan& grade,
                                       const FrameTask& at, bool quiet, const RgbaImage* image,
                                       const ReadLimits& limits) {
  // Both lists hold the preset's entries first, and the counts mark where they end: with 5
  // settings of which 3 are the preset's, the last 2 wait until the preset's picks are made.
  const auto settingsSplit = grade.settings.begin() + static_cast<long>(grade.presetSettings);
  const auto picksSplit = grade.picks.begin() + static_cast<long>(grade.presetPicks);
  for (auto s = grade.settings.begin(); s != settingsSplit; ++s) session.Apply(*s);
  // Picks come after the values they may read (the gray picker reads the black and white levels).
  std::vector<PickRecord> made =
      MakePicks(session, {grade.picks.begin(), picksSplit}, at, quiet, image, limits);
  // Applied after the preset's picks, so that a value given on top of the preset wins over one a
  // preset pick has set. The remaining picks follow and work from these values.
  for (auto s = settingsSplit; s != grade.settings.end(); ++s) session.Apply(*s);
  for (PickRecord& record :
       MakePicks(session, {picksSplit, grade.picks.end()}, at, quiet, image, limits))
    made.push_back(std::move(record));
  return made;
}

std::string SavedPresetText(const EffectSession& session, const GradePlan& grade,
                            const std::vector<PickRecord>& made, int pickFrame) {
  std::vector<ParamSetting> values;
  // The viewer section stays a view: the saved grade holds what the preset's values (or the
  // defaults) gave the parameters it sets, and the section is saved as it was. Searched from
  // the last setting back: --set, then the viewer section, then the preset.
  const auto presetFrom = grade.settings.rend() - static_cast<long>(grade.presetSettings);
  // In reverse, with 10 settings of which 6 are the preset's and 3 the viewer's, position 0 is a
  // --set, 1 to 3 are the viewer's and 4 to 9 the preset's.
  const auto viewerFrom = presetFrom - static_cast<long>(grade.viewerSettings);
  for (const ParamInfo& param : session.Catalog().All()) {
    // Colour parameters are left out of the values; the colours picked are carried by the pick
    // records instead.
    if (!param.HasValue() || param.kind == ParamKindColor) continue;
    const auto isParam = [&](const ParamSetting& s) { return s.index == param.index; };
    auto set = std::find_if(grade.settings.rbegin(), grade.settings.rend(), isParam);
    // When the viewer section has the last word, the search resumes in the preset's part. A --set
    // found first lies before viewerFrom and is saved as usual.
    if (set >= viewerFrom && set < presetFrom) {
      set = std::find_if(presetFrom, grade.settings.rend(), isParam);
      values.push_back(
          set != grade.settings.rend()
              ? *set
              : ParamSetting{param.index, false, {{0, {param.defaultNumber, param.defaultRgb}}}});
      continue;
    }
    const bool picked = std::any_of(made.begin(), made.end(), [&](const PickRecord& p) {
      return std::any_of(p.sets.begin(), p.sets.end(),
                         [&](const auto& s) { return s.first == param.index; });
    });
    // Animation survives only if no pick changed the parameter. Otherwise the session's value at
    // pickFrame is saved as a constant, keyed at frame 0.
    if (set != grade.settings.rend() && set->animated && !picked)
      values.push_back(*set);
    else
      values.push_back({param.index, false, {{0, session.ValueAt(param, pickFrame)}}});
  }
  // Picks already on record come first, so the saved list keeps the order in which they were made.
  std::vector<PickRecord> record = grade.record;
  record.insert(record.end(), made.begin(), made.end());
  return PresetDocumentText(session.Catalog(), values, record, grade.viewer);
}

}  // namespace kelvane::cli
