/*
 * Allocates pattern-filled blocks and recognises a handle by comparing its address with those of
 * the stored slots, under one mutex.
 */
#include "host/handle_store.h"

#include <cstring>

namespace kelvane::host {

HostHandle HandleStore::New(std::uint64_t size) {
  // Each slot has its own heap allocation, so handles stay valid when the vector grows.
  auto slot = std::make_unique<Slot>();
  slot->size = size;
  slot->storage = std::make_unique<std::uint8_t[]>(size > 0 ? size : 1);
  std::memset(slot->storage.get(), kFreshHandleByte, size);
  slot->block = slot->storage.get();
  std::lock_guard lock(mutex_);
  slots_.push_back(std::move(slot));
  return &slots_.back()->block;
}

bool HandleStore::Owns(HostHandle handle) const { return SizeOf(handle) > 0; }

std::uint64_t HandleStore::SizeOf(HostHandle handle) const {
  std::lock_guard lock(mutex_);
  for (const auto& slot : slots_) {
    if (&slot->block == handle) return slot->size;
  }
  return 0;
}

std::size_t HandleStore::Count() const {
  std::lock_guard lock(mutex_);
  return slots_.size();
}

}  // namespace kelvane::host
