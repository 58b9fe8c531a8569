/*
 * Builds one list of parameter settings from an optional preset file and the --set texts, each
 * checked against the catalog.
 */
#include "tools/grade_settings.h"

#include "tools/param_value.h"

namespace kelvane::cli {

std::vector<ParamSetting> ResolveSettings(const ParamCatalog& catalog, const std::string& presetPath,
                                          const std::vector<std::string>& sets) {
  std::vector<ParamSetting> settings;
  if (!presetPath.empty()) settings = LoadPreset(presetPath, catalog);
  for (const std::string& text : sets) {
    const auto [name, value] = SplitAssignment(text, "--set");
    const ParamInfo& param = catalog.Resolve(name);
    // Appended after the preset's settings in command-line order; a name given twice gives two
    // entries, not a merged one.
    settings.push_back({param.index, false, {{0, ParseParamValue(param, value)}}});
  }
  return settings;
}

}  // namespace kelvane::cli
