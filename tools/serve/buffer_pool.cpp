/*
 * Lends out byte vectors and takes them back through the deleter of the pointer it returns. Take
 * picks a shelved buffer under the lock, or makes one, and sizes it. When the last holder lets go,
 * the deleter shelves it again or frees it. The shelf has its own shared ownership, apart from the
 * pool.
 */
#include "tools/serve/buffer_pool.h"

#include <algorithm>

namespace kelvane::cli::serve {

BufferPool::BufferPool(std::size_t kept) : shelf_(std::make_shared<Shelf>()) {
  shelf_->kept = kept;
}

std::shared_ptr<std::vector<std::uint8_t>> BufferPool::Take(std::size_t bytes) {
  std::unique_ptr<std::vector<std::uint8_t>> buffer;
  {
    std::lock_guard lock(shelf_->mutex);
    auto& free = shelf_->free;
    // The smallest that holds `bytes` without growing, else the largest.
    const auto before = [bytes](const auto& a, const auto& b) {
      const bool aFits = a->capacity() >= bytes, bFits = b->capacity() >= bytes;
      if (aFits != bFits) return aFits;
      return aFits ? a->capacity() < b->capacity() : a->capacity() > b->capacity();
    };
    const auto best = std::min_element(free.begin(), free.end(), before);
    if (best != free.end()) {
      buffer = std::move(*best);
      free.erase(best);
    }
  }
  if (!buffer) buffer = std::make_unique<std::vector<std::uint8_t>>();
  buffer->resize(bytes);
  // A weak pointer, so buffers still held do not keep the shelf alive: once the pool is gone,
  // lock() gives null and `owned` frees the buffer.
  std::weak_ptr<Shelf> home = shelf_;
  return {buffer.release(), [home](std::vector<std::uint8_t>* done) {
            std::unique_ptr<std::vector<std::uint8_t>> owned(done);
            if (const auto shelf = home.lock()) {
              std::lock_guard lock(shelf->mutex);
              if (shelf->free.size() < shelf->kept) shelf->free.push_back(std::move(owned));
            }
          }};
}

}  // namespace kelvane::cli::serve
