// The page's pictures made strip by strip from a render's worlds, and the buffers they reuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <tuple>

#include "tools/serve/buffer_pool.h"
#include "tools/serve/preview_image.h"
#include "tools/serve/shown_frame.h"

namespace kelvane::cli::serve {
namespace {

// A w x h 8-bit host frame of bytes that differ from pixel to pixel and channel to channel.
HostPixels Noise(int w, int h) {
  HostPixels frame = HostPixels::Blank(w, h, 8);
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : frame.pixels) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return frame;
}

// Strips of `rows` rows of the frame, taken in the order given, as render threads take them.
void TakeStrips(ShownFrame& shown, const HostPixels& frame, int rows, bool backwards) {
  std::vector<int> starts;
  for (int y0 = 0; y0 < frame.height; y0 += rows) starts.push_back(y0);
  if (backwards) std::reverse(starts.begin(), starts.end());
  for (int y0 : starts) {
    host::HostWorld world(frame.width, std::min(rows, frame.height - y0), 8);
    for (int y = 0; y < world.Height(); ++y)
      std::memcpy(world.Row(y), frame.Row(y0 + y), frame.RowBytes());
    shown.Take(world, y0);
  }
  shown.Finish();
}

TEST(ShownFrame, StripsMakeTheWholePictureAndItsShrinkHoweverTheFrameIsCut) {
  // Strip heights that cut the shrink's blocks, that hold several, one row, the whole frame;
  // factors that leave edge rows and columns, and one larger than the frame (sent whole).
  for (const auto& [w, h, rows, factor] : {std::tuple{37, 29, 5, 2},
                                           {37, 29, 1, 3},
                                           {40, 31, 7, 4},
                                           {16, 16, 16, 2},
                                           {33, 20, 3, 1},
                                           {10, 6, 4, 7},
                                           {64, 45, 27, 2}}) {
    const HostPixels frame = Noise(w, h);
    const std::vector<std::uint8_t> whole = DisplayRgba(frame);
    const std::vector<std::uint8_t> fitted = ShrunkRgba(whole, w, h, factor);
    for (bool backwards : {false, true}) {
      BufferPool pool(4);
      ShownFrame shown(w, h, factor, pool);
      TakeStrips(shown, frame, rows, backwards);
      const std::string what = std::to_string(w) + "x" + std::to_string(h) + " in strips of " +
                               std::to_string(rows) + ", factor " + std::to_string(factor);
      EXPECT_EQ(*shown.Frame(), whole) << what;
      EXPECT_EQ(*shown.Fitted(), fitted) << what;
      const int kept = factor > w || factor > h ? 1 : factor;
      EXPECT_EQ(std::pair(shown.FitWidth(), shown.FitHeight()), std::pair(w / kept, h / kept))
          << what;
    }
  }
}

TEST(ShownFrame, AReusedBufferHoldsOnlyTheNewPicture) {
  BufferPool pool(4);
  const HostPixels first = Noise(24, 18), second = Noise(24, 18);
  {
    ShownFrame shown(24, 18, 2, pool);
    TakeStrips(shown, first, 5, false);
  }
  HostPixels other = second;
  for (std::size_t i = 0; i < other.pixels.size(); ++i) other.pixels[i] ^= std::uint8_t(i * 7);
  ShownFrame shown(24, 18, 2, pool);
  TakeStrips(shown, other, 4, true);
  EXPECT_EQ(*shown.Frame(), DisplayRgba(other));
  EXPECT_EQ(*shown.Fitted(), ShrunkRgba(DisplayRgba(other), 24, 18, 2));
}

TEST(BufferPool, ABufferComesBackOnlyWhenNobodyHoldsIt) {
  BufferPool pool(2);
  auto a = pool.Take(1000);
  const auto* aBytes = a->data();
  auto b = pool.Take(1000);
  EXPECT_NE(b->data(), aBytes);  // a is held: never handed out twice
  auto held = a;
  a.reset();
  auto c = pool.Take(1000);
  EXPECT_NE(c->data(), aBytes);  // still held through its copy
  held.reset();
  auto d = pool.Take(800);
  EXPECT_EQ(d->data(), aBytes);  // back, without growing
  EXPECT_EQ(d->size(), 800u);
}

TEST(BufferPool, KeepsNoMoreThanItsCountAndItsBuffersMayOutliveIt) {
  std::shared_ptr<std::vector<std::uint8_t>> survivor;
  {
    BufferPool pool(1);
    auto a = pool.Take(64), b = pool.Take(64);
    const auto* aBytes = a->data();
    a.reset();
    b.reset();  // the pool keeps one: a's
    EXPECT_EQ(pool.Take(64)->data(), aBytes);
    survivor = pool.Take(32);
  }
  survivor->assign(32, 7);  // the pool is gone; the buffer is freed by its last holder
  survivor.reset();
}

TEST(BufferPool, BuffersGoBackFromOtherThreads) {
  BufferPool pool(3);
  std::vector<std::thread> holders;
  for (int t = 0; t < 8; ++t)
    holders.emplace_back([&pool, t] {
      for (int i = 0; i < 200; ++i) {
        auto buffer = pool.Take(std::size_t(100 + t * 10 + i % 5));
        std::fill(buffer->begin(), buffer->end(), std::uint8_t(t));
        for (std::uint8_t byte : *buffer)
          ASSERT_EQ(byte, std::uint8_t(t));  // nobody else writes it
      }
    });
  for (std::thread& holder : holders) holder.join();
}

}  // namespace
}  // namespace kelvane::cli::serve
