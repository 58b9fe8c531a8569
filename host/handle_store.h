// The host's memory handles: a handle points to a pointer to the block. Blocks live until
// the simulator goes and start filled with a pattern, so a test sees what the effect clears.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "host_interface/host_records.h"

namespace kelvane::host {

constexpr std::uint8_t kFreshHandleByte = 0xA5;

class HandleStore {
 public:
  HostHandle New(std::uint64_t size);
  bool Owns(HostHandle handle) const;
  // Size of the block behind `handle`; 0 when it is not ours.
  std::uint64_t SizeOf(HostHandle handle) const;
  std::size_t Count() const;

 private:
  struct Slot {
    void* block;  // the handle points here
    std::uint64_t size;
    std::unique_ptr<std::uint8_t[]> storage;
  };
  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace kelvane::host
