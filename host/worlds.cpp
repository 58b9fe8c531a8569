/*
 * Worlds are made, recycled and looked up here by their pixel pointer, which is the key of both
 * registry maps. Create hands out a copy of a HostWorld's record while the registry keeps the
 * storage, and Dispose uses the pointer in that record to find the world and move it to a small
 * spare list that Create searches first. CopyWorld asks the registry for both formats before it
 * touches a pixel, so a world must come from Create or Register before it can be copied.
 */
#include "host/worlds.h"

#include <algorithm>
#include <cstring>

#include "platform/pixel_format.h"

namespace kelvane::host {

PixelFormatCode WorldFormatForDepth(int depth) {
  switch (depth) {
    case 8: return format::kArgb8;
    case 16: return format::kWorld16;
    case 32: return format::kWorld32;
    default: return 0;
  }
}

int DepthOfWorldFormat(PixelFormatCode code) {
  if (code == format::kArgb8) return 8;
  if (code == format::kWorld16) return 16;
  if (code == format::kWorld32) return 32;
  return 0;
}

int BytesPerPixel(int depth) { return depth / 2; }  // four channels of depth / 8 bytes

HostWorld::HostWorld(int width, int height, int depth) : depth_(depth) {
  // Rounds the row up to a multiple of 16 bytes: 5 pixels at depth 8 take 20 bytes, and (20 + 15)
  // / 16 * 16 gives 32.
  const std::size_t rowBytes = (std::size_t(width) * BytesPerPixel(depth) + 15) / 16 * 16;
  bytes_ = std::max<std::size_t>(rowBytes * std::size_t(height), 16);
  storage_ = std::make_unique<std::uint8_t[]>(bytes_);  // zero-filled
  record_.data = storage_.get();
  record_.rowBytes = static_cast<std::int32_t>(rowBytes);
  record_.width = width;
  record_.height = height;
}

void HostWorld::Clear() { std::memset(storage_.get(), 0, bytes_); }

HostErrorCode WorldRegistry::Create(int width, int height, PixelFormatCode code,
                                    EffectWorld* world) {
  const int depth = DepthOfWorldFormat(code);
  // Zero sizes pass; negative ones must stop here because the HostWorld constructor converts them
  // to unsigned unchecked.
  if (depth == 0 || width < 0 || height < 0) return kHostErrorBadWorldFormat;
  std::unique_ptr<HostWorld> made;
  {
    // The lock covers only the search, so clearing or allocating a large world does not hold up
    // other threads. Once moved out of the list, the spare belongs to this call alone.
    std::lock_guard lock(mutex_);
    for (auto it = spare_.begin(); it != spare_.end(); ++it) {
      if ((*it)->Width() == width && (*it)->Height() == height && (*it)->Depth() == depth) {
        made = std::move(*it);
        spare_.erase(it);
        break;
      }
    }
  }
  if (made) {
    // A spare still holds the pixels of its last use.
    made->Clear();
  } else {
    made = std::make_unique<HostWorld>(width, height, depth);
  }
  std::lock_guard lock(mutex_);
  *world = *made->Record();
  formats_[world->data] = code;
  created_[world->data] = std::move(made);
  ++createdCount_;
  return kNoError;
}

HostErrorCode WorldRegistry::Dispose(EffectWorld* world) {
  std::lock_guard lock(mutex_);
  const auto found = created_.find(world->data);
  if (found == created_.end()) return kHostErrorUnknownWorld;
  formats_.erase(world->data);
  constexpr std::size_t kSpareWorlds = 4;
  // The oldest spare is freed to make room, so a fifth disposal with no reuse between releases the
  // first world's memory.
  if (spare_.size() == kSpareWorlds) spare_.erase(spare_.begin());
  spare_.push_back(std::move(found->second));
  created_.erase(found);
  ++disposedCount_;
  return kNoError;
}

void WorldRegistry::Register(const EffectWorld& world, int depth) {
  std::lock_guard lock(mutex_);
  formats_[world.data] = WorldFormatForDepth(depth);
}

void WorldRegistry::Unregister(const EffectWorld& world) {
  std::lock_guard lock(mutex_);
  // A world made by Create keeps its format until Dispose.
  if (created_.count(world.data) == 0) formats_.erase(world.data);
}

std::optional<PixelFormatCode> WorldRegistry::FormatOf(const EffectWorld& world) const {
  std::lock_guard lock(mutex_);
  const auto found = formats_.find(world.data);
  if (found == formats_.end()) return std::nullopt;
  return found->second;
}

int WorldRegistry::Created() const {
  std::lock_guard lock(mutex_);
  return createdCount_;
}

int WorldRegistry::Disposed() const {
  std::lock_guard lock(mutex_);
  return disposedCount_;
}

int WorldRegistry::Live() const {
  std::lock_guard lock(mutex_);
  // Both counts are read under one lock so they match; spares count as disposed.
  return createdCount_ - disposedCount_;
}

namespace {

bool Inside(const HostRect& r, const EffectWorld& world) {
  return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom &&
         r.right <= world.width && r.bottom <= world.height;
}

}  // namespace

HostErrorCode CopyWorld(const WorldRegistry& registry, const EffectWorld* source,
                        EffectWorld* destination, const HostRect* sourceRect,
                        const HostRect* destinationRect) {
  if (source == nullptr || destination == nullptr) return kHostErrorUnknownWorld;
  const auto sourceFormat = registry.FormatOf(*source);
  const auto destinationFormat = registry.FormatOf(*destination);
  if (!sourceFormat || !destinationFormat) return kHostErrorUnknownWorld;
  if (*sourceFormat != *destinationFormat) return kHostErrorFormatMismatch;
  const HostRect from = sourceRect ? *sourceRect : HostRect{0, 0, source->width, source->height};
  const HostRect to =
      destinationRect ? *destinationRect : HostRect{0, 0, destination->width, destination->height};
  // Inside runs first, so the size subtractions work on non-negative edges and cannot overflow.
  if (!Inside(from, *source) || !Inside(to, *destination) ||
      from.right - from.left != to.right - to.left ||
      from.bottom - from.top != to.bottom - to.top) {
    return kHostErrorBadRect;
  }
  const std::size_t pixelBytes = BytesPerPixel(DepthOfWorldFormat(*sourceFormat));
  const std::size_t rowLength = std::size_t(from.right - from.left) * pixelBytes;
  for (int y = 0; y < from.bottom - from.top; ++y) {
    // With 8-byte pixels, 64-byte rows, top 2 and left 3, the first row starts at 2 * 64 + 3 * 8 =
    // 152.
    const auto* src = static_cast<const std::uint8_t*>(source->data) +
                      std::ptrdiff_t(from.top + y) * source->rowBytes +
                      std::ptrdiff_t(from.left) * pixelBytes;
    auto* dst = static_cast<std::uint8_t*>(destination->data) +
                std::ptrdiff_t(to.top + y) * destination->rowBytes +
                std::ptrdiff_t(to.left) * pixelBytes;
    if (rowLength > 0) std::memmove(dst, src, rowLength);
  }
  return kNoError;
}

}  // namespace kelvane::host
