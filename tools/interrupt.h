// Ctrl-C (SIGINT) and SIGTERM ask the tool to stop cleanly: renders in flight are told to
// stop through the host's progress callback, and no partial file is left behind. A second
// Ctrl-C ends the process at once.
#pragma once

namespace kelvane::cli {

void InstallInterruptHandler();
bool InterruptRequested();
// For tests and for stopping on a failure: the same path as Ctrl-C.
void RequestInterrupt();

}  // namespace kelvane::cli
