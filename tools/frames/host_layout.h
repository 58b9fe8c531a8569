// Moving pixels between the tool's RGBA images and the host's ARGB image layouts.
// The host's 16-bit images hold 0..32768 (full scale is 32768, not 65535); 8-bit and float
// images use 0..255 and 0..1 as files do.
#pragma once

#include <algorithm>
#include <cstdint>

#include "host/render_api.h"
#include "host_interface/host_records.h"
#include "tools/image_buffer.h"

namespace kelvane::cli {

// Pixels in host memory order A, R, G, B, rows packed, as the host simulator renders them.
using HostPixels = host::FrameImage;

// A 16-bit file sample (0..65535) as a host 16-bit sample (0..32768) and back, rounded to
// nearest; host values above full scale are held at white. Exact both ways for every file value.
inline std::uint16_t FileToHost16(std::uint32_t v) {
  return static_cast<std::uint16_t>((v * kHostWhite16 + 65535 / 2) / 65535);
}
inline std::uint16_t HostToFile16(std::uint32_t v) {
  v = std::min(v, kHostWhite16);
  return static_cast<std::uint16_t>((v * 65535 + kHostWhite16 / 2) / kHostWhite16);
}

// Converts to the host's layout at `depth`. The same depth moves values exactly (16-bit
// rescaled to 0..32768, rounded); another depth goes through fractions of full scale.
HostPixels ToHostLayout(const RgbaImage& image, SampleDepth depth);
// Back to RGBA at the host image's own depth (16-bit rescaled to 0..65535, rounded).
RgbaImage FromHostLayout(const HostPixels& pixels);
// Any depth to any depth through fractions of full scale; integers rounded and clamped.
RgbaImage ConvertDepth(const RgbaImage& image, SampleDepth depth);

}  // namespace kelvane::cli
