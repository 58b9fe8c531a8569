// An image as the tool holds it between files and the host: red, green, blue, alpha
// interleaved, at 8 bits (0..255), 16 bits (0..65535) or 32-bit float.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvane::cli {

enum class SampleDepth { k8 = 8, k16 = 16, k32 = 32 };

constexpr std::size_t BytesPerSample(SampleDepth depth) {
  return depth == SampleDepth::k8 ? 1 : depth == SampleDepth::k16 ? 2 : 4;
}

struct RgbaImage {
  int width = 0;
  int height = 0;
  SampleDepth depth = SampleDepth::k8;
  std::vector<std::byte> samples;  // width * height * 4 samples of the depth

  RgbaImage() = default;
  RgbaImage(int w, int h, SampleDepth d)
      : width(w),
        height(h),
        depth(d),
        samples(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 * BytesPerSample(d)) {
  }

  std::size_t SampleCount() const { return static_cast<std::size_t>(width) * height * 4; }
  template <typename T>
  T* As() {
    return reinterpret_cast<T*>(samples.data());
  }
  template <typename T>
  const T* As() const {
    return reinterpret_cast<const T*>(samples.data());
  }
};

// Sample i as a fraction of full scale (float samples as they are).
inline float SampleFraction(const RgbaImage& image, std::size_t i) {
  switch (image.depth) {
    case SampleDepth::k8: return image.As<std::uint8_t>()[i] / 255.0f;
    case SampleDepth::k16: return image.As<std::uint16_t>()[i] / 65535.0f;
    case SampleDepth::k32: return image.As<float>()[i];
  }
  return 0.0f;
}

}  // namespace kelvane::cli
