/*
 * Shrinks pictures by whole-number factors, turns them into the 8-bit R, G, B, A bytes the page
 * shows, and averages an area's colour. The factor is chosen first, by ProxyFactor or FitFactor,
 * and then handed to a shrinking function. These average square blocks of factor by factor pixels
 * and drop the columns and rows at the right and bottom that do not fill a block. The functions
 * keep no state between calls.
 */
#include "tools/serve/preview_image.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

namespace kelvane::cli::serve {
namespace {

// Sums one output row at a time, reading the input in memory order. `out` must already measure the
// input's sides divided by the factor.
template <typename T>
void AverageBlocks(const RgbaImage& in, RgbaImage& out, int factor) {
  const T* src = in.As<T>();
  T* dst = out.As<T>();
  const double count = double(factor) * factor;
  std::vector<double> sums(std::size_t(out.width) * 4);
  for (int y = 0; y < out.height; ++y) {
    std::fill(sums.begin(), sums.end(), 0.0);
    for (int dy = 0; dy < factor; ++dy) {
      const T* row = src + std::size_t(y * factor + dy) * in.width * 4;
      for (int x = 0; x < out.width; ++x)
        for (int dx = 0; dx < factor; ++dx)
          for (int c = 0; c < 4; ++c)
            sums[std::size_t(x) * 4 + c] += double(row[std::size_t(x * factor + dx) * 4 + c]);
    }
    T* outRow = dst + std::size_t(y) * out.width * 4;
    for (std::size_t i = 0; i < sums.size(); ++i) {
      const double mean = sums[i] / count;
      // Float samples keep their exact mean, including values outside 0 to 1; integer samples are
      // rounded to the nearest code value.
      if constexpr (std::is_floating_point_v<T>)
        outRow[i] = static_cast<T>(mean);
      else
        outRow[i] = static_cast<T>(std::lround(mean));
    }
  }
}

// Full scale of a sample depth, as files hold it.
double FullScale(SampleDepth depth) {
  return depth == SampleDepth::k8 ? 255.0 : depth == SampleDepth::k16 ? 65535.0 : 1.0;
}

// `i` counts samples, not pixels, and the value comes back on the depth's own scale.
double SampleAt(const RgbaImage& image, std::size_t i) {
  switch (image.depth) {
    case SampleDepth::k8: return image.As<std::uint8_t>()[i];
    case SampleDepth::k16: return image.As<std::uint16_t>()[i];
    case SampleDepth::k32: return image.As<float>()[i];
  }
  return 0;
}

}  // namespace

int ProxyFactor(int width, int height) {
  const int longSide = std::max(width, height);
  // Rounds up, so the proxy's long side never exceeds kProxyLongSide: one pixel over it already
  // gives factor 2.
  return std::max(1, (longSide + kProxyLongSide - 1) / kProxyLongSide);
}

int FitFactor(int width, int height, int fitWidth, int fitHeight) {
  if (fitWidth <= 0 || fitHeight <= 0) return 1;
  // Rounds down, so the picture is not shrunk below what the box can show. 3840x2160 in a
  // 1500x1000 box gives 2, and the 1920x1080 result still covers it.
  return std::max({1, width / fitWidth, height / fitHeight});
}

// y0 and y1 are output rows, y1 excluded, while both pointers mark the start of whole pictures.
// Calls with separate row ranges can therefore run at once on the same buffers.
void ShrinkRgbaRows(const std::uint8_t* rgba, int width, int factor, int y0, int y1,
                    std::uint8_t* out) {
  const int outWidth = width / factor;
  if (factor == 2) {  // the common case, two rows at a time in a form the compiler vectorises
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* top = rgba + std::size_t(2 * y) * width * 4;
      const std::uint8_t* bottom = top + std::size_t(width) * 4;
      std::uint8_t* outRow = out + std::size_t(y) * outWidth * 4;
      for (std::size_t i = 0; i < std::size_t(outWidth) * 4; ++i) {
        // Maps an output byte to the same channel of the left pixel in its block. Byte 5, the
        // green of pixel 1, reads byte 9, the green of pixel 2; at + 4 is pixel 3.
        const std::size_t at = (i & ~std::size_t{3}) * 2 + (i & 3);
        const unsigned sum = unsigned{top[at]} + top[at + 4] + bottom[at] + bottom[at + 4];
        outRow[i] = static_cast<std::uint8_t>((sum + 2) >> 2);  // rounded half up
      }
    }
    return;
  }
  // The rounding below needs 511 times this count to fit 32 bits, which holds up to factor 2899.
  const std::uint32_t count = static_cast<std::uint32_t>(factor) * factor;
  std::vector<std::uint32_t> sums(std::size_t(outWidth) * 4);
  for (int y = y0; y < y1; ++y) {
    std::fill(sums.begin(), sums.end(), 0u);
    for (int dy = 0; dy < factor; ++dy) {
      const std::uint8_t* row = rgba + std::size_t(y * factor + dy) * width * 4;
      for (int x = 0; x < outWidth; ++x) {
        const std::uint8_t* block = row + std::size_t(x) * factor * 4;
        for (int dx = 0; dx < factor; ++dx)
          for (int c = 0; c < 4; ++c) sums[std::size_t(x) * 4 + c] += block[dx * 4 + c];
      }
    }
    std::uint8_t* outRow = out + std::size_t(y) * outWidth * 4;
    // The mean rounded half up, as std::lround rounds these non-negative means.
    for (std::size_t i = 0; i < sums.size(); ++i)
      outRow[i] = static_cast<std::uint8_t>((2 * sums[i] + count) / (2 * count));
  }
}

