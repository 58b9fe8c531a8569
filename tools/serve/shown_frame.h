// The page's picture made from a render's strips as each one finishes, on the render's own
// threads: the whole frame as R, G, B, A bytes (what the scopes draw from) and, when the view
// box shows less, its shrink by a whole factor, byte for byte what ShrunkRgba makes of it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/worlds.h"
#include "tools/serve/buffer_pool.h"

namespace kelvane::cli::serve {

class ShownFrame {
 public:
  // For 8-bit host worlds (A, R, G, B) of a width x height frame, shrunk by `factor` as
  // ShrunkRgba shrinks (a factor of 1, or one larger than a side, sends the frame whole).
  ShownFrame(int width, int height, int factor, BufferPool& buffers);

  // A strip's output world, whose first row is the frame's row y0. Strips of other rows may be
  // taken on other threads at the same time.
  void Take(const host::HostWorld& world, int y0);
  // Once every strip is taken: the shrunk rows whose blocks lay across two strips.
  void Finish();

  int Width() const { return width_; }
  int Height() const { return height_; }
  int FitWidth() const { return fitWidth_; }
  int FitHeight() const { return fitHeight_; }
  std::shared_ptr<const std::vector<std::uint8_t>> Frame() const { return frame_; }
  std::shared_ptr<const std::vector<std::uint8_t>> Fitted() const { return fitted_; }

 private:
  int width_, height_, factor_, fitWidth_, fitHeight_;
  std::shared_ptr<std::vector<std::uint8_t>> frame_;
  std::shared_ptr<std::vector<std::uint8_t>> fitted_;  // frame_ itself when not shrunk
  std::vector<char> shrunkRows_;                       // rows of fitted_ made already
};

}  // namespace kelvane::cli::serve
