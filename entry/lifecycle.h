// The small command handlers: about text, global set-up, tear-down and UI update.
#pragma once

#include "host_interface/host_records.h"

namespace kelvane {

// Formats string 0 with the version 1.0 into the return message.
HostErrorCode HandleAbout(HostInput* in, HostOutput* out);

// Creates the string cache, keeps it in a new 8-byte global data handle and reports the
// version and capability flags. On failure: bit 0x100 and a fixed message.
HostErrorCode HandleGlobalSetup(HostInput* in, HostOutput* out);

// The global data stays the host's to drop; nothing to undo.
inline HostErrorCode HandleGlobalTeardown(HostInput*) { return kNoError; }

// Parameters are never hidden or renamed.
inline HostErrorCode HandleParamUIUpdate(HostInput*, HostOutput*, ParamEntry**, EffectWorld*) {
  return kNoError;
}

constexpr char kSetupFailureMessage[] = "Kelvane could not be initialized.";

}  // namespace kelvane
