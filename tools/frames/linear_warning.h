// The warning every command that grades a file gives when the file looks linear (float
// samples, or metadata naming a linear space) and no working space is asked for.
#pragma once

#include <string>

#include "tools/read_limits.h"

namespace kelvane::cli {

// Warns once on stderr when `path`'s header says it is linear. A header that cannot be read
// says nothing here: the read of the frame itself names what is wrong.
void WarnIfLinearWithoutWorkingSpace(const std::string& path, const ReadLimits& read);

}  // namespace kelvane::cli
