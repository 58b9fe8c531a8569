#include "tools/serve/param_descriptions.h"

namespace kelvane::cli::serve {

// The tool has no descriptions of its own yet; the panel shows none until it does.
std::string ParamDescription(const ParamInfo&) { return ""; }

}  // namespace kelvane::cli::serve
