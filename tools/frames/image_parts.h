// Files that hold several images (EXR parts, TIFF pages, ...): one is graded, and only when
// the user has named it, so that no part is left out unnoticed.
#pragma once

#include <OpenImageIO/imageio.h>

#include <string>

namespace kelvane::cli {

// Seeks `in` to the part `part` names (its number from 0, or its name) and returns its number.
// With `part` empty a file of one image gives 0; one of several is refused with a message
// naming its parts. Throws CliError naming the path.
int ChoosePart(OIIO::ImageInput& in, const std::string& path, const std::string& part);

}  // namespace kelvane::cli
