// Whole-frame renders through the host simulator and the effect library: a started
// simulator with its render services.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "host/effect_clock.h"
#include "host/render_api.h"
#include "params/param_ids.h"
#include "tests/e2e/render_frames.h"

namespace kelvane::testing {

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { simulator_.Start(); }

  host::ParamStore& Params() { return simulator_.Params(); }
  host::CallbackFaults& Faults() { return simulator_.Faults(); }

  host::RenderOutcome Render(const host::FrameImage& input, host::RenderOptions options = {}) {
    return services_.Render(input, options);
  }

  // No suite is left acquired and no temporary world is left undisposed.
  void ExpectNothingLeft() {
    EXPECT_EQ(services_.Suites().Outstanding(), 0);
    EXPECT_EQ(services_.Worlds().Live(), 0);
  }

  host::HostSimulator simulator_;
  host::RenderServices services_{simulator_};
};

// Pixels of `a` and `b` that differ inside the rectangle, as "x,y" of the first few.
inline std::string DifferencesIn(const host::FrameImage& a, const host::FrameImage& b, HostRect r) {
  std::string found;
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      const std::size_t bytes = host::BytesPerPixel(a.depth);
      if (std::memcmp(a.Row(y) + x * bytes, b.Row(y) + x * bytes, bytes) != 0 && count++ < 5) {
        found += std::to_string(x) + "," + std::to_string(y) + " ";
      }
    }
  }
  return count == 0 ? "" : std::to_string(count) + " differ: " + found;
}

}  // namespace kelvane::testing
