/*
 * Keeps undo and redo as two stacks of per-parameter key differences. Record compares two settings
 * maps and pushes what differs onto the undo stack, first folding in the newest step when a
 * gesture continues. Undo and Redo apply a step in one direction and pass it to the other stack.
 * `bytes_` covers both stacks, so it changes when steps are made or dropped and stays put when
 * they move. The key walks depend on frame order with one key per frame.
 */
#include "tools/serve/grade_history.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace kelvane::cli::serve {
namespace {

// Keys are in frame order with one key per frame (a constant is one key at frame 0).
void DiffKeys(const std::vector<Keyframe>& before, const std::vector<Keyframe>& after,
              std::vector<Keyframe>& removed, std::vector<Keyframe>& added) {
  // Walks both lists at once. From frames 0, 10, 20 to 0, 15, 20 with a new value at 20, `removed`
  // gets 10 and 20 and `added` gets 15 and 20: a changed value counts as both.
  auto b = before.begin();
  auto a = after.begin();
  while (b != before.end() || a != after.end()) {
    if (a == after.end() || (b != before.end() && b->frame < a->frame)) {
      removed.push_back(*b++);
    } else if (b == before.end() || a->frame < b->frame) {
      added.push_back(*a++);
    } else {
      if (!(b->value == a->value)) {
        removed.push_back(*b);
        added.push_back(*a);
      }
      ++b;
      ++a;
    }
  }
}

// `keys` without the frames of `drop`, with `put` merged in.
std::vector<Keyframe> ApplyKeys(const std::vector<Keyframe>& keys,
                                const std::vector<Keyframe>& drop,
                                const std::vector<Keyframe>& put) {
  // Keys are dropped by frame, whatever their value. Undoing the example above drops 15 and 20
  // from 0, 15, 20 and merges 10 and the old 20 back in, giving 0, 10, 20.
  std::vector<Keyframe> kept;
  kept.reserve(keys.size());
  auto d = drop.begin();
  for (const Keyframe& key : keys) {
    while (d != drop.end() && d->frame < key.frame) ++d;
    if (d == drop.end() || d->frame != key.frame) kept.push_back(key);
  }
  std::vector<Keyframe> out;
  out.reserve(kept.size() + put.size());
  std::merge(kept.begin(), kept.end(), put.begin(), put.end(), std::back_inserter(out),
             [](const Keyframe& x, const Keyframe& y) { return x.frame < y.frame; });
  return out;
}

const ParamSetting* Find(const GradeSettings& settings, int index) {
  const auto found = settings.find(index);
  return found == settings.end() ? nullptr : &found->second;
}

bool Same(const ParamSetting* a, const ParamSetting* b) {
  // Two missing settings are the same; a missing one differs from any present one, even if that
  // holds the default value.
  if (a == nullptr || b == nullptr) return a == b;
  if (a->animated != b->animated || a->keys.size() != b->keys.size()) return false;
  for (std::size_t k = 0; k < a->keys.size(); ++k)
    if (a->keys[k].frame != b->keys[k].frame || !(a->keys[k].value == b->keys[k].value))
      return false;
  return true;
}

}  // namespace

// Counts elements, not vector capacity, so a step gives the same figure when it is added and when
// it is taken off.
std::size_t GradeHistory::BytesOf(const Step& step) {
  std::size_t bytes = sizeof(Step);
  for (const Change& change : step)
    bytes += sizeof(Change) + (change.removed.size() + change.added.size()) * sizeof(Keyframe);
  return bytes;
}

