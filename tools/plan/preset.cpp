/*
 * Reads presets from JSON into settings, pick records and viewer state, and writes them back.
 * LoadPresetDocument reads the file and hands its text to ParsePresetDocument, which scans for key
 * order, parses, takes the picks first and then goes through the remaining keys in file order.
 * Names become catalog indices, and values go through the same parsers as typed text. CliErrors
 * thrown on the way are caught and thrown again with the source and, where known, the line and
 * column. The writers share ValueJson and SettingJson, whose output the reader accepts.
 */
#include "tools/preset.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tools/cli_error.h"
#include "tools/input_file.h"
#include "tools/preset_scan.h"
#include "tools/whole_file.h"

namespace kelvane::cli {
namespace {

// Parsed into sorted maps (N log N in the keys); the scan gives the file's order, so the
// first fault in the file is the one reported. Presets are written in the catalog's order.
using json = nlohmann::json;
using ordered_json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The parser reports the offset after the token it could not use; messages point at the
// token's first character instead.
std::size_t TokenStart(std::string_view text, std::size_t end) {
  // Offsets of 0 or past the end have no token to search; LineAndColumn clamps them.
  if (end == 0 || end > text.size()) return end;
  std::size_t i = end - 1;
  // The token ends in a quote, so walk back to the nearest quote without a backslash before it. In
  // {"a" "b" with end 8, the search goes from offset 7 to 5.
  if (text[i] == '"') {
    while (i > 0) {
      --i;
      if (text[i] == '"' && (i == 0 || text[i - 1] != '\\')) return i;
    }
    return i;
  }
  auto isWordChar = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-';
  };
  // Punctuation is a token of one character; words and numbers are walked back to their first
  // character.
  if (!isWordChar(text[i])) return i;
  while (i > 0 && isWordChar(text[i - 1])) --i;
  return i;
}

// Where a name appears in the text, for messages about its value.
std::string LocationOfKey(std::string_view text, const std::string& source,
                          const std::string& key) {
  // Dumping the key adds the quotes and escapes it has in JSON. If the file spells it with other
  // escapes it is not found, and the message names the source alone.
  const std::string quoted = json(key).dump();
  const std::size_t at = text.find(quoted);
  if (at == std::string_view::npos) return source;
  const auto [line, column] = LineAndColumn(text, at);
  return fmt::format("{}:{}:{}", source, line, column);
}

// Numbers and booleans are dumped back to text, so one set of parsers checks presets and typed
// values alike. With picked set, sliders may go beyond their range.
ParamValue ValueFromJson(const ParamInfo& param, const json& value, bool picked = false) {
  const auto parse = picked ? ParsePickedValue : ParseParamValue;
  if (value.is_string()) return parse(param, value.get<std::string>());
  if (value.is_array() && param.kind == ParamKindColor && value.size() == 3) {
    std::string text;
    for (std::size_t c = 0; c < 3; ++c) {
      if (c > 0) text += ',';
      // [255, 128, 0] becomes "255,128,0". The "?" for an element that is not a number makes
      // ParseRgb refuse the whole text with its usual message.
      text += value[c].is_number() ? value[c].dump() : std::string("?");
    }
    return {0, ParseRgb(text, param.cliName)};
  }
  if (value.is_number() || value.is_boolean()) return parse(param, value.dump());
  throw CliError(fmt::format("invalid value {} for {}: expected {}", Abbreviated(value.dump()),
                             param.cliName,
                             param.kind == ParamKindColor ? "\"R,G,B\" or [R, G, B]"
                                                          : "a " + param.KindName() + " value"));
}

// A colour as [R, G, B] holds numbers, not arrays, so it counts as one value, while [[0, 1], [24,
// 2]] is a list of keyframes. The test for empty is needed because all_of is true for an empty
// array.
bool IsKeyframeList(const json& value) {
  return value.is_array() && !value.empty() &&
         std::all_of(value.begin(), value.end(), [](const json& k) { return k.is_array(); });
}

ParamSetting SettingFromJson(const ParamInfo& param, const json& value, bool picked) {
  ParamSetting setting;
  setting.index = param.index;
  if (!IsKeyframeList(value)) {
    // A constant is stored as one key at frame 0 with animated left false, so keys has at least
    // one element; SettingJson relies on that.
    setting.keys.push_back({0, ValueFromJson(param, value, picked)});
    return setting;
  }
  if (!param.Animatable())
    throw CliError(
        fmt::format("{} cannot vary over time: give one value, not keyframes", param.cliName));
  // Checked before any memory is reserved for the keys.
  if (value.size() > kMaxKeyframes)
    throw CliError(fmt::format("{} has {} keyframes; a parameter has at most {}", param.cliName,
                               value.size(), kMaxKeyframes));
  setting.animated = true;
  setting.keys.reserve(value.size());
  for (const json& key : value) {
    // The order of the tests matters: the size before key[0] is read, its type before get. The
    // upper limit keeps the frame within int for the conversion below. A frame written as 24.0 is
    // accepted.
    if (key.size() != 2 || !key[0].is_number() || key[0].get<double>() < 0 ||
        key[0].get<double>() != std::floor(key[0].get<double>()) || key[0].get<double>() > 1e9)
      throw CliError(
          fmt::format("invalid keyframe {} for {}: expected [frame, value] with a whole frame "
                      "number 0 or more",
                      Abbreviated(key.dump()), param.cliName));
    setting.keys.push_back({key[0].get<int>(), ValueFromJson(param, key[1], picked)});
  }
  // Keyframes may be listed in any order. Sorting also puts equal frames side by side, which the
  // search for duplicates depends on.
  std::stable_sort(setting.keys.begin(), setting.keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
  const auto twice =
      std::adjacent_find(setting.keys.begin(), setting.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.frame == b.frame; });
  if (twice != setting.keys.end())
    throw CliError(fmt::format("two keyframes at frame {} for {}", twice->frame, param.cliName));
  return setting;
}

void CheckSize(const std::string& source, std::uintmax_t size) {
  if (size > kMaxPresetBytes)
    throw CliError(fmt::format("{}: a preset is at most {} MiB; this one is {} bytes", source,
                               kMaxPresetBytes >> 20, size));
}

}  // namespace

