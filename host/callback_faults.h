// Call counters of every host callback, and failures injected into chosen calls for tests.
// Callbacks are named by the constants of host/callback_names.h; later services add names.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host_interface/host_records.h"

namespace kelvane::host {

class CallbackFaults {
 public:
  // The n-th call of `callback` from now on (1 = the next one) fails with `code`; a callback
  // that returns a pointer returns null instead, one that returns nothing does nothing.
  void FailNthCall(std::string_view callback, int n, HostErrorCode code);
  // Every call of `callback` from now on fails with `code`.
  void FailEveryCall(std::string_view callback, HostErrorCode code);
  void ClearFaults();

  // Called first by every callback: counts the call and says whether it is to fail.
  std::optional<HostErrorCode> OnCall(std::string_view callback);

  int CallCount(std::string_view callback) const;
  void ResetCounts();

 private:
  struct Armed {
    std::string callback;
    int atCount;  // 0: every call
    HostErrorCode code;
  };
  mutable std::mutex mutex_;
  std::map<std::string, int, std::less<>> counts_;
  std::vector<Armed> armed_;
};

}  // namespace kelvane::host
