// A block of the fast row kernel as four planes, and the two kinds of row it is read from and
// written to: working pixels, or eight-bit host pixels converted on the way in and out (the row
// converter's own formulas, so the same values as a converted working row, without one). For
// the per-path sources only.
#pragma once

#if !defined(KELVANE_PATH_NS)
#error "block_io.h belongs to the sources compiled once per processor path"
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/cpu_path_kernels.h"
#include "platform/row_converter_pixel.h"

#if defined(__AVX512F__)
#include "platform/row_converter_avx512.h"
#elif defined(__AVX2__)
#include "platform/row_converter_avx2.h"
#elif defined(__SSE2__)
#include "platform/row_converter_sse2.h"
#endif

namespace kelvane::KELVANE_PATH_NS {
namespace {

constexpr std::int32_t kLanes = kBlockPixels;

// Lanes past a short block's pixels are zero: the block loops always run over all lanes (a
// constant trip count needs no loop tails), and only the block's pixels are stored.
struct alignas(cpu::kVectorBytes) Block {
  float v[kLanes], u[kLanes], y[kLanes], a[kLanes];  // each a whole number of vectors long
};

// Four planes of one register's lanes into a block at lane j.
#if defined(__AVX512F__)
KELVANE_ALWAYS_INLINE inline void PutPlanes(Block& b, std::int32_t j, const __m512 (&planes)[4]) {
  _mm512_storeu_ps(b.v + j, planes[0]);
  _mm512_storeu_ps(b.u + j, planes[1]);
  _mm512_storeu_ps(b.y + j, planes[2]);
  _mm512_storeu_ps(b.a + j, planes[3]);
}
#elif defined(__AVX2__)
KELVANE_ALWAYS_INLINE inline void PutPlanes(Block& b, std::int32_t j, const __m256 (&planes)[4]) {
  _mm256_storeu_ps(b.v + j, planes[0]);
  _mm256_storeu_ps(b.u + j, planes[1]);
  _mm256_storeu_ps(b.y + j, planes[2]);
  _mm256_storeu_ps(b.a + j, planes[3]);
}
#elif defined(__SSE2__)
KELVANE_ALWAYS_INLINE inline void PutPlanes(Block& b, std::int32_t j, const __m128 (&planes)[4]) {
  _mm_storeu_ps(b.v + j, planes[0]);
  _mm_storeu_ps(b.u + j, planes[1]);
  _mm_storeu_ps(b.y + j, planes[2]);
  _mm_storeu_ps(b.a + j, planes[3]);
}
#endif

// Rows of working pixels V U Y A.
struct WorkingRows {
  static constexpr std::ptrdiff_t kPixelBytes = 16;

  KELVANE_ALWAYS_INLINE void Load(const unsigned char* row, Block& b, std::int32_t n) const {
    const float* in = reinterpret_cast<const float*>(row);
    if (n != kLanes) {
      LoadPixels(in, b, n);
      for (std::int32_t j = n; j < kLanes; ++j) b.v[j] = b.u[j] = b.y[j] = b.a[j] = 0.0f;
      return;
    }
    // A whole block by register transposes (the compiler's strided loads are slower).
#if defined(__AVX512F__)
    for (std::int32_t j = 0; j < kLanes; j += 16) {
      __m512 planes[4];
      pixmill::avx512_rows::LoadPlanes(in + 4 * j, planes);
      PutPlanes(b, j, planes);
    }
#elif defined(__AVX2__)
    for (std::int32_t j = 0; j < kLanes; j += 8) {
      __m256 planes[4];
      pixmill::avx2_rows::LoadPlanes(in + 4 * j, planes);
      PutPlanes(b, j, planes);
    }
#else
    LoadPixels(in, b, kLanes);             // a constant count: no loop tail
#endif
  }

