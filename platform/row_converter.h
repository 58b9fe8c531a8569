// Stand-in for the image library's row converter: host RGB layouts to and from the float
// working layout V U Y A, BT.601 full range, in single precision.
// `PixmillPixelFormat` and `PM_Convert` mirror that library's interface as the engine calls
// it; their names and signature are fixed. The format numbers other than the working layout's
// are our own.
#pragma once

#include <cstdint>

using PixmillPixelFormat = std::int32_t;

namespace pixmill {
constexpr PixmillPixelFormat kUnknown = 0;
constexpr PixmillPixelFormat kArgb8 = 2101;   // memory order A R G B
constexpr PixmillPixelFormat kArgb16 = 2102;  // 0..65535
constexpr PixmillPixelFormat kArgb32 = 2103;  // float
constexpr PixmillPixelFormat kBgra8 = 2201;   // memory order B G R A
constexpr PixmillPixelFormat kBgra16 = 2202;
constexpr PixmillPixelFormat kBgra32 = 2203;
constexpr PixmillPixelFormat kVUya32 = 2309;  // the working layout (fixed by the library)
// PM_Convert's results.
constexpr std::int32_t kConverted = 0;
constexpr std::int32_t kNotConverted = -1;  // a pair it does not convert
// The ninth argument of PM_Convert, as the engine always passes it.
constexpr std::int32_t kConvertOptions = 4;
}  // namespace pixmill

// Converts width x height pixels. One side must be the working layout (both may be).
// Rows may start at any byte address. Returns kConverted, or kNotConverted for a pair it does
// not convert (the destination is then untouched). The last argument is accepted and ignored.
std::int32_t PM_Convert(const void* source, std::int32_t sourceRowBytes,
                        PixmillPixelFormat sourceFormat, void* destination,
                        std::int32_t destinationRowBytes, PixmillPixelFormat destinationFormat,
                        std::int32_t width, std::int32_t height, std::int32_t options);
