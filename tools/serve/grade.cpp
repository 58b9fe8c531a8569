/*
 * Edits a grade's settings and saves them as a preset. The free functions change a GradeSettings
 * map that the caller then hands to Grade::Commit, which checks its size, records the difference
 * for undo and makes it current. They keep the form the history relies on: a constant is one key
 * at frame 0, keyframes are in frame order with one per frame, and a constant equal to its default
 * has no entry.
 */
#include "tools/serve/grade.h"

#include <algorithm>

#include <fmt/format.h>

#include "tools/cli_error.h"

namespace kelvane::cli::serve {
namespace {

bool IsDefaultConstant(const ParamInfo& param, const ParamSetting& setting) {
  return !setting.animated && setting.keys.front().value == DefaultValue(param);
}

std::vector<Keyframe>::iterator KeyAt(ParamSetting& setting, int frame) {
  return std::find_if(setting.keys.begin(), setting.keys.end(),
                      [&](const Keyframe& k) { return k.frame == frame; });
}

void SortKeys(ParamSetting& setting) {
  std::sort(setting.keys.begin(), setting.keys.end(),
            [](const Keyframe& a, const Keyframe& b) { return a.frame < b.frame; });
}

}  // namespace

// Fills the half of the value that the parameter's kind uses, colour or number, and leaves the
// other zero.
ParamValue DefaultValue(const ParamInfo& param) {
  if (param.kind == ParamKindColor) return {0, param.defaultRgb};
  return {param.defaultNumber, {}};
}

namespace {

// Inserts the default as a constant when there is no entry, so a caller must go on to change or
// erase it, or the map keeps a needless default.
ParamSetting& SettingOf(GradeSettings& settings, const ParamInfo& param) {
  auto [it, fresh] = settings.try_emplace(param.index);
  if (fresh) it->second = {param.index, false, {{0, DefaultValue(param)}}};
  return it->second;
}

ParamSetting& KeyedSetting(GradeSettings& settings, const ParamInfo& param) {
  auto found = settings.find(param.index);
  if (found == settings.end() || !found->second.animated)
    throw CliError(fmt::format("{} has no keyframes", param.cliName));
  return found->second;
}

void CheckFrame(int frame) {
  if (frame < 0) throw CliError(fmt::format("keyframe at frame {}: frames are 0 or more", frame));
}

}  // namespace

void SetValue(GradeSettings& settings, const ParamInfo& param, const ParamValue& value, int frame) {
  ParamSetting& setting = SettingOf(settings, param);
  if (!setting.animated) {
    setting.keys = {{0, value}};
    // Setting a parameter back to its default drops its entry. `setting` refers into the map and
    // dangles after the erase, hence the return.
    if (IsDefaultConstant(param, setting)) settings.erase(param.index);
    return;
  }
  // A throw here leaves the map as it was: an entry SettingOf has just made is not animated and
  // returned above.
  CheckFrame(frame);
  const auto key = KeyAt(setting, frame);
  if (key != setting.keys.end()) {
    key->value = value;
    return;
  }
  setting.keys.push_back({frame, value});
  SortKeys(setting);
}

void ResetValue(GradeSettings& settings, const ParamInfo& param) { settings.erase(param.index); }

void SetKey(GradeSettings& settings, const ParamInfo& param, int frame, const ParamValue& value) {
  if (!param.Animatable())
    throw CliError(fmt::format("{} cannot vary over time: it takes no keyframes", param.cliName));
  // Checked before SettingOf, which could otherwise leave a new entry behind when the frame is
  // refused.
  CheckFrame(frame);
  ParamSetting& setting = SettingOf(settings, param);
  if (!setting.animated) {
    setting.animated = true;
    // The old constant is replaced, not kept as a key at frame 0: a constant 0.5 given 0.8 at
    // frame 24 becomes the single key 24: 0.8.
    setting.keys = {{frame, value}};
    return;
  }
  SetValue(settings, param, value, frame);
}

void MoveKey(GradeSettings& settings, const ParamInfo& param, int from, int to) {
  ParamSetting& setting = KeyedSetting(settings, param);
  const auto key = KeyAt(setting, from);
  if (key == setting.keys.end())
    throw CliError(fmt::format("{} has no keyframe at frame {}", param.cliName, from));
  CheckFrame(to);
  if (from == to) return;
  // Two keys on one frame would break the frame-by-frame comparison in the history, so the move is
  // refused before anything changes.
  if (KeyAt(setting, to) != setting.keys.end())
    throw CliError(fmt::format("{} already has a keyframe at frame {}", param.cliName, to));
  key->frame = to;
  SortKeys(setting);
}

void DeleteKey(GradeSettings& settings, const ParamInfo& param, int frame) {
  ParamSetting& setting = KeyedSetting(settings, param);
  const auto key = KeyAt(setting, frame);
  if (key == setting.keys.end())
    throw CliError(fmt::format("{} has no keyframe at frame {}", param.cliName, frame));
  if (setting.keys.size() > 1) {
    setting.keys.erase(key);
    return;
  }
  // The last key turns into a constant: 0.7 at frame 40 becomes 0.7 at frame 0, and the entry goes
  // if 0.7 is the default.
  setting.animated = false;
  setting.keys.front().frame = 0;
  if (IsDefaultConstant(param, setting)) settings.erase(param.index);
}

// Constants do not count towards the limit, and the check comes before the history or the grade is
// touched. Record has to see the old `settings_`, so the new ones are moved in last.
void Grade::Commit(GradeSettings next, std::string_view gesture) {
  std::size_t keys = 0;
  for (const auto& [index, setting] : next) keys += setting.animated ? setting.keys.size() : 0;
  if (keys > kMaxGradeKeys)
    throw CliError(
        fmt::format("the grade would hold {} keyframes; a panel session holds at most {}", keys,
                    kMaxGradeKeys));
  const bool continues = !gesture.empty() && gesture == lastGesture_ && gestureStep_;
  // Record returns false when the change left no step, as when a drag comes back to its start. The
  // next change of that gesture must then open a new step, or it would merge into an older,
  // unrelated one.
  gestureStep_ = history_.Record(settings_, next, continues) && !gesture.empty();
  lastGesture_ = std::string(gesture);
  settings_ = std::move(next);
}

bool Grade::Undo() {
  // Forgetting the gesture makes its next change a new step; merged, it would rewrite the step
  // that is now newest after the undo.
  lastGesture_.clear();
  return history_.Undo(settings_);
}

bool Grade::Redo() {
  lastGesture_.clear();
  return history_.Redo(settings_);
}

std::string Grade::PresetText(const std::map<int, std::vector<int>>& pickSets,
                              const std::string& viewer) const {
  std::vector<ParamSetting> values;
  std::vector<PickRecord> picks;
  for (const auto& [index, setting] : settings_) {
    const ParamInfo& param = catalog_.Resolve(std::to_string(index));
    // A colour is what a pick sampled: the values the pick set are saved, and the colour in
    // the record of picks, so that the preset renders as it is and is not picked again.
    if (param.kind == ParamKindColor) {
      PickRecord pick{index, setting.keys.front().value.rgb, "", std::nullopt, {}};
      const auto sets = pickSets.find(index);
      for (int set : sets != pickSets.end() ? sets->second : std::vector<int>{}) {
        const auto found = settings_.find(set);
        const ParamInfo& derived = catalog_.Resolve(std::to_string(set));
        // A parameter with no entry holds its default, so that is what the pick's record gets.
        pick.sets.emplace_back(set, found != settings_.end() ? found->second.keys.front().value
                                                             : DefaultValue(derived));
      }
      picks.push_back(std::move(pick));
      continue;
    }
    if (!IsDefaultConstant(param, setting)) values.push_back(setting);
  }
  const std::string text = PresetDocumentText(catalog_, values, picks, viewer);
  // What render cannot read back must not be saved as if it could.
  try {
    // Parses the text just written and throws the result away; the parse serves to raise the error
    // here, at saving.
    ParsePreset(text, "preset", catalog_);
  } catch (const CliError& e) {
    throw CliError(fmt::format(
        "this grade cannot be saved as a preset that kelvane render reads: {}", e.what()));
  }
  return text;
}

}  // namespace kelvane::cli::serve
