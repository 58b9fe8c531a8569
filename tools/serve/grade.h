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
#include "tools/serve/grade_history.h"

namespace kelvane::cli::serve {

// What one session holds: the keyframes of its grade, and its undo history (the oldest steps
// give way). A change that would pass the keyframes is refused.
constexpr std::size_t kMaxGradeKeys = 1'000'000;
constexpr std::size_t kMaxHistoryBytes = 64u << 20;
constexpr std::size_t kUndoDepth = 500;  // undo steps kept; older ones are dropped

// A parameter left out of the grade holds its registered default.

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
  explicit Grade(const ParamCatalog& catalog)
      : catalog_(catalog), history_(kUndoDepth, kMaxHistoryBytes) {}

  const GradeSettings& Settings() const { return settings_; }

  // Makes `next` the grade. Starts a new undo step unless `gesture` continues the last one
  // (a drag sends many changes under one gesture); an empty gesture always starts one.
  // Throws CliError, changing nothing, when `next` holds more than kMaxGradeKeys keyframes.
  void Commit(GradeSettings next, std::string_view gesture = {});
  bool Undo();
  bool Redo();
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }
  std::size_t HistoryBytes() const { return history_.Bytes(); }

  // The preset text, parameters in index order, defaults and colours left out. Throws CliError
  // naming the parameter when a value cannot be written so that `kelvane render --preset` reads it
  // back (a value the effect derived from a pick may lie outside the slider's range).
  // `pickSets`: for each picked colour, the parameters its pick set (recorded with it).
  // `viewer`: a JSON object saved apart, under "viewer", when not empty.
  std::string PresetText(const std::map<int, std::vector<int>>& pickSets = {},
                         const std::string& viewer = "") const;

 private:
  const ParamCatalog& catalog_;
  GradeSettings settings_;
  GradeHistory history_;
  std::string lastGesture_;
  bool gestureStep_ = false;  // the newest undo step is the last gesture's
};

}  // namespace kelvane::cli::serve
