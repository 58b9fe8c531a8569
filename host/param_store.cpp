/*
 * Keeps one track of keys per parameter index and evaluates it at a command's time. The public
 * setters build a key list and hand it to SetKeys, which sorts it and replaces the old one; a
 * constant is a single key at second 0, so Evaluate needs no special case for it. One
 * non-recursive mutex guards the map, so a method that holds it must not call another that locks.
 */
#include "host/param_store.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host_interface/param_kinds.h"

namespace kelvane::host {
namespace {

// Decides whether Evaluate blends two keys or holds the earlier one. Blending popup items 1 and 3
// would show item 2, which no key asked for.
bool Interpolates(std::int32_t kind) {
  return kind == ParamKindFloatSlider || kind == ParamKindAngle;
}

// 1.5 degrees becomes 98304. The result stays a double so that interpolation keeps its fractions
// until WriteValue rounds.
double ToFixed(double degrees) { return std::round(degrees * 65536.0); }

// Touches only the value of the union member that `kind` selects, so the caller must have filled
// the rest of the record first. Only angles are rounded here, because interpolation can leave them
// a fraction; popups and checkboxes are never blended. A kind without a case leaves the record as
// it was.
void WriteValue(std::int32_t kind, double number, const Argb& argb, ParamEntry* out) {
  switch (kind) {
    case ParamKindFloatSlider: out->u.slider.value = number; break;
    case ParamKindAngle: out->u.angle.value = static_cast<std::int32_t>(std::round(number)); break;
    case ParamKindPopup: out->u.popup.value = static_cast<std::int32_t>(number); break;
    case ParamKindCheckbox: out->u.checkbox.value = static_cast<std::int32_t>(number); break;
    case ParamKindColor: std::memcpy(out->u.color.value, argb.data(), 4); break;
    default: break;
  }
}

}  // namespace

void ParamStore::Clear() {
  std::lock_guard lock(mutex_);
  tracks_.clear();
}

// Defining an index again replaces its whole track, keys included. The angle default is copied
// unscaled and so must already be 16.16. A kind without a case still gets one zero key, which
// keeps the rule that no track is empty.
void ParamStore::Define(std::int32_t index, const ParamEntry& registered) {
  Key key{0.0, 0.0, {}};
  switch (registered.kind) {
    case ParamKindFloatSlider: key.number = registered.u.slider.defaultValue; break;
    case ParamKindAngle: key.number = registered.u.angle.defaultValue; break;
    case ParamKindPopup: key.number = registered.u.popup.defaultValue; break;
    case ParamKindCheckbox: key.number = registered.u.checkbox.defaultValue; break;
    case ParamKindColor: std::memcpy(key.argb.data(), registered.u.color.defaultValue, 4); break;
    default: break;
  }
  std::lock_guard lock(mutex_);
  tracks_[index] = Track{registered, {key}};
}

bool ParamStore::IsDefined(std::int32_t index) const {
  std::lock_guard lock(mutex_);
  return tracks_.count(index) > 0;
}

// Returns a copy, which stays valid after the lock is released even if the track is replaced.
std::optional<ParamEntry> ParamStore::Registered(std::int32_t index) const {
  std::lock_guard lock(mutex_);
  auto found = tracks_.find(index);
  if (found == tracks_.end()) return std::nullopt;
  return found->second.registered;
}

// The caller must hold mutex_ for the call and for as long as it uses the reference.
ParamStore::Track& ParamStore::TrackOf(std::int32_t index, std::int32_t kind) {
  auto found = tracks_.find(index);
  if (found == tracks_.end()) {
    throw std::invalid_argument("parameter " + std::to_string(index) + " is not registered");
  }
  if (found->second.registered.kind != kind) {
    throw std::invalid_argument("parameter " + std::to_string(index) + " has kind " +
                                std::to_string(found->second.registered.kind) + ", not " +
                                std::to_string(kind));
  }
  return found->second;
}

void ParamStore::SetKeys(std::int32_t index, std::int32_t kind, std::vector<Key> keys) {
  // Evaluate reads the first key without testing for an empty list.
  if (keys.empty()) throw std::invalid_argument("a track needs at least one key");
  // Evaluate's binary search needs this order. The sort is stable, so of several keys at one time
  // the last one given holds from that time on, which allows a sudden step.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key& a, const Key& b) { return a.seconds < b.seconds; });
  std::lock_guard lock(mutex_);
  TrackOf(index, kind).keys = std::move(keys);
}

void ParamStore::SetSlider(std::int32_t index, double value) {
  SetKeys(index, ParamKindFloatSlider, {{0.0, value, {}}});
}

void ParamStore::SetAngleDegrees(std::int32_t index, double degrees) {
  SetKeys(index, ParamKindAngle, {{0.0, ToFixed(degrees), {}}});
}

void ParamStore::SetAngleFixed(std::int32_t index, std::int32_t fixedDegrees) {
  SetKeys(index, ParamKindAngle, {{0.0, static_cast<double>(fixedDegrees), {}}});
}

void ParamStore::SetColor(std::int32_t index, Argb argb) {
  SetKeys(index, ParamKindColor, {{0.0, 0.0, argb}});
}

void ParamStore::SetPopup(std::int32_t index, std::int32_t item) {
  SetKeys(index, ParamKindPopup, {{0.0, static_cast<double>(item), {}}});
}

void ParamStore::SetCheckbox(std::int32_t index, std::int32_t value) {
  SetKeys(index, ParamKindCheckbox, {{0.0, static_cast<double>(value), {}}});
}

void ParamStore::SetSliderKeys(std::int32_t index,
                               const std::vector<std::pair<double, double>>& keys) {
  std::vector<Key> track;
  for (const auto& [seconds, value] : keys) track.push_back({seconds, value, {}});
  SetKeys(index, ParamKindFloatSlider, std::move(track));
}

void ParamStore::SetAngleKeys(std::int32_t index,
                              const std::vector<std::pair<double, double>>& degreeKeys) {
  std::vector<Key> track;
  for (const auto& [seconds, degrees] : degreeKeys)
    track.push_back({seconds, ToFixed(degrees), {}});
  SetKeys(index, ParamKindAngle, std::move(track));
}

void ParamStore::SetColorKeys(std::int32_t index,
                              const std::vector<std::pair<double, Argb>>& keys) {
  std::vector<Key> track;
  for (const auto& [seconds, argb] : keys) track.push_back({seconds, 0.0, argb});
  SetKeys(index, ParamKindColor, std::move(track));
}

void ParamStore::SetIntegerKeys(std::int32_t index,
                                const std::vector<std::pair<double, std::int32_t>>& keys) {
  std::int32_t kind;
  {
    // This lock ends with the block, because SetKeys takes the same mutex again.
    std::lock_guard lock(mutex_);
    auto found = tracks_.find(index);
    kind = found == tracks_.end() ? ParamKindPopup : found->second.registered.kind;
  }
  // An unknown index or another kind goes on as a popup, so that TrackOf rejects it with its own
  // message.
  if (kind != ParamKindCheckbox) kind = ParamKindPopup;
  std::vector<Key> track;
  for (const auto& [seconds, value] : keys)
    track.push_back({seconds, static_cast<double>(value), {}});
  SetKeys(index, kind, std::move(track));
}

// The registered kind picks the union member to read; the entry's own kind is ignored. All earlier
// keys are replaced.
void ParamStore::SetFromEntry(std::int32_t index, const ParamEntry& entry) {
  std::lock_guard lock(mutex_);
  auto found = tracks_.find(index);
  if (found == tracks_.end()) {
    throw std::invalid_argument("parameter " + std::to_string(index) + " is not registered");
  }
  Key key{0.0, 0.0, {}};
  switch (found->second.registered.kind) {
    case ParamKindFloatSlider: key.number = entry.u.slider.value; break;
    case ParamKindAngle: key.number = entry.u.angle.value; break;
    case ParamKindPopup: key.number = entry.u.popup.value; break;
    case ParamKindCheckbox: key.number = entry.u.checkbox.value; break;
    case ParamKindColor: std::memcpy(key.argb.data(), entry.u.color.value, 4); break;
    default: break;
  }
  found->second.keys = {key};
}

bool ParamStore::Evaluate(std::int32_t index, std::int32_t time, std::int32_t /*timeStep*/,
                          std::uint32_t timeScale, ParamEntry* out) const {
  std::lock_guard lock(mutex_);
  auto found = tracks_.find(index);
  if (found == tracks_.end()) return false;
  const Track& track = found->second;
  *out = track.registered;
  const std::int32_t kind = track.registered.kind;
  // Time 50 at scale 25 is second 2; with scale 0 the time itself counts as seconds.
  const double seconds = timeScale != 0 ? static_cast<double>(time) / timeScale : time;
  // Finds the first key strictly later than `seconds`, so a key exactly at that time already
  // applies.
  auto next = std::upper_bound(track.keys.begin(), track.keys.end(), seconds,
                               [](double t, const Key& key) { return t < key.seconds; });
  if (next == track.keys.begin()) {
    WriteValue(kind, next->number, next->argb, out);
  } else if (next == track.keys.end() || !Interpolates(kind)) {
    const Key& held = *std::prev(next);
    WriteValue(kind, held.number, held.argb, out);
  } else {
    const Key& a = *std::prev(next);
    const Key& b = *next;
    // The divisor cannot be zero, since a lies at or before `seconds` and b strictly after. Keys
    // of 10 at second 1 and 20 at second 3 give f = 0.25 and value 12.5 at second 1.5.
    const double f = (seconds - a.seconds) / (b.seconds - a.seconds);
    WriteValue(kind, a.number + (b.number - a.number) * f, a.argb, out);
  }
  return true;
}

}  // namespace kelvane::host
