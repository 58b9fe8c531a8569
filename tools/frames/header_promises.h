// Headers checked against the file before an image library reads them: a header that promises
// more than the file holds is damage, and some readers take such a value on trust (OpenImageIO's
// DPX reader aborts the process on a user-data size of 2 GiB or more).
#pragma once

#include <string>

namespace kelvane::cli {

// Throws CliError "cannot read image P: ..." naming the field that promises too much.
void CheckHeaderPromises(const std::string& path);

}  // namespace kelvane::cli