std::pair<std::size_t, std::size_t> LineAndColumn(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return {line, offset - lineStart + 1};
}

namespace {

// These two keys are reserved at the top level of a preset and are not looked up as parameters.
constexpr const char* kPicksKey = "picks";
constexpr const char* kViewerKey = "viewer";

PickRecord PickFromJson(const json& entry, const ParamCatalog& catalog) {
  // Each test guards the next: the const operator[] must not be used with a key that is absent.
  if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
      !entry.contains("colour"))
    throw CliError(
        "a pick record is an object with \"name\" (a colour) and \"colour\" (\"R,G,B\")");
  const ParamInfo& colour = catalog.Resolve(entry["name"].get<std::string>());
  if (colour.kind != ParamKindColor)
    throw CliError(fmt::format("pick record {}: {} is not a colour", Abbreviated(entry.dump()),
                               colour.cliName));
  PickRecord pick;
  pick.colour = colour.index;
  pick.rgb = ValueFromJson(colour, entry["colour"]).rgb;
  if (entry.contains("at")) {
    if (!entry["at"].is_string() || !entry["at"].get<std::string>().starts_with('@'))
      throw CliError(
          fmt::format("pick record of {}: \"at\" must be \"@X,Y\" or \"@X,Y,N\"", colour.cliName));
    pick.at = entry["at"].get<std::string>();
  }
  if (entry.contains("frame")) {
    // The range is tested on the wider type, since get<int> would narrow a larger number without
    // an error.
    if (!entry["frame"].is_number_integer() || entry["frame"].get<long long>() < INT_MIN ||
        entry["frame"].get<long long>() > INT_MAX)
      throw CliError(
          fmt::format("pick record of {}: \"frame\" must be a whole number", colour.cliName));
    pick.frame = entry["frame"].get<int>();
  }
  if (entry.contains("sets")) {
    if (!entry["sets"].is_object())
      throw CliError(
          fmt::format("pick record of {}: \"sets\" must be an object of values", colour.cliName));
    for (const auto& [name, value] : entry["sets"].items()) {
      const ParamInfo& param = catalog.Resolve(name);
      // The true lets a slider value set by a pick lie outside the slider's range.
      pick.sets.emplace_back(param.index, ValueFromJson(param, value, true));
    }
  }
  return pick;
}

}  // namespace

std::vector<ParamSetting> ParsePreset(std::string_view text, const std::string& source,
                                      const ParamCatalog& catalog) {
  return ParsePresetDocument(text, source, catalog).settings;
}

