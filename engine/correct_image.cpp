#include "engine/correct_image.h"

namespace kelvane {

HostErrorCode CorrectImage(const KelvaneFilterRenderer&, PixelFormatCode, PixelFormatCode,
                           const void*, std::int32_t, void*, std::int32_t, std::int32_t,
                           std::int32_t) {
  return 0;
}

}  // namespace kelvane
