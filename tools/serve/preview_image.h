// Pixel work around the panel's preview: the smaller proxy a drag renders, the 8-bit RGBA
// the page draws, and the colour under a picker's area.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/host_layout.h"
#include "tools/image_buffer.h"
#include "tools/param_catalog.h"

namespace kelvane::cli::serve {

// The proxy's long side is at most this many pixels.
constexpr int kProxyLongSide = 960;

// Whole-number shrink factor for the proxy of a width x height picture (1: no shrink).
int ProxyFactor(int width, int height);

// Each output pixel is the mean of a factor x factor block; the edge rows and columns that
// do not fill a block are dropped.
RgbaImage Downscaled(const RgbaImage& image, int factor);

// The largest whole-number shrink of a width x height picture that still covers a view box of
// fitWidth x fitHeight pixels (the picture shown fitted into the box is no sharper whole).
int FitFactor(int width, int height, int fitWidth, int fitHeight);

// R, G, B, A bytes shrunk as Downscaled shrinks: each output pixel the rounded mean of a
// factor x factor block, edge rows and columns that do not fill a block dropped.
std::vector<std::uint8_t> ShrunkRgba(const std::vector<std::uint8_t>& rgba, int width, int height,
                                     int factor);
// Rows y0..y1 - 1 of that shrink of width-pixel rows at `rgba`, into `out` (the shrunk
// picture's first row; its rows width / factor pixels). factor >= 1.
void ShrinkRgbaRows(const std::uint8_t* rgba, int width, int factor, int y0, int y1,
                    std::uint8_t* out);

// Rows of R, G, B, A bytes, as a browser's image data holds them.
std::vector<std::uint8_t> DisplayRgba(const HostPixels& pixels);
std::vector<std::uint8_t> DisplayRgba(const RgbaImage& image);

struct PixelArea {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // inclusive corners, in image pixels
};

// The mean colour of the area in 8-bit channels (rounded). The area must lie in the image.
Rgb MeanColour(const RgbaImage& image, const PixelArea& area);

}  // namespace kelvane::cli::serve
