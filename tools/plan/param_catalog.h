// The effect's parameters as the tool addresses them: what the effect registered (kind,
// name, range, default, popup items) under the identifier without its "kParam" prefix.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host_interface/host_records.h"
#include "params/param_table.h"

namespace kelvane::cli {

using Rgb = std::array<std::uint8_t, 3>;

struct ParamInfo {
  int index = 0;
  int id = 0;
  std::string cliName;      // e.g. "MasterSaturation"
  std::string displayName;  // as registered, e.g. "Saturation"
  ParamKind kind = ParamKindGroupStart;
  std::uint32_t flags = 0;
  // Float slider: valid range and default. Popup: default item (1-based). Checkbox: 0 or 1.
  // Angle: default degrees.
  float validMin = 0;
  float validMax = 0;
  double defaultNumber = 0;
  int precision = 0;
  bool percent = false;
  Rgb defaultRgb{};
  std::vector<std::string> items;  // popup items
  std::string label;               // checkbox label

  bool HasValue() const { return kind != ParamKindGroupStart && kind != ParamKindGroupEnd; }
  bool Animatable() const;
  bool Notifies() const;
  std::string KindName() const;
  std::string DefaultText() const;
  std::string RangeText() const;  // "" when the kind has no range
};

// Reads one registered record (index 1..104) into the tool's form.
ParamInfo InfoFromEntry(int index, const ParamEntry& entry, std::string cliName);

class ParamCatalog {
 public:
  explicit ParamCatalog(std::vector<ParamInfo> params);

  // By CLI name (case-insensitive, "kParam" prefix optional) or by index. Throws CliError
  // naming the input and the closest names.
  const ParamInfo& Resolve(std::string_view nameOrIndex) const;
  // As Resolve, groups and group ends included.
  const ParamInfo& ResolveAny(std::string_view nameOrIndex) const;
  const std::vector<ParamInfo>& All() const { return params_; }

 private:
  const ParamInfo& Lookup(std::string_view typed, bool valueOnly) const;

  std::vector<ParamInfo> params_;
  std::vector<std::string> valueNames_;  // names of parameters that hold a value, for suggestions
};

}  // namespace kelvane::cli
