// Grade presets: a JSON object of parameter names and values. A value is either constant
// or a list of [frame, value] keyframes that the host interpolates per frame.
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

// Line and column (1-based) of a byte offset (0-based) in text.
std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset);

}  // namespace kelvane::cli
