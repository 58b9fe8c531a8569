/*
 * Reads how much memory the system can spare, and makes threads wait on a shared count of held
 * bytes; each successful Acquire needs a Release of the same amount.
 */
#include "tools/memory_budget.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace kelvane::cli {

std::uint64_t AvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string line;
  while (std::getline(meminfo, line)) {
    std::istringstream fields(line);
    std::string name;
    std::uint64_t kilobytes = 0;
    if (fields >> name >> kilobytes && name == "MemAvailable:") return kilobytes * 1024;
  }
  return 0;
}

bool MemoryBudget::Acquire(std::uint64_t bytes, const std::function<bool()>& stop) {
  std::unique_lock lock(mutex_);
  // With nothing held the loop is skipped: a total of 100 admits a lone 150, but 30 waits while 80
  // are held.
  while (held_ > 0 && held_ + bytes > total_) {
    if (stop()) return false;
    released_.wait_for(lock, std::chrono::milliseconds(50));
  }
  held_ += bytes;
  return true;
}

void MemoryBudget::Release(std::uint64_t bytes) {
  {
    std::lock_guard lock(mutex_);
    held_ -= bytes;
  }
  released_.notify_all();
}

}  // namespace kelvane::cli
