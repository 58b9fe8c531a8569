// The texts the panel shows for a parameter, as `kelvane params` describes it.
#pragma once

#include <nlohmann/json.hpp>

#include "tools/param_catalog.h"

namespace kelvane::cli::serve {

// {"unit", "summary", "details"} of the parameter; empty texts where the tool has none.
nlohmann::ordered_json ParamDescription(const ParamInfo& param);

}  // namespace kelvane::cli::serve
