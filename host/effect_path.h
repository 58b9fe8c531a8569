// Where tests and tools find the effect by default: beside the running program.
#pragma once

#include <string>

namespace kelvane::host {

// Directory of the running executable, with a trailing separator.
std::string ExecutableDirectory();
// ExecutableDirectory() + "Kelvane.dll" on Windows, "Kelvane.so" elsewhere; an installed
// tool (PREFIX/bin) with no effect beside it finds PREFIX/lib/kelvane/Kelvane.so.
std::string DefaultEffectPath();

}  // namespace kelvane::host