PresetDocument ParsePresetDocument(std::string_view text, const std::string& source,
                                   const ParamCatalog& catalog) {
  CheckSize(source, text.size());
  // The parsed document sorts its keys, so the order of the file has to be taken from the text
  // itself.
  const std::vector<std::string> order = ScanPresetText(text, source);
  json document;
  try {
    // parse_error derives from json::exception, so its handler comes first; it alone carries a
    // byte offset.
    document = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    const auto [line, column] = LineAndColumn(text, TokenStart(text, e.byte == 0 ? 0 : e.byte));
    std::string why = e.what();
    // The library's message begins with its own tag and position. Only what follows the first ": "
    // after "parse error" is kept, as our position goes in front.
    const std::size_t colon = why.find(": ", why.find("parse error"));
    if (colon != std::string::npos) why = why.substr(colon + 2);
    throw CliError(fmt::format("{}:{}:{}: malformed preset: {}", source, line, column, why));
  } catch (const json::exception& e) {
    throw CliError(fmt::format("{}: malformed preset: {}", source, e.what()));
  }
  if (!document.is_object())
    throw CliError(fmt::format(
        "{}: malformed preset: expected a JSON object of parameter names and values", source));
  PresetDocument result;
  std::vector<ParamSetting>& settings = result.settings;
  // The record first: the values its picks set may lie beyond their sliders' ranges.
  std::vector<int> picked;
  if (document.contains(kPicksKey)) {
    try {
      if (!document[kPicksKey].is_array())
        throw CliError("\"picks\" must be a list of pick records");
      for (const json& entry : document[kPicksKey]) {
        result.picks.push_back(PickFromJson(entry, catalog));
        // These indices tell the loop over the parameters which sliders are exempt from the range
        // check.
        for (const auto& [index, value] : result.picks.back().sets) picked.push_back(index);
      }
    } catch (const CliError& e) {
      // A fault in any pick record is reported at the position of the "picks" key, not of the
      // record.
      throw CliError(fmt::format("{}: {}", LocationOfKey(text, source, kPicksKey), e.what()));
    }
  }
  if (document.contains(kViewerKey)) {
    if (!document[kViewerKey].is_object())
      throw CliError(
          fmt::format("{}: \"viewer\" must be an object", LocationOfKey(text, source, kViewerKey)));
    // Kept as JSON text; ViewerSettings parses it, and PresetDocumentText can write it back
    // unchanged.
    result.viewer = document[kViewerKey].dump();
  }
  for (const std::string& key : order) {
    if (key == kPicksKey || key == kViewerKey) continue;
    const auto found = document.find(key);
    if (found == document.end()) continue;
    const json& value = *found;
    try {
      const ParamInfo& param = catalog.Resolve(key);
      // The exemption goes by index, so it holds however the key spells the parameter's name.
      const bool fromPick = std::find(picked.begin(), picked.end(), param.index) != picked.end();
      ParamSetting setting = SettingFromJson(param, value, fromPick);
      // Different keys can name one parameter, for example with and without the "kParam" prefix,
      // so the test compares indices and not the keys.
      if (std::any_of(settings.begin(), settings.end(),
                      [&](const ParamSetting& s) { return s.index == setting.index; }))
        throw CliError(fmt::format("{} names {}, which the preset sets already", Abbreviated(key),
                                   param.cliName));
      settings.push_back(std::move(setting));
    } catch (const CliError& e) {
      throw CliError(fmt::format("{}: {}", LocationOfKey(text, source, key), e.what()));
    }
  }
  return result;
}

// Reads the view parameters out of the section kept by ParsePresetDocument. An empty string means
// the preset had no such section and gives no settings.
std::vector<ParamSetting> ViewerSettings(const std::string& viewer, const std::string& source,
                                         const ParamCatalog& catalog) {
  std::vector<ParamSetting> settings;
  if (viewer.empty()) return settings;
  const auto listed = [](const auto& names, const std::string& key) {
    return std::find(names.begin(), names.end(), key) != names.end();
  };
  const json section = json::parse(viewer);
  for (const auto& [key, value] : section.items()) {
    if (listed(kViewerPageKeys, key)) continue;  // the page's own state
    try {
      const ParamInfo& param = catalog.Resolve(key);
      // The resolved name is compared, so other spellings the catalog accepts pass as well.
      if (!listed(kViewerParams, param.cliName))
        throw CliError(fmt::format(
            "{} is grade, not a view: the section holds {} and {} (and the page's {})",
            param.cliName, kViewerParams[0], kViewerParams[1], fmt::join(kViewerPageKeys, ", ")));
      settings.push_back(SettingFromJson(param, value, false));
    } catch (const CliError& e) {
      throw CliError(fmt::format("{}: \"viewer\": {}", source, e.what()));
    }
  }
  return settings;
}

std::vector<ParamSetting> LoadPreset(const std::string& path, const ParamCatalog& catalog) {
  return LoadPresetDocument(path, catalog).settings;
}

