/*
 * Moves one row per call through PM_Convert, into the float working layout or back out of it,
 * after mapping the host's format code in two steps to the converter's own.
 */
#include "engine/row_conversion.h"

#include "platform/format_lookup.h"
#include "platform/pixel_format.h"
#include "platform/row_converter.h"

namespace kelvane {

const float* ConvertRowToWorking(const void* sourceRow, std::int32_t sourceRowBytes,
                                 float* scratchRow, std::int32_t scratchRowBytes,
                                 PixelFormatCode sourceFormat, std::int32_t width) {
  // No copy is made here: the result aliases the host's row and scratchRow stays unwritten, so
  // callers must read through the returned pointer.
  if (sourceFormat == format::kVuya32) return static_cast<const float*>(sourceRow);
  const PixmillPixelFormat from = CX::BEToPMPixelFormat(CX::SDKToBEPixelFormat(sourceFormat));
  const std::int32_t converted =
      PM_Convert(sourceRow, sourceRowBytes, from, scratchRow, scratchRowBytes, pixmill::kVUya32,
                 width, 1, pixmill::kConvertOptions);
  return converted == pixmill::kConverted ? scratchRow : nullptr;
}

bool ConvertRowFromWorking(const float* workingRow, std::int32_t workingRowBytes,
                           void* destinationRow, std::int32_t destinationRowBytes,
                           PixelFormatCode destinationFormat, std::int32_t width) {
  const PixmillPixelFormat to = CX::BEToPMPixelFormat(CX::SDKToBEPixelFormat(destinationFormat));
  // Unlike the other direction there is no shortcut for kVuya32, and any status except kConverted
  // becomes false.
  return PM_Convert(workingRow, workingRowBytes, pixmill::kVUya32, destinationRow,
                    destinationRowBytes, to, width, 1,
                    pixmill::kConvertOptions) == pixmill::kConverted;
}

}  // namespace kelvane
