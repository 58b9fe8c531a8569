/*
 * Converts pixel rows between six RGB layouts and the float working layout. PM_Convert asks
 * ChooseRow once for the row function of a format pair, then runs it on each row. Except for the
 * plain working-layout copy, that function is a thunk: it offers the row to the AVX2 code, which
 * reports how many leading pixels it did, and passes the remainder to a portable loop. The
 * portable loops work in two stages joined by a small stack buffer.
 */
#include "platform/pixmill.h"

#include <cstddef>
#include <cstring>

#include "platform/pixmill_avx2.h"
#include "platform/vector_clones.h"

namespace {

// Used as a template argument, so each channel order gets its own loops with the positions as
// constants.
struct Layout {
  int a, r, g, b;  // channel positions in memory
};
constexpr Layout kArgbOrder{0, 1, 2, 3};
constexpr Layout kBgraOrder{3, 2, 1, 0};

template <typename Channel>
constexpr float kMax = 1.0f;
template <>
constexpr float kMax<std::uint8_t> = 255.0f;
template <>
constexpr float kMax<std::uint16_t> = 65535.0f;

template <typename Channel>
float ToUnit(Channel c) {
  // Float channels pass through unscaled, so values outside 0 to 1 survive into the working
  // layout.
  if constexpr (sizeof(Channel) == 4) {
    return c;
  } else {
    return static_cast<float>(c) / kMax<Channel>;
  }
}

// Clamp, scale, round to nearest; a NaN becomes 0. Never converts an out-of-range float.
template <typename Channel>
Channel FromUnit(float value) {
  // No clamp for float output: it can hold values below 0 or above 1.
  if constexpr (sizeof(Channel) == 4) {
    return value;
  } else {
    // Comparisons with NaN are false, so it becomes 0 here. This test has to come before the upper
    // one, which would turn a NaN into 1.
    float v = value >= 0.0f ? value : 0.0f;
    v = v <= 1.0f ? v : 1.0f;
    // Round half up without adding 0.5 first: 0.49999997 + 0.5 rounds to 1 in single precision.
    const float scaled = v * kMax<Channel>;
    // scaled is not negative, so truncation is floor. For eight bits, 0.5 scales to 127.5, whole
    // is 127, the remainder 0.5 rounds up, and the result is 128.
    const int whole = static_cast<int>(scaled);
    return static_cast<Channel>(scaled - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole);
  }
}

constexpr std::int32_t kChunk = 64;  // pixels per stage, so the loops stay on the stack

// Channels to fractions over contiguous memory first, then the colour arithmetic per pixel:
// two simple loops vectorise where one interleaved loop does not.
template <typename Channel, Layout L>
KELVANE_VECTOR_CLONES
void RowToWorking(const Channel* __restrict in, float* __restrict out, std::int32_t width) {
  float unit[4 * kChunk];
  for (std::int32_t start = 0; start < width; start += kChunk) {
    // The last chunk may be short: a width of 150 runs as 64, 64 and 22 pixels.
    const std::int32_t n = width - start < kChunk ? width - start : kChunk;
    const Channel* p = in + 4 * static_cast<std::ptrdiff_t>(start);
    for (std::int32_t i = 0; i < 4 * n; ++i) unit[i] = ToUnit(p[i]);
    float* q = out + 4 * static_cast<std::ptrdiff_t>(start);
    for (std::int32_t x = 0; x < n; ++x) {
      const float r = unit[4 * x + L.r];
      const float g = unit[4 * x + L.g];
      const float b = unit[4 * x + L.b];
      const float a = unit[4 * x + L.a];
      const float y = 0.299f * r + 0.587f * g + 0.114f * b;
      // The divisors are 2 x (1 - 0.299) and 2 x (1 - 0.114), which bring both differences into
      // -0.5 to 0.5 for unit input. Pure red has y = 0.299, so v = 0.701 / 1.402 = 0.5.
      q[4 * x] = (r - y) / 1.402f;
      q[4 * x + 1] = (b - y) / 1.772f;
      q[4 * x + 2] = y;
      q[4 * x + 3] = a;
    }
  }
}

template <typename Channel, Layout L>
KELVANE_VECTOR_CLONES
void RowFromWorking(const float* __restrict in, Channel* __restrict out, std::int32_t width) {
  float unit[4 * kChunk];
  for (std::int32_t start = 0; start < width; start += kChunk) {
    const std::int32_t n = width - start < kChunk ? width - start : kChunk;
    const float* p = in + 4 * static_cast<std::ptrdiff_t>(start);
    for (std::int32_t x = 0; x < n; ++x) {
      const float v = p[4 * x];
      const float u = p[4 * x + 1];
      const float y = p[4 * x + 2];
      unit[4 * x + L.r] = y + 1.402f * v;
      // Green is solved from the luma equation: 0.344136 is 0.114 x 1.772 / 0.587 and 0.714136 is
      // 0.299 x 1.402 / 0.587.
      unit[4 * x + L.g] = y - 0.344136f * u - 0.714136f * v;
      unit[4 * x + L.b] = y + 1.772f * u;
      unit[4 * x + L.a] = p[4 * x + 3];
    }
    Channel* q = out + 4 * static_cast<std::ptrdiff_t>(start);
    // Clamping and rounding wait until here, after all the colour arithmetic.
    for (std::int32_t i = 0; i < 4 * n; ++i) q[i] = FromUnit<Channel>(unit[i]);
  }
}

using RowFn = void (*)(const void*, void*, std::int32_t);

// Eight-bit and float rows take the AVX2 loops where the CPU has them, the portable ones for the rest.
template <typename Channel, Layout L>
void ToWorkingThunk(const void* in, void* out, std::int32_t width) {
  const Channel* channels = static_cast<const Channel*>(in);
  float* working = static_cast<float*>(out);
  std::int32_t done = 0;
  // Sixteen-bit rows match neither branch, so done stays 0 and the portable loop takes the whole
  // row.
  if (pixmill_avx2::Available()) {
    if constexpr (sizeof(Channel) == 1) {
      done = pixmill_avx2::EightBitToWorking(channels, working, width, L.a, L.r, L.g, L.b);
    } else if constexpr (sizeof(Channel) == 4) {
      done = pixmill_avx2::FloatToWorking(channels, working, width, L.a, L.r, L.g, L.b);
    }
  }
  // Both sides hold four values per pixel, so one offset serves both. At width 21 the AVX2 code
  // does 16 pixels and this call the last 5.
  RowToWorking<Channel, L>(channels + 4 * static_cast<std::ptrdiff_t>(done),
                           working + 4 * static_cast<std::ptrdiff_t>(done), width - done);
}

template <typename Channel, Layout L>
void FromWorkingThunk(const void* in, void* out, std::int32_t width) {
  const float* working = static_cast<const float*>(in);
  Channel* channels = static_cast<Channel*>(out);
  std::int32_t done = 0;
  if (pixmill_avx2::Available()) {
    if constexpr (sizeof(Channel) == 1) {
      done = pixmill_avx2::WorkingToEightBit(working, channels, width, L.a, L.r, L.g, L.b);
    } else if constexpr (sizeof(Channel) == 4) {
      done = pixmill_avx2::WorkingToFloat(working, channels, width, L.a, L.r, L.g, L.b);
    }
  }
  RowFromWorking<Channel, L>(working + 4 * static_cast<std::ptrdiff_t>(done),
                             channels + 4 * static_cast<std::ptrdiff_t>(done), width - done);
}

// A pixel is four floats, 16 bytes. memmove permits overlapping rows, whereas the __restrict loops
// need separate ones. The width must not be negative, because it is cast to an unsigned size.
void CopyWorking(const void* in, void* out, std::int32_t width) {
  std::memmove(out, in, static_cast<std::size_t>(width) * 16);
}

RowFn ChooseRow(PixmillPixelFormat from, PixmillPixelFormat to) {
  // This pair must be tested first, since the switch below has no case for a working-layout source
  // and would return null.
  if (from == pixmill::kVUya32 && to == pixmill::kVUya32) return CopyWorking;
  if (to == pixmill::kVUya32) {
    switch (from) {
      case pixmill::kArgb8: return ToWorkingThunk<std::uint8_t, kArgbOrder>;
      case pixmill::kArgb16: return ToWorkingThunk<std::uint16_t, kArgbOrder>;
      case pixmill::kArgb32: return ToWorkingThunk<float, kArgbOrder>;
      case pixmill::kBgra8: return ToWorkingThunk<std::uint8_t, kBgraOrder>;
      case pixmill::kBgra16: return ToWorkingThunk<std::uint16_t, kBgraOrder>;
      case pixmill::kBgra32: return ToWorkingThunk<float, kBgraOrder>;
      default: return nullptr;
    }
  }
  if (from == pixmill::kVUya32) {
    switch (to) {
      case pixmill::kArgb8: return FromWorkingThunk<std::uint8_t, kArgbOrder>;
      case pixmill::kArgb16: return FromWorkingThunk<std::uint16_t, kArgbOrder>;
      case pixmill::kArgb32: return FromWorkingThunk<float, kArgbOrder>;
      case pixmill::kBgra8: return FromWorkingThunk<std::uint8_t, kBgraOrder>;
      case pixmill::kBgra16: return FromWorkingThunk<std::uint16_t, kBgraOrder>;
      case pixmill::kBgra32: return FromWorkingThunk<float, kBgraOrder>;
      default: return nullptr;
    }
  }
  // Neither side is the working layout: RGB to RGB is not converted directly.
  return nullptr;
}

}  // namespace

std::int32_t PM_Convert(const void* source, std::int32_t sourceRowBytes,
                        PixmillPixelFormat sourceFormat, void* destination,
                        std::int32_t destinationRowBytes, PixmillPixelFormat destinationFormat,
                        std::int32_t width, std::int32_t height, std::int32_t /*options*/) {
  const RowFn row = ChooseRow(sourceFormat, destinationFormat);
  // The pair is checked before any row is written, so a refusal leaves the destination as it was.
  if (row == nullptr) return -1;
  const char* in = static_cast<const char*>(source);
  char* out = static_cast<char*>(destination);
  for (std::int32_t y = 0; y < height; ++y) {
    // Widening y first keeps the byte offset from overflowing 32 bits on large images. Row bytes
    // may exceed the pixel data, which skips padding, or be negative for bottom-up images.
    row(in + static_cast<std::ptrdiff_t>(y) * sourceRowBytes,
        out + static_cast<std::ptrdiff_t>(y) * destinationRowBytes, width);
  }
  return 0;
}
