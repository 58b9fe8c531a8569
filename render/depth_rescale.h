// The host's 16-bit images hold 0..32768 per channel; the renderer's 16-bit layout 0..65535.
#pragma once

#include <cstdint>

namespace kelvane {

std::uint16_t HostToRenderer16(std::uint16_t value);
std::uint16_t RendererToHost16(std::uint16_t value);

// In place over width x height pixels of four 16-bit channels; rows rowBytes apart.
void RescaleHostToRenderer16(void* pixels, std::int32_t rowBytes, std::int32_t width,
                             std::int32_t height);
void RescaleRendererToHost16(void* pixels, std::int32_t rowBytes, std::int32_t width,
                             std::int32_t height);

}  // namespace kelvane
