/*
 * Turns a preset and --set texts into one ordered list of parameter settings, and separates the
 * colours from it. ResolveSettings appends the viewer section after the preset's own values and
 * the --set values last. It refuses colours only from --set; those of a preset stay in the list
 * until TakeColourPicks moves them out.
 */
#include "tools/grade_settings.h"

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/param_value.h"
#include "tools/report.h"

namespace kelvane::cli {
namespace {

[[noreturn]] void RefuseColourSet(const ParamInfo& param, std::string_view text) {
  throw CliError(fmt::format(
      "--set {}: {} is a colour the effect only reads when it is picked (it then derives {}); "
      "--set "
      "would store it and change nothing. Use --pick {}=R,G,B, or --pick {}=@X,Y to sample the "
      "input",
      text, param.cliName,
      param.cliName.ends_with("Balance") ? "a band's balance wheel" : "the band's input level",
      param.cliName, param.cliName));
}

}  // namespace

std::vector<ParamSetting> ViewerSectionSettings(const ParamCatalog& catalog,
                                                const std::string& presetPath,
                                                const std::string& viewer, bool withViewer) {
  // This test comes first, so without the option neither a missing preset nor an empty section
  // matters.
  if (!withViewer) return {};
  if (presetPath.empty())
    throw CliError("--with-viewer needs --preset: it applies the preset's \"viewer\" section");
  // An empty section is only noted, and the empty text still goes on to ViewerSettings.
  if (viewer.empty())
    Report(
        ReportKind::Note,
        fmt::format("--with-viewer: {} has no \"viewer\" section; the grade renders as without it",
                    presetPath));
  return ViewerSettings(viewer, presetPath, catalog);
}

std::vector<ParamSetting> ResolveSettings(const ParamCatalog& catalog,
                                          const std::string& presetPath,
                                          const std::vector<std::string>& sets, bool withViewer) {
  PresetDocument preset;
  if (!presetPath.empty()) preset = LoadPresetDocument(presetPath, catalog);
  std::vector<ParamSetting> settings = std::move(preset.settings);
  for (ParamSetting& setting :
       ViewerSectionSettings(catalog, presetPath, preset.viewer, withViewer))
    settings.push_back(std::move(setting));
  // Repeated names are not merged: two --set texts for one parameter leave two entries, in the
  // order typed.
  for (const std::string& text : sets) {
    const auto [name, value] = SplitAssignment(text, "--set");
    const ParamInfo& param = catalog.Resolve(name);
    if (param.kind == ParamKindColor) RefuseColourSet(param, text);
    // The value is stored as a single key at 0.
    settings.push_back({param.index, false, {{0, ParseParamValue(param, value)}}});
  }
  return settings;
}

std::vector<ParamSetting> TakeColourPicks(const ParamCatalog& catalog,
                                          std::vector<ParamSetting>& settings) {
  std::vector<ParamSetting> colours;
  // The predicate also collects: a colour is copied to the result before its entry is erased, and
  // the settings that remain keep their order. The kind is looked up by index, as a setting does
  // not supply it here.
  std::erase_if(settings, [&](const ParamSetting& s) {
    if (catalog.Resolve(std::to_string(s.index)).kind != ParamKindColor) return false;
    colours.push_back(s);
    return true;
  });
  return colours;
}

}  // namespace kelvane::cli
