// Moves single rows between a host pixel format and the float working layout V U Y A.
#pragma once

#include <cstdint>

#include "platform/pixel_format.h"

namespace kelvane {

// The source row itself when it is already 'VUya', otherwise the scratch row holding it; null
// when the converter does not know the source format (the scratch row is then untouched).
const float* ConvertRowToWorking(const void* sourceRow, std::int32_t sourceRowBytes,
                                 float* scratchRow, std::int32_t scratchRowBytes,
                                 PixelFormatCode sourceFormat, std::int32_t width);

// Not called for a 'VUya' destination: the pipeline writes that directly. False when the
// converter does not know the destination format (the destination row is then untouched).
bool ConvertRowFromWorking(const float* workingRow, std::int32_t workingRowBytes,
                           void* destinationRow, std::int32_t destinationRowBytes,
                           PixelFormatCode destinationFormat, std::int32_t width);

}  // namespace kelvane
