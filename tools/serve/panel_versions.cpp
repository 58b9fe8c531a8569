/*
 * Keeps settings by slot name in a map and checks the name on both storing and reading, so an
 * unknown slot never becomes a key. There is no lock here: the caller must serialise access.
 */
#include "tools/serve/panel_versions.h"

#include <algorithm>

#include <fmt/format.h>

#include "tools/cli_error.h"

namespace kelvane::cli::serve {

void PanelVersions::CheckSlot(std::string_view slot) {
  if (std::find(kVersionSlots.begin(), kVersionSlots.end(), slot) == kVersionSlots.end())
    throw CliError(
        fmt::format("unknown version '{}': use one of {}", slot, fmt::join(kVersionSlots, ", ")));
}

void PanelVersions::Store(const std::string& slot, GradeSettings settings) {
  CheckSlot(slot);
  stored_[slot] = std::move(settings);
}

// The reference points into the map, and a later Store to the same slot changes what it shows.
const GradeSettings& PanelVersions::At(const std::string& slot) const {
  CheckSlot(slot);
  const auto found = stored_.find(slot);
  if (found == stored_.end())
    throw CliError(fmt::format("no version is stored in {}: store one first", slot));
  return found->second;
}

nlohmann::ordered_json PanelVersions::Stored() const {
  nlohmann::ordered_json slots = nlohmann::ordered_json::array();
  for (std::string_view slot : kVersionSlots)
    if (stored_.count(slot)) slots.push_back(slot);
  return slots;
}

}  // namespace kelvane::cli::serve
