// What the renderer is told about one image.
#pragma once

#include <cstdint>

#include "host_interface/host_records.h"

namespace kelvane {

struct ImageDesc {
  std::int32_t rowBytes = 0;  // may be negative
  std::int32_t width = 0;
  std::int32_t height = 0;
  void* pixels = nullptr;
  PixelFormatCode format = 0;
};

}  // namespace kelvane
