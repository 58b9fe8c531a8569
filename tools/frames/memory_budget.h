// How many frames are in flight at once: each holds its estimated footprint of the machine's
// available memory while it renders, and a frame that does not fit waits for others to end.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace kelvane::cli {

// The memory the system says it can give without swapping (MemAvailable), 0 when unknown.
std::uint64_t AvailableMemory();

class MemoryBudget {
 public:
  explicit MemoryBudget(std::uint64_t bytes) : total_(bytes) {}

  // Waits until `bytes` fit (at once when nothing is held, so one frame always runs) or until
  // `stop` answers true (checked every 50 ms); false when stopped.
  bool Acquire(std::uint64_t bytes, const std::function<bool()>& stop);
  void Release(std::uint64_t bytes);

 private:
  std::mutex mutex_;
  std::condition_variable released_;
  std::uint64_t total_;
  std::uint64_t held_ = 0;
};

}  // namespace kelvane::cli
