// The per-pixel three-band correction of a source image into a destination image.
#pragma once

#include <cstdint>

#include "engine/kelvane_renderer.h"

namespace kelvane {

// Returns 0 when every row was written, otherwise the host progress callback's non-zero
// answer (the rows before it are written), or 4 when the scratch rows cannot be had.
HostErrorCode CorrectImage(const KelvaneFilterRenderer& renderer, PixelFormatCode sourceFormat,
                           PixelFormatCode destinationFormat, const void* sourcePixels,
                           std::int32_t sourceRowBytes, void* destinationPixels,
                           std::int32_t destinationRowBytes, std::int32_t width,
                           std::int32_t height);

}  // namespace kelvane
