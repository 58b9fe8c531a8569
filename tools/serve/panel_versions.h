// Stored versions of the grade, to compare side by side: each slot holds the grade's settings
// as they were when the user stored it.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tools/serve/grade_history.h"

namespace kelvane::cli::serve {

inline constexpr std::array<std::string_view, 4> kVersionSlots = {"A", "B", "C", "D"};

class PanelVersions {
 public:
  // Throws CliError naming the slot unless it is one of kVersionSlots.
  static void CheckSlot(std::string_view slot);

  void Store(const std::string& slot, GradeSettings settings);
  // Throws CliError when nothing is stored in the slot.
  const GradeSettings& At(const std::string& slot) const;
  // The slots that hold a version, in slot order.
  nlohmann::ordered_json Stored() const;

 private:
  std::map<std::string, GradeSettings, std::less<>> stored_;
};

}  // namespace kelvane::cli::serve
