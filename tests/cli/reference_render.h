// The same renders the tool makes, made directly through the host simulator's API, and the
// helpers the end-to-end tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "host/effect_clock.h"
#include "host/host_simulator.h"
#include "host/render_api.h"
#include "tools/image_buffer.h"
#include "tools/image_files.h"
#include "tools/test_chart.h"

namespace kelvane::cli::testing {

// Every end-to-end render pins the effect's clock to this, so the dither repeats.
constexpr long long kPinnedClock = 1234567;
constexpr const char* kPinnedClockArg = "1234567";
constexpr unsigned kTimeScale = 24;  // the tool's frames per second of host time

// A small chart: every band of the full one, quick to render.
inline RgbaImage SmallChart() { return MakeTestChart(192, 120); }

// The 8-bit chart in the host's A, R, G, B order, built here without the tool's conversions.
inline host::FrameImage HostImage8(const RgbaImage& rgba) {
  host::FrameImage image = host::FrameImage::Blank(rgba.width, rgba.height, 8);
  const std::uint8_t* src = rgba.As<std::uint8_t>();
  for (std::size_t p = 0; p < static_cast<std::size_t>(rgba.width) * rgba.height; ++p) {
    image.pixels[4 * p + 0] = src[4 * p + 3];
    image.pixels[4 * p + 1] = src[4 * p + 0];
    image.pixels[4 * p + 2] = src[4 * p + 1];
    image.pixels[4 * p + 3] = src[4 * p + 2];
  }
  return image;
}

// An 8-bit file's pixels in the host's order, for comparing with a reference render.
inline host::FrameImage HostImageOfFile(const std::string& path) {
  const RgbaImage file = ReadImageFile(path);
  EXPECT_EQ(file.depth, SampleDepth::k8) << path;
  return HostImage8(file);
}

// Renders `input` at `frame` with the parameter values `set` puts into a fresh simulator.
inline host::FrameImage ReferenceRender(const host::FrameImage& input, int frame,
                                        const std::function<void(host::ParamStore&)>& set) {
  host::HostSimulator simulator;
  simulator.Start();
  set(simulator.Params());
  host::RenderServices services(simulator);
  host::ScopedEffectClock clock(*simulator.Library(), kPinnedClock);
  host::RenderOptions options;
  options.time = frame;
  options.timeScale = kTimeScale;
  host::RenderOutcome outcome = services.Render(input, options);
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  return outcome.output;
}

// Number of bytes in which two images differ (-1 when their shapes differ).
inline long DifferingBytes(const host::FrameImage& a, const host::FrameImage& b) {
  if (a.width != b.width || a.height != b.height || a.depth != b.depth) return -1;
  long count = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) count += a.pixels[i] != b.pixels[i];
  return count;
}

}  // namespace kelvane::cli::testing
