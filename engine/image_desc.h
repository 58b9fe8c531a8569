// What the engine is told about one image. The record is the host renderer's (its name and
// fields are fixed by the host's renderer interface).
#pragma once

#include <cstdint>

#include "platform/pixel_format.h"

namespace kelvane {

struct ImageDesc {
  std::int32_t rowBytes = 0;  // may be negative
  std::int32_t width = 0;
  std::int32_t height = 0;
  void* pixels = nullptr;
  PixelFormatCode format = 0;
};

}  // namespace kelvane
