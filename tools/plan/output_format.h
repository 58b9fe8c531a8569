// What an output file's format allows: its name from the file name, and the --compression
// choices it takes, checked before any frame is read.
#pragma once

#include <string>

#include "tools/file_frame.h"

namespace kelvane::cli {

// OpenImageIO's name of the format a file name selects ("png", "openexr", "tiff", "jpeg").
// Throws CliError naming the file when no format writes it.
std::string OutputFormat(const std::string& path);

// The compression a --compression text names for the format; empty text gives the format's
// fast default. Throws CliError naming the text and the format's choices.
WriteSettings ParseCompression(const std::string& format, const std::string& text);

}  // namespace kelvane::cli
