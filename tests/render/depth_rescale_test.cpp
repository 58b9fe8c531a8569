/*
 * Checks the 16-bit conversion between the host's range of 0 to 32768 and the renderer's range of
 * 0 to 65535, for single values, for a round trip and in place on part of an image.
 */
#include "render/depth_rescale.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvane {
namespace {

TEST(Rescale16, HostValuesEnterTheRendererRange) {
  struct Case {
    std::uint16_t host, renderer;
  };
  // The nonzero values up to 32768 follow 2v - 1, so 16384 gives 32767, while 0 has to stay 0.
  const Case cases[] = {{32768, 65535}, {16384, 32767}, {0, 0}, {1, 1},
                        {2, 3},         {65535, 65535}};  // above the host's range: saturates
  for (const Case& c : cases) EXPECT_EQ(HostToRenderer16(c.host), c.renderer) << c.host;
}

TEST(Rescale16, RendererValuesLeaveInTheHostRange) {
  struct Case {
    std::uint16_t renderer, host;
  };
  const Case cases[] = {{65535, 32768}, {0, 0}, {32767, 16383}, {1, 0}, {2, 1}};
  for (const Case& c : cases) EXPECT_EQ(RendererToHost16(c.renderer), c.host) << c.renderer;
}

TEST(Rescale16, RoundTripOfEveryHostValueLosesAtMostOne) {
  for (std::uint32_t v = 0; v <= 32768; ++v) {
    // The value 1 stays 1 on the way in and comes back as 0, which is the permitted loss; no value
    // may come back larger.
    const int back = RendererToHost16(HostToRenderer16(static_cast<std::uint16_t>(v)));
    EXPECT_LE(static_cast<int>(v) - back, 1) << v;
    EXPECT_GE(static_cast<int>(v) - back, 0) << v;
  }
}

TEST(Rescale16, TouchesOnlyTheGivenArea) {
  // 3 x 2 pixels inside rows of 5 pixels, with a negative stride starting at the last row.
  const std::int32_t rowPixels = 5;
  std::vector<std::uint16_t> image(rowPixels * 4 * 3, 32768);
  const std::int32_t rowBytes = -rowPixels * 4 * 2;
  RescaleHostToRenderer16(&image[rowPixels * 4 * 2], rowBytes, 3, 2);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < rowPixels; ++x) {
      // Starting in row 2 with a stride of -40 bytes, two rows cover y = 2 and then y = 1.
      const bool inside = y >= 1 && x < 3;
      for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(image[(y * rowPixels + x) * 4 + ch], inside ? 65535 : 32768) << y << "," << x;
      }
    }
  }
  RescaleRendererToHost16(&image[rowPixels * 4 * 2], rowBytes, 3, 2);
  for (std::uint16_t v : image) EXPECT_EQ(v, 32768);
}

}  // namespace
}  // namespace kelvane
