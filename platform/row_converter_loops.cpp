// Compiled once per processor path, into the namespace KELVANE_PATH_NS.
#include <cstddef>
#include <cstring>

#include "platform/row_converter_loops.h"
#include "platform/row_converter_pixel.h"

#if defined(__AVX2__)
#include "platform/row_converter_avx2.h"
#endif
#if defined(__AVX512F__)
#include "platform/row_converter_avx512.h"
#endif
#if defined(__SSE2__) && !defined(__AVX2__)
#include "platform/row_converter_sse2.h"
#endif

namespace pixmill::KELVANE_PATH_NS {

namespace {

using Layout = pixel::ChannelOrder;
using pixel::kArgbOrder;
using pixel::kBgraOrder;

// Element i of a row that may start at any byte address (an odd stride puts 16-bit and float
// rows off their natural alignment): byte copies, which compile to plain loads and stores.
template <typename T>
inline T LoadAt(const unsigned char* row, std::ptrdiff_t i) {
  T value;
  std::memcpy(&value, row + i * static_cast<std::ptrdiff_t>(sizeof(T)), sizeof(T));
  return value;
}

// i counts elements of T, not bytes: with a two-byte T, i = 5 writes at byte 10.
template <typename T>
inline void StoreAt(unsigned char* row, std::ptrdiff_t i, T value) {
  std::memcpy(row + i * static_cast<std::ptrdiff_t>(sizeof(T)), &value, sizeof(T));
}

using pixel::FromUnit;
using pixel::ToUnit;

constexpr std::int32_t kChunk = 64;  // pixels per stage, so the loops stay on the stack

// Channels to fractions over contiguous memory first, then the colour arithmetic per pixel:
// two simple loops vectorise where one interleaved loop does not.
template <typename Channel, Layout L>
void RowToWorking(const unsigned char* __restrict in, unsigned char* __restrict out,
                  std::int32_t width) {
  alignas(kelvane::cpu::kVectorBytes) float unit[4 * kChunk];
  // Chunks of at most kChunk pixels: a width of 150 runs as 64, 64 and 22, so 4 * n never exceeds
  // the size of unit. A width of zero skips the loop, as happens when the vector loops have
  // already finished the row.
  for (std::int32_t start = 0; start < width; start += kChunk) {
    const std::int32_t n = width - start < kChunk ? width - start : kChunk;
    // Index of the chunk's first channel, widened before the multiplication so that 4 * start is
    // not computed in 32 bits.
    const std::ptrdiff_t first = 4 * static_cast<std::ptrdiff_t>(start);
    for (std::int32_t i = 0; i < 4 * n; ++i) unit[i] = ToUnit(LoadAt<Channel>(in, first + i));
    for (std::int32_t x = 0; x < n; ++x) {
      // L gives each channel's position in memory: with kBgraOrder, red is read from unit[4 * x +
      // 2].
      const float r = unit[4 * x + L.r];
      const float g = unit[4 * x + L.g];
      const float b = unit[4 * x + L.b];
      const float a = unit[4 * x + L.a];
      const pixel::Working w = pixel::ToWorking(r, g, b);
      const std::ptrdiff_t q = first + 4 * x;
      // A working pixel is stored as V, U, Y, A. The planes of the vector loops and the reads in
      // RowFromWorking rely on the same order.
      StoreAt(out, q, w.v);
      StoreAt(out, q + 1, w.u);
      StoreAt(out, q + 2, w.y);
      StoreAt(out, q + 3, a);
    }
  }
}

// Reverse of RowToWorking with the stages swapped: colour arithmetic first, into unit in the
// channel order of L, then one pass over contiguous floats to the channel type. Values in unit may
// lie outside 0 to 1; FromUnit clamps them for integer channels and passes floats through
// unchanged.
template <typename Channel, Layout L>
void RowFromWorking(const unsigned char* __restrict in, unsigned char* __restrict out,
                    std::int32_t width) {
  alignas(kelvane::cpu::kVectorBytes) float unit[4 * kChunk];
  for (std::int32_t start = 0; start < width; start += kChunk) {
    const std::int32_t n = width - start < kChunk ? width - start : kChunk;
    const std::ptrdiff_t first = 4 * static_cast<std::ptrdiff_t>(start);
    for (std::int32_t x = 0; x < n; ++x) {
      const std::ptrdiff_t p = first + 4 * x;
      const float v = LoadAt<float>(in, p);
      const float u = LoadAt<float>(in, p + 1);
      const float y = LoadAt<float>(in, p + 2);
      const pixel::Rgb rgb = pixel::FromWorking(v, u, y);
      unit[4 * x + L.r] = rgb.r;
      unit[4 * x + L.g] = rgb.g;
      unit[4 * x + L.b] = rgb.b;
      unit[4 * x + L.a] = LoadAt<float>(in, p + 3);
    }
    for (std::int32_t i = 0; i < 4 * n; ++i) StoreAt(out, first + i, FromUnit<Channel>(unit[i]));
  }
}

// Eight-bit and float rows take the eight-pixel AVX2 loops on the wide paths (eight-bit rows
// the sixteen-pixel loops first on the AVX-512 path), eight-bit rows the four-pixel SSE2 loops
// on the baseline; the portable loops finish the row.
template <typename Channel, Layout L>
void ToWorking(const void* in, void* out, std::int32_t width) {
  const auto* channels = static_cast<const unsigned char*>(in);
  auto* working = static_cast<unsigned char*>(out);
  // Pixels converted so far, counted from the start of the row. It stays 0 for 16-bit channels, so
  // the portable loop then converts the whole row.
  std::int32_t done = 0;
#if defined(__AVX2__)
  using namespace avx2_rows;
  if constexpr (sizeof(Channel) == 1) {
#if defined(__AVX512F__)
    done = avx512_rows::EightBitToWorking(channels, reinterpret_cast<float*>(working), width, L.a,
                                          L.r, L.g, L.b);
#endif
    // Takes up where the sixteen-pixel loop stopped, or at pixel 0 without it. On the AVX-512 path
    // a width of 45 gives 32 pixels there, 8 here and 5 to the portable loop. The unqualified name
    // means the eight-pixel version, found through the using directive.
    done +=
        EightBitToWorking(channels + 4 * static_cast<std::size_t>(done),
                          reinterpret_cast<float*>(working) + 4 * static_cast<std::size_t>(done),
                          width - done, L.a, L.r, L.g, L.b);
  } else if constexpr (sizeof(Channel) == 4) {
    done = FloatToWorking(reinterpret_cast<const float*>(channels),
                          reinterpret_cast<float*>(working), width, L.a, L.r, L.g, L.b);
  }
#elif defined(__SSE2__)
  if constexpr (sizeof(Channel) == 1) {
    done = sse2_rows::EightBitToWorking(channels, reinterpret_cast<float*>(working), width, L.a,
                                        L.r, L.g, L.b);
  }
#endif
  // Offsets are in bytes here, unlike the float pointers above: 4 * sizeof(Channel) per channel
  // pixel and 16 per working pixel. With done = 40 and eight-bit channels, the input advances 160
  // bytes and the output 640.
  RowToWorking<Channel, L>(channels + 4 * sizeof(Channel) * static_cast<std::size_t>(done),
                           working + 16 * static_cast<std::size_t>(done), width - done);
}

template <typename Channel, Layout L>
void FromWorking(const void* in, void* out, std::int32_t width) {
  const auto* working = static_cast<const unsigned char*>(in);
  auto* channels = static_cast<unsigned char*>(out);
  std::int32_t done = 0;
#if defined(__AVX2__)
  using namespace avx2_rows;
  if constexpr (sizeof(Channel) == 1) {
#if defined(__AVX512F__)
    done = avx512_rows::WorkingToEightBit(reinterpret_cast<const float*>(working), channels, width,
                                          L.a, L.r, L.g, L.b);
#endif
    // Both pointers advance by 4 per pixel, but one steps over four floats and the other over four
    // one-byte channels.
    done += WorkingToEightBit(
        reinterpret_cast<const float*>(working) + 4 * static_cast<std::size_t>(done),
        channels + 4 * static_cast<std::size_t>(done), width - done, L.a, L.r, L.g, L.b);
  } else if constexpr (sizeof(Channel) == 4) {
    done = WorkingToFloat(reinterpret_cast<const float*>(working),
                          reinterpret_cast<float*>(channels), width, L.a, L.r, L.g, L.b);
  }
#elif defined(__SSE2__)
  if constexpr (sizeof(Channel) == 1) {
    done = sse2_rows::WorkingToEightBit(reinterpret_cast<const float*>(working), channels, width,
                                        L.a, L.r, L.g, L.b);
  }
#endif
  RowFromWorking<Channel, L>(working + 16 * static_cast<std::size_t>(done),
                             channels + 4 * sizeof(Channel) * static_cast<std::size_t>(done),
                             width - done);
}

void CopyWorking(const void* in, void* out, std::int32_t width) {
  // Four floats make 16 bytes per pixel. memmove lets in and out overlap, which the __restrict
  // pointers of the portable loops do not. width must not be negative, since the cast to size_t
  // would make it a huge count.
  std::memmove(out, in, static_cast<std::size_t>(width) * 16);
}

}  // namespace

// Channel type and order are template arguments, so the format is tested once here and not per
// pixel. One side must be kVUya32: kArgb8 to kBgra8 gives nullptr, as does an unlisted format, so
// the result needs a check before it is called.
RowFn ChooseRow(PixmillPixelFormat from, PixmillPixelFormat to) {
  if (from == kVUya32 && to == kVUya32) return CopyWorking;
  if (to == kVUya32) {
    switch (from) {
      case kArgb8: return ToWorking<std::uint8_t, kArgbOrder>;
      case kArgb16: return ToWorking<std::uint16_t, kArgbOrder>;
      case kArgb32: return ToWorking<float, kArgbOrder>;
      case kBgra8: return ToWorking<std::uint8_t, kBgraOrder>;
      case kBgra16: return ToWorking<std::uint16_t, kBgraOrder>;
      case kBgra32: return ToWorking<float, kBgraOrder>;
      default: return nullptr;
    }
  }
  if (from == kVUya32) {
    switch (to) {
      case kArgb8: return FromWorking<std::uint8_t, kArgbOrder>;
      case kArgb16: return FromWorking<std::uint16_t, kArgbOrder>;
      case kArgb32: return FromWorking<float, kArgbOrder>;
      case kBgra8: return FromWorking<std::uint8_t, kBgraOrder>;
      case kBgra16: return FromWorking<std::uint16_t, kBgraOrder>;
      case kBgra32: return FromWorking<float, kBgraOrder>;
      default: return nullptr;
    }
  }
  return nullptr;
}

}  // namespace pixmill::KELVANE_PATH_NS