PresetDocument LoadPresetDocument(const std::string& path, const ParamCatalog& catalog) {
  std::error_code ec;
  // A missing file skips this check and fails at the open below, which can give the system's
  // reason.
  if (fs::exists(path, ec)) CheckInputFile(path, "preset");
  // Refuses a file that is too large before it is read into memory. If the size cannot be told,
  // the check on the text itself still applies.
  if (const auto size = fs::file_size(path, ec); !ec) CheckSize(path, size);
  // The stream reports only that it failed, so the reason comes from errno; without the reset, an
  // error from an earlier call could be shown.
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  // The open's own reason: a missing file and a refused one call for different fixes.
  if (!file)
    throw CliError("cannot read preset " + path +
                   (errno != 0 ? ": " + std::generic_category().message(errno) : std::string()));
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) throw CliError("cannot read preset " + path);
  return ParsePresetDocument(text.str(), path, catalog);
}

namespace {

// Popups, checkboxes and colours are written as the text their parsers read, such as an item name
// or "on". Sliders and angles stay numbers, since FormatValue would round them to six digits.
ordered_json ValueJson(const ParamInfo& param, const ParamValue& value) {
  switch (param.kind) {
    case ParamKindPopup:
    case ParamKindCheckbox:
    case ParamKindColor: return FormatValue(param, value);
    default: return value.number;
  }
}

ordered_json SettingJson(const ParamInfo& param, const ParamSetting& setting) {
  // Needs at least one key, even for a constant.
  if (!setting.animated) return ValueJson(param, setting.keys.front().value);
  ordered_json keys = ordered_json::array();
  for (const Keyframe& key : setting.keys)
    keys.push_back(ordered_json::array({key.frame, ValueJson(param, key.value)}));
  return keys;
}

}  // namespace

// Writes a complete preset: parameters without a setting get their default, in catalog order.
// Colours are left out of that pass and appear only when picked.
std::string PresetText(const ParamCatalog& catalog, const std::vector<ParamSetting>& settings,
                       const std::vector<ParamSetting>& picks) {
  ordered_json document = ordered_json::object();
  for (const ParamInfo& param : catalog.All()) {
    if (!param.HasValue() || param.kind == ParamKindColor) continue;
    // Searching from the back lets the last of several settings for a parameter win.
    const auto set = std::find_if(settings.rbegin(), settings.rend(),
                                  [&](const ParamSetting& s) { return s.index == param.index; });
    if (set != settings.rend()) {
      document[param.cliName] = SettingJson(param, *set);
    } else {
      const ParamValue fallback{param.defaultNumber, param.defaultRgb};
      document[param.cliName] = ValueJson(param, fallback);
    }
  }
  for (const ParamSetting& pick : picks) {
    // Resolve takes text, so the index is passed as digits and looked up as a number.
    const ParamInfo& param = catalog.Resolve(std::to_string(pick.index));
    document.erase(param.cliName);  // a later pick of the same colour replaces the earlier
    document[param.cliName] = SettingJson(param, pick);
  }
  return document.dump(2) + "\n";
}

// Unlike PresetText, this writes only the values it is given and adds no defaults. Colours among
// them are skipped, as they belong in the pick records.
std::string PresetDocumentText(const ParamCatalog& catalog, const std::vector<ParamSetting>& values,
                               const std::vector<PickRecord>& picks, const std::string& viewer) {
  ordered_json document = ordered_json::object();
  for (const ParamSetting& setting : values) {
    const ParamInfo& param = catalog.Resolve(std::to_string(setting.index));
    if (param.kind == ParamKindColor) continue;
    document[param.cliName] = SettingJson(param, setting);
  }
  if (!picks.empty()) {
    ordered_json records = ordered_json::array();
    for (const PickRecord& pick : picks) {
      const ParamInfo& colour = catalog.Resolve(std::to_string(pick.colour));
      ordered_json record = {{"name", colour.cliName},
                             {"colour", ValueJson(colour, {0, pick.rgb})}};
      if (!pick.at.empty()) record["at"] = pick.at;
      // A pick without a frame writes no "frame" key, so an absent frame stays distinct from frame
      // 0.
      if (pick.frame) record["frame"] = *pick.frame;
      ordered_json sets = ordered_json::object();
      for (const auto& [index, value] : pick.sets) {
        const ParamInfo& param = catalog.Resolve(std::to_string(index));
        sets[param.cliName] = ValueJson(param, value);
      }
      // Written even when empty, so a record shows that its pick set nothing.
      record["sets"] = sets;
      records.push_back(std::move(record));
    }
    document[kPicksKey] = records;
  }
  // Parsed again so that it is nested as an object and not written as a quoted string.
  if (!viewer.empty()) document[kViewerKey] = ordered_json::parse(viewer);
  return document.dump(2) + "\n";
}

void SavePreset(const std::string& path, const std::string& text) { WriteFileWhole(path, text); }

}  // namespace kelvane::cli
