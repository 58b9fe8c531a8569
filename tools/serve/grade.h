// The grade the panel edits: the parameters the user set (constants or keyframes), with undo
// and redo, and its form as the preset JSON that `kelvane render --preset` reads.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/param_catalog.h"
#include "tools/preset.h"

namespace kelvane::cli::serve {

// A parameter left out of the grade holds its registered default.
using GradeSettings = std::map<int, ParamSetting>;

ParamValue DefaultValue(const ParamInfo& param);

// Edits of a grade's settings. Each throws CliError, leaving `settings` as it was, for a
// parameter that cannot vary or a key that is not there.
// Sets the value a parameter holds at `frame`: the key at that frame when it has keyframes
// (a new key when none is there), its constant otherwise.
void SetValue(GradeSettings& settings, const ParamInfo& param, const ParamValue& value, int frame);
void ResetValue(GradeSettings& settings, const ParamInfo& param);
// A first key turns the constant into keyframes; `value` is what the parameter holds there.
void SetKey(GradeSettings& settings, const ParamInfo& param, int frame, const ParamValue& value);
void MoveKey(GradeSettings& settings, const ParamInfo& param, int from, int to);
// Deleting the last key keeps its value as the constant.
void DeleteKey(GradeSettings& settings, const ParamInfo& param, int frame);

class Grade {
 public:
  explicit Grade(const ParamCatalog& catalog) : catalog_(catalog) {}

  const GradeSettings& Settings() const { return settings_; }

  // Makes `next` the grade. Starts a new undo step unless `gesture` continues the last one
  // (a drag sends many changes under one gesture); an empty gesture always starts one.
  void Commit(GradeSettings next, std::string_view gesture = {});
  bool Undo();
  bool Redo();
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }

  // The preset text, parameters in index order, defaults and colours left out. Throws CliError
  // naming the parameter when a value cannot be written so that `kelvane render --preset` reads it
  // back (a value the effect derived from a pick may lie outside the slider's range).
  // `pickSets`: for each picked colour, the parameters its pick set (recorded with it).
  // `viewer`: a JSON object saved apart, under "viewer", when not empty.
  std::string PresetText(const std::map<int, std::vector<int>>& pickSets = {},
                         const std::string& viewer = "") const;

 private:
  // Moves the grade onto `to` and takes the newest of `from`.
  bool Step(std::vector<GradeSettings>& from, std::vector<GradeSettings>& to);
  const ParamCatalog& catalog_;
  GradeSettings settings_;
  std::vector<GradeSettings> undo_;
  std::vector<GradeSettings> redo_;
  std::string lastGesture_;
};

}  // namespace kelvane::cli::serve
