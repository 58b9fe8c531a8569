// Grade presets: a JSON object of parameter names and values. A value is either constant
// or a list of [frame, value] keyframes that the host interpolates per frame. Colours
// (balance colours and pickers) are picks: after all other values they go through the
// effect's parameter-changed handling, in the preset's order.
//   { "MasterSaturation": 120, "Output": "Composite", "GrayBalance": "120,128,140",
//     "MasterHueAngle": [[0, 0], [24, 30]] }
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/param_value.h"

namespace kelvane::cli {

constexpr std::size_t kMaxKeyframes = 1'000'000;  // per parameter

struct Keyframe {
  int frame = 0;
  ParamValue value;
};

// One parameter's setting: a constant (one key, animated false) or keyframes in frame order.
struct ParamSetting {
  int index = 0;
  bool animated = false;
  std::vector<Keyframe> keys;
};

// Throws CliError with "source:line:column: ..." for malformed JSON and with the line of the
// offending name for unknown names, bad values and keyframes on a parameter that cannot vary.
std::vector<ParamSetting> ParsePreset(std::string_view text, const std::string& source,
                                      const ParamCatalog& catalog);
std::vector<ParamSetting> LoadPreset(const std::string& path, const ParamCatalog& catalog);

// A preset that renders as the given values: every parameter that holds a value, from the
// settings (constants and keyframes) or its default, then the picked colours in the order
// they were picked. Colours that were not picked are left out: loading them would pick them.
std::string PresetText(const ParamCatalog& catalog, const std::vector<ParamSetting>& settings,
                       const std::vector<ParamSetting>& picks);
// Writes the text whole or not at all. Throws CliError naming the path.
void SavePreset(const std::string& path, const std::string& text);

// Line and column (1-based) of a byte offset (0-based) in text.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset);

}  // namespace kelvane::cli
