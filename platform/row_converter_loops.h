// The row loops of the row converter, compiled once per processor path (into the path's
// namespace, platform/cpu_path.h). Rows may start at any byte address.
#pragma once

#include <cstdint>

#include "platform/cpu_path.h"
#include "platform/row_converter.h"

namespace pixmill {

using RowFn = void (*)(const void* in, void* out, std::int32_t width);

// The loop for one conversion (one side the working layout), or nullptr.
#define KELVANE_DECLARE_ROW_LOOPS(ns)                              \
  namespace ns {                                                   \
  RowFn ChooseRow(PixmillPixelFormat from, PixmillPixelFormat to); \
  }
KELVANE_FOR_EACH_PATH_NAMESPACE(KELVANE_DECLARE_ROW_LOOPS)
#undef KELVANE_DECLARE_ROW_LOOPS

// Indexed by kelvane::cpu::Path.
inline constexpr RowFn (*kChooseRow[kelvane::cpu::kPathCount])(
    PixmillPixelFormat, PixmillPixelFormat) = KELVANE_PATH_TABLE(ChooseRow);

}  // namespace pixmill
