// CorrectImage on a chosen row kernel, so that tests and benchmarks can compare the two.
#pragma once

#include "engine/correct_image.h"
#include "engine/correct_row.h"

namespace kelvane {

HostErrorCode CorrectImageOn(PipelinePath path, const KelvaneFilterRenderer& renderer,
                             PixelFormatCode sourceFormat, PixelFormatCode destinationFormat,
                             const void* sourcePixels, std::int32_t sourceRowBytes,
                             void* destinationPixels, std::int32_t destinationRowBytes,
                             std::int32_t width, std::int32_t height);

}  // namespace kelvane
