// What the renderer is told about one image, and the engine's one exception type.
#pragma once

#include <cstdint>

#include "entry/host_records.h"

namespace kelvane {

struct ImageDesc {
  std::int32_t rowBytes = 0;  // may be negative
  std::int32_t width = 0;
  std::int32_t height = 0;
  void* pixels = nullptr;
  PixelFormatCode format = 0;
};

// Thrown by value inside the render path, caught once by the render driver.
struct KelvaneFault {
  HostErrorCode errorCode;
};

}  // namespace kelvane
