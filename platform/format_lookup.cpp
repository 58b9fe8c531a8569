/*
 * Translates host four-character codes into the row converter's format numbers, by way of a
 * wrapper that carries the code unchanged.
 */
#include "platform/format_lookup.h"

#include "platform/pixel_format.h"

namespace CX {

kromediatypes::PixelFormat SDKToBEPixelFormat(std::uint32_t hostFormat) { return {hostFormat, 0}; }

PixmillPixelFormat BEToPMPixelFormat(kromediatypes::PixelFormat format) {
  namespace f = kelvane::format;
  switch (format.hostCode) {
    case f::kArgb8: return pixmill::kArgb8;
    case f::kArgb16: return pixmill::kArgb16;
    case f::kArgb32: return pixmill::kArgb32;
    case f::kBgra8: return pixmill::kBgra8;
    case f::kBgra16: return pixmill::kBgra16;
    case f::kBgra32: return pixmill::kBgra32;
    case f::kVuya32: return pixmill::kVUya32;
    // kVuya8 and the two host world codes also end here.
    default: return pixmill::kUnknown;
  }
}

}  // namespace CX
