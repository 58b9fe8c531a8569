// The grade the user asked for on the command line: a preset file, then --set NAME=VALUE
// overrides, resolved against the effect's parameters before any pixel is read.
#pragma once

#include <string>
#include <vector>

#include "tools/preset.h"

namespace kelvane::cli {

// Throws CliError naming the preset line or the --set text that is wrong.
std::vector<ParamSetting> ResolveSettings(const ParamCatalog& catalog, const std::string& presetPath,
                                          const std::vector<std::string>& sets);

}  // namespace kelvane::cli
