/*
 * Picks one row function from the active processor path and the format pair, then runs it over the
 * image a row at a time.
 */
#include "platform/row_converter.h"

#include <cstddef>

#include "platform/cpu_path.h"
#include "platform/row_converter_loops.h"

std::int32_t PM_Convert(const void* source, std::int32_t sourceRowBytes,
                        PixmillPixelFormat sourceFormat, void* destination,
                        std::int32_t destinationRowBytes, PixmillPixelFormat destinationFormat,
                        std::int32_t width, std::int32_t height, std::int32_t /*options*/) {
  const int path = static_cast<int>(kelvane::cpu::Active());
  const pixmill::RowFn row = pixmill::kChooseRow[path](sourceFormat, destinationFormat);
  if (row == nullptr) return pixmill::kNotConverted;
  const char* in = static_cast<const char*>(source);
  char* out = static_cast<char*>(destination);
  // A zero or negative height writes nothing and still returns kConverted.
  for (std::int32_t y = 0; y < height; ++y) {
    // Row strides are in bytes and may be negative. Widening y first keeps the product out of
    // 32-bit arithmetic: row 40000 at 64000 bytes a row starts at 2560000000, beyond an int32.
    row(in + static_cast<std::ptrdiff_t>(y) * sourceRowBytes,
        out + static_cast<std::ptrdiff_t>(y) * destinationRowBytes, width);
  }
  return pixmill::kConverted;
}
