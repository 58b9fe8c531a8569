// The host's parameter values: one track per registered parameter, a constant or keyframes,
// evaluated at the time a checkout asks for. Sliders and angles interpolate linearly between
// keys; colours, popups and checkboxes hold each key's value until the next.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "host_interface/host_records.h"

namespace kelvane::host {

using Argb = std::array<std::uint8_t, 4>;  // alpha, red, green, blue

class ParamStore {
 public:
  void Clear();
  // Starts the parameter's track at the default of its registered record.
  void Define(std::int32_t index, const ParamEntry& registered);
  bool IsDefined(std::int32_t index) const;
  std::optional<ParamEntry> Registered(std::int32_t index) const;

  // Constant values. Each throws std::invalid_argument for an index that is not registered
  // or whose kind does not hold that form of value.
  void SetSlider(std::int32_t index, double value);
  void SetAngleDegrees(std::int32_t index, double degrees);  // rounded to 16.16
  void SetAngleFixed(std::int32_t index, std::int32_t fixedDegrees);
  void SetColor(std::int32_t index, Argb argb);
  void SetPopup(std::int32_t index, std::int32_t item);
  void SetCheckbox(std::int32_t index, std::int32_t value);

  // Keyframes at times in seconds (a command's time divided by its time scale); before the
  // first key and after the last the nearest key's value holds.
  void SetSliderKeys(std::int32_t index, const std::vector<std::pair<double, double>>& keys);
  void SetAngleKeys(std::int32_t index, const std::vector<std::pair<double, double>>& degreeKeys);
  void SetColorKeys(std::int32_t index, const std::vector<std::pair<double, Argb>>& keys);
  void SetIntegerKeys(std::int32_t index,
                      const std::vector<std::pair<double, std::int32_t>>& keys);  // popup, checkbox

  // The value an entry holds (for instance one the effect wrote) becomes the constant value.
  void SetFromEntry(std::int32_t index, const ParamEntry& entry);

  // The registered record carrying the value at the given time; false for an unknown index.
  bool Evaluate(std::int32_t index, std::int32_t time, std::int32_t timeStep,
                std::uint32_t timeScale, ParamEntry* out) const;

 private:
  struct Key {
    double seconds;
    double number;  // slider value, angle in 16.16, popup or checkbox value
    Argb argb;
  };
  struct Track {
    ParamEntry registered;
    std::vector<Key> keys;  // sorted by time, at least one
  };
  Track& TrackOf(std::int32_t index, std::int32_t kind);
  void SetKeys(std::int32_t index, std::int32_t kind, std::vector<Key> keys);

  mutable std::mutex mutex_;
  std::map<std::int32_t, Track> tracks_;
};

}  // namespace kelvane::host
