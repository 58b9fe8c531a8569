// Literal model of the full-range BT.601 row conversion into and out of V U Y A, and of the
// render driver's in-place 16-bit rescale.
#pragma once

#include <cstdint>

namespace kelvane::model {

// Pixels of "argb" (8-bit), "Argb" (16-bit) or "ARgb" (float), memory order A R G B.
void RowToWorking(const void* row, std::uint32_t format, float* working, std::int32_t width);
void RowFromWorking(const float* working, void* row, std::uint32_t format, std::int32_t width);

std::uint16_t HostToRenderer16(std::uint16_t v);
std::uint16_t RendererToHost16(std::uint16_t v);

}  // namespace kelvane::model
