/*
 * Turns a render's strips into the page's picture while they arrive. Take reorders a strip's bytes
 * into the frame and shrinks the blocks it holds whole; Finish, called after the last Take, makes
 * the shrunk rows left over.
 */
#include "tools/serve/shown_frame.h"

#include <bit>
#include <cstring>

#include "tools/serve/preview_image.h"

namespace kelvane::cli::serve {

static_assert(std::endian::native == std::endian::little,
              "an A, R, G, B pixel read as one word turns into R, G, B, A by one rotation");

// With factor_ 1 both pointers share one buffer. Otherwise 1920x1080 at factor 2 also takes a
// 960x540 buffer.
ShownFrame::ShownFrame(int width, int height, int factor, BufferPool& buffers)
    : width_(width),
      height_(height),
      factor_(factor <= 1 || width < factor || height < factor ? 1 : factor),
      fitWidth_(width / factor_),
      fitHeight_(height / factor_),
      frame_(buffers.Take(std::size_t(width) * height * 4)),
      fitted_(factor_ == 1 ? frame_ : buffers.Take(std::size_t(fitWidth_) * fitHeight_ * 4)),
      shrunkRows_(factor_ == 1 ? 0 : std::size_t(fitHeight_), 0) {}

void ShownFrame::Take(const host::HostWorld& world, int y0) {
  const int rows = world.Height();
  for (int y = 0; y < rows; ++y) {
    const std::uint8_t* in = world.Row(y);
    std::uint8_t* out = frame_->data() + std::size_t(y0 + y) * width_ * 4;
    for (int x = 0; x < width_; ++x) {
      std::uint32_t pixel;
      std::memcpy(&pixel, in + std::size_t(x) * 4, 4);
      // Bytes A, R, G, B load as 0xBBGGRRAA; rotating gives 0xAABBGGRR, stored as R, G, B, A.
      pixel = std::rotr(pixel, 8);
      std::memcpy(out + std::size_t(x) * 4, &pixel, 4);
    }
  }
  if (factor_ == 1) return;
  // The shrunk rows whose whole block of rows this strip holds.
  const int first = (y0 + factor_ - 1) / factor_;
  // Rows 10 to 19 at factor 4 give first 3 and end 5: source rows 12 to 19.
  const int end = std::min(fitHeight_, (y0 + rows) / factor_);
  if (first >= end) return;
  ShrinkRgbaRows(frame_->data(), width_, factor_, first, end, fitted_->data());
  std::fill(shrunkRows_.begin() + first, shrunkRows_.begin() + end, 1);
}

void ShownFrame::Finish() {
  for (int y = 0; y < int(shrunkRows_.size()); ++y)
    if (!shrunkRows_[std::size_t(y)])
      ShrinkRgbaRows(frame_->data(), width_, factor_, y, y + 1, fitted_->data());
}

}  // namespace kelvane::cli::serve
