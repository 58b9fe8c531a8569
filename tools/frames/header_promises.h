// Headers checked against the file before an image library reads them: a header that promises
// more than the file holds is damage, and some readers take such a value on trust (OpenImageIO's
// DPX reader aborts the process on a user-data size of 2 GiB or more, its BMP reader on a
// run-length image of the wrong depth or size, which it decodes as it opens the file).
#pragma once

#include <cstdint>
#include <string>

namespace kelvane::cli {

// Throws CliError "cannot read image P: ..." naming the field that promises too much, or the
// size message of a frame of more than `maxPixels`.
void CheckHeaderPromises(const std::string& path, std::uint64_t maxPixels);

}  // namespace kelvane::cli
