/*
 * Looks up the about format and prints it with 1 and 0, giving "v1.0".
 */
#include "entry/lifecycle.h"
#include "entry/string_table.h"
#include "host_interface/string_lookup.h"

namespace kelvane {

HostErrorCode HandleAbout(HostInput* in, HostOutput* out) {
  const char* format = LookupString(in, kStrAbout);
  in->utilities->formattedPrint(out->returnMessage, format, 1, 0);
  return kNoError;
}

}  // namespace kelvane
