// Host worlds (images) at 8, 16 and 32 bits per channel, memory order A, R, G, B. The host's
// 16-bit channels hold 0 to 32768. The registry hands worlds out, takes them back, knows the
// pixel format of every world it has seen, and counts creations and disposals.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "host_interface/host_records.h"

namespace kelvane::host {

// What the world services answer when the effect misuses them (apart from the effect's codes).
constexpr HostErrorCode kHostErrorUnknownWorld = 1010;    // dispose of a world not made here
constexpr HostErrorCode kHostErrorBadRect = 1011;         // outside a world, or sizes differ
constexpr HostErrorCode kHostErrorFormatMismatch = 1012;  // copy between different formats
constexpr HostErrorCode kHostErrorBadWorldFormat = 1013;  // new world of no world format

// "argb", "lm16" or "lm32"; 0 for any other depth.
PixelFormatCode WorldFormatForDepth(int depth);
// 8, 16, 32, or 0 for a format that is not a world format.
int DepthOfWorldFormat(PixelFormatCode format);
int BytesPerPixel(int depth);

// Pixel storage and the record the effect sees, owned by the host side.
class HostWorld {
 public:
  HostWorld(int width, int height, int depth);  // zero-filled, rows padded to 16 bytes
  HostWorld(const HostWorld&) = delete;
  HostWorld& operator=(const HostWorld&) = delete;

  EffectWorld* Record() { return &record_; }
  const EffectWorld& Record() const { return record_; }
  int Width() const { return record_.width; }
  int Height() const { return record_.height; }
  int Depth() const { return depth_; }
  int RowBytes() const { return record_.rowBytes; }
  void Clear();
  std::uint8_t* Row(int y) {
    return static_cast<std::uint8_t*>(record_.data) + std::ptrdiff_t(y) * RowBytes();
  }
  const std::uint8_t* Row(int y) const {
    return static_cast<const std::uint8_t*>(record_.data) + std::ptrdiff_t(y) * RowBytes();
  }

 private:
  std::unique_ptr<std::uint8_t[]> storage_;
  std::size_t bytes_;
  EffectWorld record_{};
  int depth_;
};

class WorldRegistry {
 public:
  // The world suite's new world: fills `world`; its pixels are always zero (whatever the
  // clear flag). Zero-sized worlds get storage too, so each has its own pixel pointer.
  HostErrorCode Create(int width, int height, PixelFormatCode format, EffectWorld* world);
  // The world suite's dispose: only worlds made by Create, once each.
  HostErrorCode Dispose(EffectWorld* world);
  // Worlds the host owns itself (inputs, outputs) are made known with their depth.
  void Register(const EffectWorld& world, int depth);
  void Unregister(const EffectWorld& world);
  // Pixel format of a world the registry knows, by its pixel pointer.
  std::optional<PixelFormatCode> FormatOf(const EffectWorld& world) const;

  int Created() const;
  int Disposed() const;
  int Live() const;  // created and not yet disposed

 private:
  mutable std::mutex mutex_;
  std::map<const void*, PixelFormatCode> formats_;
  std::map<const void*, std::unique_ptr<HostWorld>> created_;
  // Disposed worlds kept for the next of the same size, as a host's world cache does: fresh
  // memory for every frame would cost more than the render's own copies.
  std::vector<std::unique_ptr<HostWorld>> spare_;
  int createdCount_ = 0;
  int disposedCount_ = 0;
};

// The image copy of the host's utilities and of the transform suite: the same pixel format
// on both sides, rectangles of the same size inside their worlds; a null rectangle is the
// whole world. An empty rectangle copies nothing.
HostErrorCode CopyWorld(const WorldRegistry& registry, const EffectWorld* source,
                        EffectWorld* destination, const HostRect* sourceRect,
                        const HostRect* destinationRect);

}  // namespace kelvane::host
