// The grade the user asked for on the command line: a preset file, its viewer section when
// asked, then --set NAME=VALUE overrides, resolved against the effect's parameters before any
// pixel is read.
#pragma once

#include <string>
#include <vector>

#include "tools/preset.h"

namespace kelvane::cli {

// Throws CliError naming the preset line or the --set text that is wrong; --set of a colour
// is refused with the --pick to use instead.
std::vector<ParamSetting> ResolveSettings(const ParamCatalog& catalog,
                                          const std::string& presetPath,
                                          const std::vector<std::string>& sets,
                                          bool withViewer = false);

// --with-viewer's settings (`withViewer`): those of the preset's viewer section (its JSON
// text, empty when it has none: a note says so). Throws CliError without a preset.
std::vector<ParamSetting> ViewerSectionSettings(const ParamCatalog& catalog,
                                                const std::string& presetPath,
                                                const std::string& viewer, bool withViewer);

// Takes the colours (balance colours and pickers) out of the settings, in order: they are
// picks, which only the effect's parameter-changed handling turns into values.
std::vector<ParamSetting> TakeColourPicks(const ParamCatalog& catalog,
                                          std::vector<ParamSetting>& settings);

}  // namespace kelvane::cli