std::vector<std::uint8_t> ShrunkRgba(const std::vector<std::uint8_t>& rgba, int width, int height,
                                     int factor) {
  // A side shorter than one block would shrink to nothing, so the picture is returned whole.
  // FittedPreview tests the same before dividing its sizes, which keeps bytes and dimensions in
  // step.
  if (factor <= 1 || width < factor || height < factor) return rgba;
  const int outWidth = width / factor;
  const int outHeight = height / factor;
  std::vector<std::uint8_t> out(std::size_t(outWidth) * outHeight * 4);
  auto shrinkRows = [&](int y0, int y1) {
    ShrinkRgbaRows(rgba.data(), width, factor, y0, y1, out.data());
  };
  // A full-size frame is several megabytes: the page waits on it, so every core helps.
  constexpr int kRowsPerTask = 32;
  // Threads claim batches of rows from this counter. No two get the same batch, so they write to
  // `out` without a lock.
  std::atomic<int> next{0};
  auto work = [&] {
    for (int y = next.fetch_add(kRowsPerTask); y < outHeight; y = next.fetch_add(kRowsPerTask))
      shrinkRows(y, std::min(y + kRowsPerTask, outHeight));
  };
  // One less because the calling thread works too: 540 rows on 8 cores give min(16, 8) - 1 = 7.
  // Under 32 rows, or with an unknown core count of 0, the result is -1 and no helper starts.
  const int helpersWanted =
      std::min(outHeight / kRowsPerTask, static_cast<int>(std::thread::hardware_concurrency())) - 1;
  std::vector<std::thread> helpers;
  for (int t = 0; t < helpersWanted; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer helpers share the rows
    }
  }
  work();
  // The helpers use this function's locals by reference, so they must end before it returns.
  for (std::thread& helper : helpers) helper.join();
  return out;
}

RgbaImage Downscaled(const RgbaImage& image, int factor) {
  if (factor <= 1 || image.width < factor || image.height < factor) return image;
  RgbaImage out(image.width / factor, image.height / factor, image.depth);
  switch (image.depth) {
    case SampleDepth::k8: AverageBlocks<std::uint8_t>(image, out, factor); break;
    case SampleDepth::k16: AverageBlocks<std::uint16_t>(image, out, factor); break;
    case SampleDepth::k32: AverageBlocks<float>(image, out, factor); break;
  }
  return out;
}

std::vector<std::uint8_t> DisplayRgba(const RgbaImage& image) {
  // Recurses once at most, since the converted image is 8-bit.
  if (image.depth != SampleDepth::k8) return DisplayRgba(ConvertDepth(image, SampleDepth::k8));
  const auto* bytes = image.As<std::uint8_t>();
  return std::vector<std::uint8_t>(bytes, bytes + image.SampleCount());
}

std::vector<std::uint8_t> DisplayRgba(const HostPixels& pixels) {
  if (pixels.depth != 8) return DisplayRgba(FromHostLayout(pixels));
  // The host's 8-bit layout is A, R, G, B: rotate each pixel by one byte.
  std::vector<std::uint8_t> out(pixels.pixels.size());
  const std::uint8_t* in = pixels.pixels.data();
  // The bytes 255, 10, 20, 30 become 10, 20, 30, 255.
  for (std::size_t i = 0; i + 3 < out.size(); i += 4) {
    out[i] = in[i + 1];
    out[i + 1] = in[i + 2];
    out[i + 2] = in[i + 3];
    out[i + 3] = in[i];
  }
  return out;
}

// The area's corners are inclusive and must lie inside the picture, as nothing is checked here.
// Alpha is left out and does not weight the mean.
Rgb MeanColour(const RgbaImage& image, const PixelArea& area) {
  double sums[3] = {0, 0, 0};
  for (int y = area.y0; y <= area.y1; ++y)
    for (int x = area.x0; x <= area.x1; ++x)
      for (int c = 0; c < 3; ++c)
        sums[c] += SampleAt(image, (std::size_t(y) * image.width + x) * 4 + c);
  const double count = double(area.x1 - area.x0 + 1) * (area.y1 - area.y0 + 1);
  // Brings the mean to 0 to 255: a 16-bit mean of 32768 gives 127.502, so 128. The clamp below
  // catches float means outside 0 to 1.
  const double scale = 255.0 / FullScale(image.depth);
  Rgb rgb{};
  for (int c = 0; c < 3; ++c)
    rgb[c] = static_cast<std::uint8_t>(std::clamp(std::lround(sums[c] / count * scale), 0L, 255L));
  return rgb;
}

}  // namespace kelvane::cli::serve
