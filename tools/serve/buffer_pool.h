// Byte buffers handed out shared and taken back when their last holder lets go: the panel's
// pictures are megabytes each, and a fresh buffer costs a preview its page faults and zeroing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace kelvane::cli::serve {

class BufferPool {
 public:
  // Keeps at most `kept` buffers that nobody holds; more are freed.
  explicit BufferPool(std::size_t kept);

  // A buffer of `bytes` bytes, holding whatever it held before (the caller writes them all).
  // It may outlive the pool (it is freed then). Thread-safe.
  std::shared_ptr<std::vector<std::uint8_t>> Take(std::size_t bytes);

 private:
  struct Shelf {
    std::mutex mutex;
    std::size_t kept = 0;
    std::vector<std::unique_ptr<std::vector<std::uint8_t>>> free;
  };
  std::shared_ptr<Shelf> shelf_;
};

}  // namespace kelvane::cli::serve