  KELVANE_ALWAYS_INLINE void Store(unsigned char* row, const float* v, const float* u,
                                   const float* y, const float* a, std::int32_t n) const {
    float* out = reinterpret_cast<float*>(row);
    if (n != kLanes) return StorePixels(out, v, u, y, a, n);
      // A whole block by register transposes, as Load.
#if defined(__AVX512F__)
    for (std::int32_t j = 0; j < kLanes; j += 16) {
      __m512 planes[4] = {_mm512_loadu_ps(v + j), _mm512_loadu_ps(u + j), _mm512_loadu_ps(y + j),
                          _mm512_loadu_ps(a + j)};
      pixmill::avx512_rows::StorePlanes(planes, out + 4 * j);
    }
#elif defined(__AVX2__)
    for (std::int32_t j = 0; j < kLanes; j += 8) {
      const __m256 planes[4] = {_mm256_loadu_ps(v + j), _mm256_loadu_ps(u + j),
                                _mm256_loadu_ps(y + j), _mm256_loadu_ps(a + j)};
      pixmill::avx2_rows::StorePlanes(planes, out + 4 * j);
    }
#else
    StorePixels(out, v, u, y, a, kLanes);  // a constant count: no loop tail
#endif
  }

 private:
  KELVANE_ALWAYS_INLINE static void LoadPixels(const float* in, Block& b, std::int32_t n) {
    for (std::int32_t j = 0; j < n; ++j) {
      b.v[j] = in[4 * j];
      b.u[j] = in[4 * j + 1];
      b.y[j] = in[4 * j + 2];
      b.a[j] = in[4 * j + 3];
    }
  }

  KELVANE_ALWAYS_INLINE static void StorePixels(float* out, const float* v, const float* u,
                                                const float* y, const float* a, std::int32_t n) {
    for (std::int32_t j = 0; j < n; ++j) {
      out[4 * j] = v[j];
      out[4 * j + 1] = u[j];
      out[4 * j + 2] = y[j];
      out[4 * j + 3] = a[j];
    }
  }
};

// Rows of eight-bit pixels, in the channel orders of the source and the destination. A short
// block goes through a zeroed copy: a zero pixel converts to zero planes, as WorkingRows pads.
struct EightBitRows {
  static constexpr std::ptrdiff_t kPixelBytes = 4;
  pixmill::pixel::ChannelOrder in, out;

  KELVANE_ALWAYS_INLINE void Load(const unsigned char* row, Block& b, std::int32_t n) const {
    if (n != kLanes) return LoadShort(row, b, n);
    LoadWhole(row, b);
  }

  KELVANE_ALWAYS_INLINE void Store(unsigned char* row, const float* v, const float* u,
                                   const float* y, const float* a, std::int32_t n) const {
    if (n != kLanes) return StoreShort(row, v, u, y, a, n);
    StoreWhole(row, v, u, y, a);
  }

 private:
  // A short block's copies live in these out-of-line helpers, so that the block functions'
  // frames stay small (a frame over a page is probed on Windows, on every call).
  [[gnu::noinline]] void LoadShort(const unsigned char* row, Block& b, std::int32_t n) const {
    alignas(cpu::kVectorBytes) unsigned char copy[4 * kLanes] = {};
    std::memcpy(copy, row, 4 * static_cast<std::size_t>(n));
    LoadWhole(copy, b);
  }

  [[gnu::noinline]] void StoreShort(unsigned char* row, const float* v, const float* u,
                                    const float* y, const float* a, std::int32_t n) const {
    alignas(cpu::kVectorBytes) unsigned char copy[4 * kLanes];
    StoreWhole(copy, v, u, y, a);
    std::memcpy(row, copy, 4 * static_cast<std::size_t>(n));
  }

