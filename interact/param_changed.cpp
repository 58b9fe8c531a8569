// Stand-in until parameter-changed handling lands: ignores every change.
#include "interact/param_changed.h"

namespace kelvane {

HostErrorCode HandleParamChanged(HostInput*, HostOutput*, ParamEntry**, const ParamChangedExtra*) {
  return 0;
}

}  // namespace kelvane
