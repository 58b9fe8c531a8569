// Stand-in for the frame library's pixel-format lookups. `kromediatypes::PixelFormat`,
// `CX::SDKToBEPixelFormat` and `CX::BEToPMPixelFormat` mirror that library's interface as the
// engine calls it; their names and signatures are fixed.
#pragma once

#include <cstdint>

#include "platform/row_converter.h"

namespace kromediatypes {

// Opaque to the effect: it is only passed on to BEToPMPixelFormat.
struct PixelFormat {
  std::uint32_t hostCode;
  std::uint32_t reserved;
};
static_assert(sizeof(PixelFormat) == 8);

}  // namespace kromediatypes

namespace CX {

kromediatypes::PixelFormat SDKToBEPixelFormat(std::uint32_t hostFormat);
PixmillPixelFormat BEToPMPixelFormat(kromediatypes::PixelFormat format);

}  // namespace CX
