#include "entry/lifecycle.h"
#include "entry/string_table.h"
#include "host_interface/string_lookup.h"
#include "version/kelvane_version.h"

namespace kelvane {

HostErrorCode HandleAbout(HostInput* in, HostOutput* out) {
  const char* format = LookupString(in, kStrAbout);
  // The text's two placeholders take the major and minor version.
  in->utilities->formattedPrint(out->returnMessage, format, static_cast<int>(kVersionMajor),
                                static_cast<int>(kVersionMinor));
  return kNoError;
}

}  // namespace kelvane
