// The checks every command makes on a file it is about to read, so that no command hangs on a
// FIFO or a device, reads a folder, or reports a refused permission as something else.
#pragma once

#include <string>
#include <string_view>

namespace kelvane::cli {

// Throws CliError "input not found: P", "input is not a file: P (a FIFO)" and the like, or
// "cannot read P: permission denied (...)". `what` names the file's role ("input", "preset").
void CheckInputFile(const std::string& path, std::string_view what = "input");

}  // namespace kelvane::cli
