/*
 * Converts a whole RGBA image to the host's ARGB pixels and back. On the way in, ConvertDepth
 * first brings the samples to the requested depth, then Reorder moves the channels and rescales
 * 16-bit samples in the same pass. On the way back the depth stays what the host pixels have, and
 * the same Reorder runs in the other direction.
 */
#include "tools/host_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "host_interface/host_records.h"

namespace kelvane::cli {
namespace {

template <typename T>
T Quantize(float fraction, float max) {
  if (!(fraction > 0.0f)) return 0;  // also NaN
  // Stops values above 1 before the cast. Below 1 the product is rounded half away from zero: 0.5
  // with a max of 255 is 127.5 and gives 128.
  if (fraction >= 1.0f) return static_cast<T>(max);
  return static_cast<T>(std::lround(fraction * max));
}

// Integer depths clamp and round, while float keeps the fraction as it is. The 16-bit range here
// is the file's 0..65535; the host's smaller range comes in later, in Reorder.
void StoreFraction(RgbaImage& image, std::size_t i, float fraction) {
  switch (image.depth) {
    case SampleDepth::k8:
      image.As<std::uint8_t>()[i] = Quantize<std::uint8_t>(fraction, 255.0f);
      break;
    case SampleDepth::k16:
      image.As<std::uint16_t>()[i] = Quantize<std::uint16_t>(fraction, 65535.0f);
      break;
    case SampleDepth::k32: image.As<float>()[i] = fraction; break;
  }
}

// RGBA sample c of a pixel sits at ARGB position (c + 1) % 4.
constexpr std::size_t HostChannel(std::size_t rgbaChannel) { return (rgbaChannel + 1) % 4; }

}  // namespace

RgbaImage ConvertDepth(const RgbaImage& image, SampleDepth depth) {
  // The same depth returns an exact copy, with no trip through fractions.
  if (image.depth == depth) return image;
  RgbaImage out(image.width, image.height, depth);
  for (std::size_t i = 0; i < image.SampleCount(); ++i)
    StoreFraction(out, i, SampleFraction(image, i));
  return out;
}

namespace {

// One pass per depth, with the channel move and the 16-bit rescale inlined.
template <typename T, typename Convert>
void Reorder(const T* from, T* to, std::size_t samples, bool toHost, Convert convert) {
  // Treats the image as one flat run of pixels, so `samples` must be a multiple of 4 and rows must
  // follow each other without gaps. Red moves from 0 to 1 and alpha from 3 to 0. The buffers must
  // not overlap, as writing red to 1 would destroy a green not yet read.
  for (std::size_t p = 0; p < samples; p += 4) {
    for (std::size_t c = 0; c < 4; ++c) {
      const std::size_t host = p + HostChannel(c);
      if (toHost)
        to[host] = convert(from[p + c]);
      else
        to[p + c] = convert(from[host]);
    }
  }
}

}  // namespace

HostPixels ToHostLayout(const RgbaImage& source, SampleDepth depth) {
  // Depth comes first, because FileToHost16 below expects samples in the file's 16-bit range.
  const RgbaImage image = ConvertDepth(source, depth);
  HostPixels host = HostPixels::Blank(image.width, image.height, static_cast<int>(depth));
  const std::size_t count = image.SampleCount();
  switch (depth) {
    case SampleDepth::k8:
      Reorder(image.As<std::uint8_t>(), host.pixels.data(), count, true,
              [](std::uint8_t v) { return v; });
      break;
    case SampleDepth::k16:
      Reorder(image.As<std::uint16_t>(), reinterpret_cast<std::uint16_t*>(host.pixels.data()),
              count, true, FileToHost16);
      break;
    case SampleDepth::k32:
      Reorder(image.As<float>(), reinterpret_cast<float*>(host.pixels.data()), count, true,
              [](float v) { return v; });
      break;
  }
  return host;
}

RgbaImage FromHostLayout(const HostPixels& host) {
  // The stored number has to be the value of a SampleDepth enumerator, as ToHostLayout writes it;
  // with another value no case below would copy any pixels.
  const auto depth = static_cast<SampleDepth>(host.depth);
  RgbaImage image(host.width, host.height, depth);
  const std::size_t count = image.SampleCount();
  switch (depth) {
    case SampleDepth::k8:
      Reorder(host.pixels.data(), image.As<std::uint8_t>(), count, false,
              [](std::uint8_t v) { return v; });
      break;
    case SampleDepth::k16:
      // HostToFile16 reverses the rescale made on the way in, so the result is in the file's
      // 16-bit range again.
      Reorder(reinterpret_cast<const std::uint16_t*>(host.pixels.data()), image.As<std::uint16_t>(),
              count, false, HostToFile16);
      break;
    case SampleDepth::k32:
      Reorder(reinterpret_cast<const float*>(host.pixels.data()), image.As<float>(), count, false,
              [](float v) { return v; });
      break;
  }
  return image;
}

}  // namespace kelvane::cli
