/*
 * Lays out images as a labelled grid and stacks finished sheets into one picture. All drawing is
 * done on 8-bit RGBA ImageBufs: inputs of other depths are converted on the way in, and the result
 * is copied back into an RgbaImage at the end. Each grid cell is a label strip with the scaled
 * image below it, and a margin to its right and underneath. Dividers are drawn after the tile is
 * pasted, so the source image is never changed.
 */
#include "tools/contact_sheet.h"

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/host_layout.h"

namespace kelvane::cli {
namespace {

constexpr int kMargin = 16;
constexpr int kLabelHeight = 28;
constexpr int kFontSize = 20;
constexpr float kBackground[4] = {0.12f, 0.12f, 0.12f, 1.0f};
constexpr float kTextColour[4] = {0.92f, 0.92f, 0.92f, 1.0f};
constexpr float kDividerColour[4] = {1.0f, 0.85f, 0.1f, 1.0f};
constexpr int kDividerWidth = 2;

// The plain memcpy relies on both sides having the same layout: four 8-bit channels per pixel and
// rows without padding.
OIIO::ImageBuf ToImageBuf(const RgbaImage& image) {
  const RgbaImage eight = ConvertDepth(image, SampleDepth::k8);
  OIIO::ImageBuf buf(OIIO::ImageSpec(eight.width, eight.height, 4, OIIO::TypeDesc::UINT8));
  std::memcpy(buf.localpixels(), eight.samples.data(), eight.samples.size());
  return buf;
}

// Returns at the first font that works. If both fail, reading the error clears it from the sheet,
// so it does not linger after a label that is allowed to be missing.
void DrawLabel(OIIO::ImageBuf& sheet, int x, int y, const std::string& text) {
  // Fonts are optional: without one the sheet is still useful.
  for (const char* font : {"DejaVuSans", ""})
    if (OIIO::ImageBufAlgo::render_text(sheet, x, y, text, kFontSize, font, kTextColour)) return;
  (void)sheet.geterror();
}

RgbaImage FromImageBuf(const OIIO::ImageBuf& buf) {
  RgbaImage out(buf.spec().width, buf.spec().height, SampleDepth::k8);
  buf.get_pixels(OIIO::ROI(0, out.width, 0, out.height, 0, 1, 0, 4), OIIO::TypeDesc::UINT8,
                 out.samples.data());
  return out;
}

}  // namespace

RgbaImage MakeContactSheet(const std::vector<LabelledImage>& images, int columns, int tileWidth) {
  int tileHeight = 0;
  // The tallest scaled image sets the height of all rows. A 1920x1080 image at a tile width of 480
  // gives 1080 * 480 / 1920 = 270.
  for (const LabelledImage& item : images)
    tileHeight =
        std::max(tileHeight, item.image->height * tileWidth / std::max(1, item.image->width));
  // Rounds up, so 7 images in 3 columns need (7 + 2) / 3 = 3 rows. `columns` must be above zero.
  const int rows = (static_cast<int>(images.size()) + columns - 1) / columns;
  const int cellWidth = tileWidth + kMargin;
  const int cellHeight = tileHeight + kLabelHeight + kMargin;
  // The extra margin is the left and top edge. Three columns of 480 give 16 + 3 * 496 = 1504
  // pixels across; two rows of 270 give 16 + 2 * 314 = 644 down.
  OIIO::ImageBuf sheet(OIIO::ImageSpec(kMargin + columns * cellWidth, kMargin + rows * cellHeight,
                                       4, OIIO::TypeDesc::UINT8));
  OIIO::ImageBufAlgo::fill(sheet, kBackground);
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int x = kMargin + static_cast<int>(i % columns) * cellWidth;
    const int y = kMargin + static_cast<int>(i / columns) * cellHeight;
    const RgbaImage& image = *images[i].image;
    // The same formula as for tileHeight, so no tile can run into the row below.
    const int height = image.height * tileWidth / std::max(1, image.width);
    OIIO::ImageBuf tile = OIIO::ImageBufAlgo::resize(
        ToImageBuf(image), "", 0.0f, OIIO::ROI(0, tileWidth, 0, height, 0, 1, 0, 4));
    OIIO::ImageBufAlgo::paste(sheet, x, y + kLabelHeight, 0, 0, tile);
    // The line is centred on the split: fraction 0.5 of a 480-wide tile gives 240 - 1, so it
    // covers columns 239 and 240 of the tile, the ROI's end being exclusive.
    if (const auto& divider = images[i].divider; divider && divider->vertical) {
      const int at =
          x + static_cast<int>(std::lround(divider->fraction * tileWidth)) - kDividerWidth / 2;
      OIIO::ImageBufAlgo::fill(sheet, kDividerColour,
                               OIIO::ROI(at, at + kDividerWidth, y + kLabelHeight,
                                         y + kLabelHeight + height, 0, 1, 0, 4));
    } else if (divider) {
      const int at = y + kLabelHeight + static_cast<int>(std::lround(divider->fraction * height)) -
                     kDividerWidth / 2;
      OIIO::ImageBufAlgo::fill(sheet, kDividerColour,
                               OIIO::ROI(x, x + tileWidth, at, at + kDividerWidth, 0, 1, 0, 4));
    }
    // The text's baseline lies 8 pixels above the image, which leaves room for the parts of
    // letters that hang below it.
    DrawLabel(sheet, x, y + kLabelHeight - 8, images[i].label);
  }
  return FromImageBuf(sheet);
}

// As wide as the widest sheet and as high as all together, with no gap added between them. An
// empty list gives a single background pixel.
RgbaImage StackSheets(const std::vector<const RgbaImage*>& sheets) {
  int width = 0;
  int height = 0;
  for (const RgbaImage* sheet : sheets) {
    width = std::max(width, sheet->width);
    height += sheet->height;
  }
  OIIO::ImageBuf stack(
      OIIO::ImageSpec(std::max(1, width), std::max(1, height), 4, OIIO::TypeDesc::UINT8));
  OIIO::ImageBufAlgo::fill(stack, kBackground);
  int y = 0;
  for (const RgbaImage* sheet : sheets) {
    OIIO::ImageBufAlgo::paste(stack, 0, y, 0, 0, ToImageBuf(*sheet));
    y += sheet->height;
  }
  return FromImageBuf(stack);
}

}  // namespace kelvane::cli
