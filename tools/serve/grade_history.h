// The panel's undo and redo as changes, not copies: a step keeps, for each parameter it
// changed, only the keys that differ, so a long keyframed grade costs its size once and each
// edit what it changed. History past its byte budget loses its oldest steps.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "tools/preset.h"

namespace kelvane::cli::serve {

using GradeSettings = std::map<int, ParamSetting>;

class GradeHistory {
 public:
  GradeHistory(std::size_t maxSteps, std::size_t maxBytes)
      : maxSteps_(maxSteps), maxBytes_(maxBytes) {}

  // Records the change from `before` to `after` as a new step, or into the newest step when
  // `merge` (a gesture goes on); forgets what could be redone. True when the newest step is
  // now this change's (false when it changed nothing, or a gesture came back to its start).
  bool Record(const GradeSettings& before, const GradeSettings& after, bool merge);
  // Moves `settings` one step back or forward; false when there is none.
  bool Undo(GradeSettings& settings);
  bool Redo(GradeSettings& settings);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  std::size_t Bytes() const { return bytes_; }

 private:
  struct Change {
    int index = 0;
    std::optional<bool> animatedBefore;  // empty: the parameter held its default
    std::optional<bool> animatedAfter;
    std::vector<Keyframe> removed;  // keys before that are not after
    std::vector<Keyframe> added;    // keys after that were not before
  };
  using Step = std::vector<Change>;

  static std::size_t BytesOf(const Step& step);
  void Push(std::deque<Step>& to, Step step);
  bool Move(std::deque<Step>& from, std::deque<Step>& to, GradeSettings& settings, bool back);

  std::size_t maxSteps_;
  std::size_t maxBytes_;
  std::deque<Step> undo_;
  std::deque<Step> redo_;
  std::size_t bytes_ = 0;
};

}  // namespace kelvane::cli::serve
