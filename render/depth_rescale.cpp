/*
 * Rescales 16-bit channels between the host's range and the renderer's, with one formula for each
 * direction and a shared in-place row walk that takes the formula as a template argument.
 */
#include "render/depth_rescale.h"

#include "host_interface/host_records.h"

#include <cstddef>

namespace kelvane {

std::uint16_t HostToRenderer16(std::uint16_t value) {
  // Values above the host's 32768 would not fit the renderer's range: saturate them.
  const float scaled = static_cast<float>(value) * (1.0f / kHostWhite16) * 65535.0f;
  // Truncates instead of rounding: 16384 scales to 32767.5 and gives 32767.
  const auto truncated = static_cast<std::uint32_t>(scaled);
  return static_cast<std::uint16_t>(truncated > 65535u ? 65535u : truncated);
}

std::uint16_t RendererToHost16(std::uint16_t value) {
  // Also truncates, so a round trip can lose a step: 32767 comes back as 16383, not 16384. Full
  // white, 65535, gives exactly 32768.
  return static_cast<std::uint16_t>(static_cast<float>(value) / 65535.0f *
                                    static_cast<float>(kHostWhite16));
}

namespace {

template <std::uint16_t (*Convert)(std::uint16_t)>
void RescaleRows(void* pixels, std::int32_t rowBytes, std::int32_t width, std::int32_t height) {
  if (pixels == nullptr || width <= 0 || height <= 0) return;
  auto* row = static_cast<std::uint8_t*>(pixels);
  const std::size_t channels = static_cast<std::size_t>(width) * 4;
  // rowBytes is a step in bytes and may exceed width * 8; padding after the last pixel of a row is
  // left alone.
  for (std::int32_t y = 0; y < height; ++y, row += rowBytes) {
    auto* channel = reinterpret_cast<std::uint16_t*>(row);
    for (std::size_t c = 0; c < channels; ++c) channel[c] = Convert(channel[c]);
  }
}

}  // namespace

void RescaleHostToRenderer16(void* pixels, std::int32_t rowBytes, std::int32_t width,
                             std::int32_t height) {
  RescaleRows<HostToRenderer16>(pixels, rowBytes, width, height);
}

void RescaleRendererToHost16(void* pixels, std::int32_t rowBytes, std::int32_t width,
                             std::int32_t height) {
  RescaleRows<RendererToHost16>(pixels, rowBytes, width, height);
}

}  // namespace kelvane