bool GradeHistory::Record(const GradeSettings& before, const GradeSettings& after, bool merge) {
  // Redo steps start from a state this edit leaves behind, so they go even when the edit turns out
  // to change nothing.
  for (const Step& step : redo_) bytes_ -= BytesOf(step);
  redo_.clear();
  // A merged step starts where the newest began: its parameters are taken back to then.
  std::map<int, std::optional<ParamSetting>> start;
  if (merge && !undo_.empty()) {
    Step last = std::move(undo_.back());
    bytes_ -= BytesOf(last);
    undo_.pop_back();
    for (const Change& change : last) {
      // `before` is the state the newest step led to, so dropping its added keys and putting back
      // its removed ones gives the state it began from. A parameter that was at its default stays
      // an empty optional.
      const ParamSetting* now = Find(before, change.index);
      std::optional<ParamSetting>& then = start[change.index];
      if (change.animatedBefore)
        then = ParamSetting{
            change.index, *change.animatedBefore,
            ApplyKeys(now ? now->keys : std::vector<Keyframe>{}, change.added, change.removed)};
    }
  }
  Step step;
  auto consider = [&](int index) {
    const auto earlier = start.find(index);
    // A parameter the merged step touched is compared with its value at the gesture's start.
    // Dragging 0.2 to 0.5 and then 0.8 leaves one step from 0.2 to 0.8; dragging back to 0.2
    // leaves no change for it.
    const ParamSetting* from = earlier != start.end()
                                   ? (earlier->second ? &*earlier->second : nullptr)
                                   : Find(before, index);
    const ParamSetting* to = Find(after, index);
    if (Same(from, to)) return;
    Change change;
    change.index = index;
    if (from) change.animatedBefore = from->animated;
    if (to) change.animatedAfter = to->animated;
    DiffKeys(from ? from->keys : std::vector<Keyframe>{}, to ? to->keys : std::vector<Keyframe>{},
             change.removed, change.added);
    step.push_back(std::move(change));
  };
  // Every parameter either side holds, once.
  auto b = before.begin();
  auto a = after.begin();
  while (b != before.end() || a != after.end()) {
    int index = 0;
    if (a == after.end() || (b != before.end() && b->first < a->first)) {
      index = (b++)->first;
    } else if (b == before.end() || a->first < b->first) {
      index = (a++)->first;
    } else {
      index = b->first;
      ++b;
      ++a;
    }
    consider(index);
  }
  // Parameters the merged step changed that neither side holds now came back to default.
  for (const auto& [index, then] : start)
    if (Find(before, index) == nullptr && Find(after, index) == nullptr) consider(index);
  // Read before the step is moved into Push.
  const bool recorded = !step.empty();
  Push(undo_, std::move(step));
  return recorded;
}

void GradeHistory::Push(std::deque<Step>& to, Step step) {
  if (step.empty()) return;
  bytes_ += BytesOf(step);
  to.push_back(std::move(step));
  // The oldest steps go first. A step larger than the whole byte budget ends up dropped too,
  // leaving nothing to undo. Record has emptied the redo stack by now, so `bytes_` is the undo
  // stack's alone.
  while (!undo_.empty() && (undo_.size() > maxSteps_ || bytes_ > maxBytes_)) {
    bytes_ -= BytesOf(undo_.front());
    undo_.pop_front();
  }
}

bool GradeHistory::Move(std::deque<Step>& from, std::deque<Step>& to, GradeSettings& settings,
                        bool back) {
  if (from.empty()) return false;
  Step step = std::move(from.back());
  from.pop_back();
  for (const Change& change : step) {
    // Going back swaps the roles of the two key lists. An empty state means the parameter was at
    // its default on that side, which is kept as no entry.
    const std::optional<bool> animated = back ? change.animatedBefore : change.animatedAfter;
    const std::vector<Keyframe>& drop = back ? change.added : change.removed;
    const std::vector<Keyframe>& put = back ? change.removed : change.added;
    if (!animated) {
      settings.erase(change.index);
      continue;
    }
    // Creates an empty entry when the parameter was at its default; its keys then come entirely
    // from `put`.
    ParamSetting& setting = settings[change.index];
    setting.index = change.index;
    setting.animated = *animated;
    setting.keys = ApplyKeys(setting.keys, drop, put);
  }
  to.push_back(std::move(step));
  return true;
}

bool GradeHistory::Undo(GradeSettings& settings) { return Move(undo_, redo_, settings, true); }
bool GradeHistory::Redo(GradeSettings& settings) { return Move(redo_, undo_, settings, false); }

}  // namespace kelvane::cli::serve
