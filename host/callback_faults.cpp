/*
 * Counts callback calls by name and decides which of them fail. Arming turns "n-th from now" into
 * an absolute count, which OnCall compares with the counter it has just raised; one mutex guards
 * counters and armed failures together.
 */
#include "host/callback_faults.h"

#include <stdexcept>

namespace kelvane::host {

void CallbackFaults::FailNthCall(std::string_view callback, int n, HostErrorCode code) {
  if (n < 1) throw std::invalid_argument("FailNthCall: n counts from 1");
  std::lock_guard lock(mutex_);
  auto found = counts_.find(callback);
  // After 5 calls, n = 2 arms count 7.
  int done = found == counts_.end() ? 0 : found->second;
  armed_.push_back({std::string(callback), done + n, code});
}

void CallbackFaults::FailEveryCall(std::string_view callback, HostErrorCode code) {
  std::lock_guard lock(mutex_);
  armed_.push_back({std::string(callback), 0, code});
}

void CallbackFaults::ClearFaults() {
  std::lock_guard lock(mutex_);
  armed_.clear();
}

std::optional<HostErrorCode> CallbackFaults::OnCall(std::string_view callback) {
  std::lock_guard lock(mutex_);
  auto found = counts_.find(callback);
  if (found == counts_.end()) found = counts_.emplace(std::string(callback), 0).first;
  int count = ++found->second;
  // The first match in arming order wins, so an earlier every-call failure hides later ones. A
  // one-time failure is removed once it fires.
  for (auto it = armed_.begin(); it != armed_.end(); ++it) {
    if (it->callback != callback) continue;
    if (it->atCount == 0) return it->code;
    if (it->atCount == count) {
      HostErrorCode code = it->code;
      armed_.erase(it);
      return code;
    }
  }
  return std::nullopt;
}

int CallbackFaults::CallCount(std::string_view callback) const {
  std::lock_guard lock(mutex_);
  auto found = counts_.find(callback);
  return found == counts_.end() ? 0 : found->second;
}

void CallbackFaults::ResetCounts() {
  std::lock_guard lock(mutex_);
  counts_.clear();
  // Armed counts are absolute and would be wrong once the counters restart at zero.
  armed_.clear();
}

}  // namespace kelvane::host
