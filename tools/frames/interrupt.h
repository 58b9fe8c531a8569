// Ctrl-C (SIGINT), SIGTERM and SIGHUP ask the tool to stop cleanly: renders in flight are
// told to stop through the host's progress callback, and no partial file is left behind.
// A second signal removes the temporary files being written and ends the process at once.
#pragma once

namespace kelvane::cli {

void InstallInterruptHandler();
bool InterruptRequested();
// The exit code for the signal that stopped the run: 128 + its number (130 for Ctrl-C).
int InterruptExitCode();
// For tests and for stopping on a failure: the same path as Ctrl-C.
void RequestInterrupt();

}  // namespace kelvane::cli
