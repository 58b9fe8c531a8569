// Stand-in for the frame library's pixel-format lookups.
#pragma once

#include <cstdint>

#include "platform/pixmill.h"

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