  KELVANE_ALWAYS_INLINE void LoadWhole(const unsigned char* row, Block& b) const {
#if defined(__AVX512F__)
    for (std::int32_t j = 0; j < kLanes; j += 16) {
      __m512 planes[4];
      pixmill::avx512_rows::EightBitToPlanes(_mm512_loadu_si512(row + 4 * j), in.a, in.r, in.g,
                                             in.b, planes);
      PutPlanes(b, j, planes);
    }
#elif defined(__AVX2__)
    for (std::int32_t j = 0; j < kLanes; j += 8) {
      __m256 planes[4];
      pixmill::avx2_rows::EightBitToPlanes(
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 4 * j)), in.a, in.r, in.g, in.b,
          planes);
      PutPlanes(b, j, planes);
    }
#elif defined(__SSE2__)
    for (std::int32_t j = 0; j < kLanes; j += 4) {
      __m128 planes[4];
      pixmill::sse2_rows::EightBitToPlanes(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 4 * j)), in.a, in.r, in.g, in.b,
          planes);
      PutPlanes(b, j, planes);
    }
#else
    // Whole pixels and shifts by the same count in every lane, so that the loop vectorises.
    using pixmill::pixel::ToUnit;
    const unsigned sa = 8 * in.a, sr = 8 * in.r, sg = 8 * in.g, sb = 8 * in.b;
    for (std::int32_t j = 0; j < kLanes; ++j) {
      std::uint32_t c;
      std::memcpy(&c, row + 4 * j, 4);
      const pixmill::pixel::Working w = pixmill::pixel::ToWorking(
          ToUnit(static_cast<std::uint8_t>(c >> sr)), ToUnit(static_cast<std::uint8_t>(c >> sg)),
          ToUnit(static_cast<std::uint8_t>(c >> sb)));
      b.v[j] = w.v;
      b.u[j] = w.u;
      b.y[j] = w.y;
      b.a[j] = ToUnit(static_cast<std::uint8_t>(c >> sa));
    }
#endif
  }

  KELVANE_ALWAYS_INLINE void StoreWhole(unsigned char* to, const float* v, const float* u,
                                        const float* y, const float* a) const {
#if defined(__AVX512F__)
    for (std::int32_t j = 0; j < kLanes; j += 16) {
      _mm512_storeu_si512(
          to + 4 * j, pixmill::avx512_rows::PlanesToEightBit(
                          _mm512_loadu_ps(v + j), _mm512_loadu_ps(u + j), _mm512_loadu_ps(y + j),
                          _mm512_loadu_ps(a + j), out.a, out.r, out.g, out.b));
    }
#elif defined(__AVX2__)
    for (std::int32_t j = 0; j < kLanes; j += 8) {
      const __m256 planes[4] = {_mm256_loadu_ps(v + j), _mm256_loadu_ps(u + j),
                                _mm256_loadu_ps(y + j), _mm256_loadu_ps(a + j)};
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 4 * j),
                          pixmill::avx2_rows::PlanesToEightBit(planes, out.a, out.r, out.g, out.b));
    }
#elif defined(__SSE2__)
    // By hand: the compiler's vectorisation of the loop below packs the channels to bytes and
    // unpacks them again to shift them into place.
    for (std::int32_t j = 0; j < kLanes; j += 4) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * j),
                       pixmill::sse2_rows::PlanesToEightBit(
                           _mm_loadu_ps(v + j), _mm_loadu_ps(u + j), _mm_loadu_ps(y + j),
                           _mm_loadu_ps(a + j), out.a, out.r, out.g, out.b));
    }
#else
    using pixmill::pixel::FromUnit;
    const unsigned sa = 8 * out.a, sr = 8 * out.r, sg = 8 * out.g, sb = 8 * out.b;
    for (std::int32_t j = 0; j < kLanes; ++j) {
      const pixmill::pixel::Rgb rgb = pixmill::pixel::FromWorking(v[j], u[j], y[j]);
      const std::uint32_t c = static_cast<std::uint32_t>(FromUnit<std::uint8_t>(rgb.r)) << sr |
                              static_cast<std::uint32_t>(FromUnit<std::uint8_t>(rgb.g)) << sg |
                              static_cast<std::uint32_t>(FromUnit<std::uint8_t>(rgb.b)) << sb |
                              static_cast<std::uint32_t>(FromUnit<std::uint8_t>(a[j])) << sa;
      std::memcpy(to + 4 * j, &c, 4);
    }
#endif
  }
};

}  // namespace
}  // namespace kelvane::KELVANE_PATH_NS
