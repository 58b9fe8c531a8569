// The row loops of the row converter, compiled once per processor path (namespaces baseline,
// avx2, avx512). Rows may start at any byte address.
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
KELVANE_DECLARE_ROW_LOOPS(baseline)
KELVANE_DECLARE_ROW_LOOPS(avx2)
KELVANE_DECLARE_ROW_LOOPS(avx512)
#undef KELVANE_DECLARE_ROW_LOOPS

// Indexed by kelvane::cpu::Path.
inline constexpr RowFn (*kChooseRow[kelvane::cpu::kPathCount])(PixmillPixelFormat,
                                                               PixmillPixelFormat) = {
    baseline::ChooseRow, avx2::ChooseRow, avx512::ChooseRow};

}  // namespace pixmill
