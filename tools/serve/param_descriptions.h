// The text the panel shows for a parameter, as `kelvane params` describes it.
#pragma once

#include <string>

#include "tools/param_catalog.h"

namespace kelvane::cli::serve {

std::string ParamDescription(const ParamInfo& param);

}  // namespace kelvane::cli::serve
