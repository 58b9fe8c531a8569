// Grade presets: a JSON object of parameter names and values. A value is either constant
// or a list of [frame, value] keyframes that the host interpolates per frame. Colours
// (balance colours and pickers) named among the values are picks by value: after the other
// values they go through the effect's parameter-changed handling, in the preset's order.
//   { "MasterSaturation": 120, "Output": "Composite", "GrayBalance": "120,128,140",
//     "MasterHueAngle": [[0, 0], [24, 30]] }
// A saved preset holds the values a render used, picks resolved into them, and under
// "picks" a record of each pick: the colour, where it was sampled and what it set. The
// record is not applied on load (only when asked to pick again); the values it names may lie
// beyond their sliders' ranges, as the effect derived them. "viewer" holds the panel's view
// (before/after, split, Mask...), which is not grade: render ignores it unless asked to apply
// its output and split view (--with-viewer).
//   { "MidtoneBalanceMagnitude": 16.12, ...,
//     "picks": [{"name": "GrayBalance", "colour": "120,128,140", "at": "@1520,310,5",
//                "frame": 1001, "sets": {"MidtoneBalanceMagnitude": 16.12}}] }
#pragma once

#include <array>
#include <optional>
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

// Where a pick was made and what it set.
struct PickRecord {
  int colour = 0;  // the colour parameter's index
  Rgb rgb{};
  std::string at;  // "@X,Y" or "@X,Y,N" when sampled from the input, else empty
  std::optional<int> frame;
  std::vector<std::pair<int, ParamValue>> sets;  // in index order
};

struct PresetDocument {
  std::vector<ParamSetting> settings;
  std::vector<PickRecord> picks;
  std::string viewer;  // the "viewer" object as JSON text; empty when there is none
};

// The effect's parameters a "viewer" section holds: the panel's output view and split view.
// Its other keys are the page's alone, and nothing renders them.
inline constexpr std::array<const char*, 2> kViewerParams{"Output", "ShowSplitView"};
inline constexpr std::array<const char*, 4> kViewerPageKeys{"before", "actualSize", "display",
                                                            "view"};

// Throws CliError with "source:line:column: ..." for malformed JSON and with the line of the
// offending name for unknown names, bad values and keyframes on a parameter that cannot vary.
std::vector<ParamSetting> ParsePreset(std::string_view text, const std::string& source,
                                      const ParamCatalog& catalog);
std::vector<ParamSetting> LoadPreset(const std::string& path, const ParamCatalog& catalog);
PresetDocument ParsePresetDocument(std::string_view text, const std::string& source,
                                   const ParamCatalog& catalog);
PresetDocument LoadPresetDocument(const std::string& path, const ParamCatalog& catalog);

// The settings of a "viewer" section (JSON text, as PresetDocument keeps it): its output and
// split view, in its order. Throws CliError naming `source` and the key that is wrong.
std::vector<ParamSetting> ViewerSettings(const std::string& viewer, const std::string& source,
                                         const ParamCatalog& catalog);

// The preset that renders as `values` (one setting per parameter that holds a value, colours
// left out), with the record of the picks and the viewer object (JSON text) if not empty.
std::string PresetDocumentText(const ParamCatalog& catalog, const std::vector<ParamSetting>& values,
                               const std::vector<PickRecord>& picks,
                               const std::string& viewer = "");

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
