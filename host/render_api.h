// Whole-frame renders through the host simulator: an image in the host's layout (8, 16 or
// 32 bits per channel, A R G B; 16-bit channels 0..32768), the parameters as the simulator
// holds them at a time, and either the plain render command or pre-render then checkout
// render. Gives back the output image, the status and the effect's return message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/callback_faults.h"
#include "host/callback_names.h"
#include "host/host_simulator.h"
#include "host/render_call.h"
#include "host/suites.h"
#include "host/worlds.h"
#include "host_interface/host_records.h"

namespace kelvane::host {

// Rows packed one after another, width * BytesPerPixel(depth) bytes each.
struct FrameImage {
  int width = 0;
  int height = 0;
  int depth = 8;
  std::vector<std::uint8_t> pixels;

  static FrameImage Blank(int width, int height, int depth);
  std::size_t RowBytes() const { return std::size_t(width) * BytesPerPixel(depth); }
  std::uint8_t* Row(int y) { return pixels.data() + RowBytes() * std::size_t(y); }
  const std::uint8_t* Row(int y) const { return pixels.data() + RowBytes() * std::size_t(y); }
  // Channel c (0 alpha, 1 red, 2 green, 3 blue) of pixel (x, y), widened to double.
  double Channel(int x, int y, int c) const;
  void SetChannel(int x, int y, int c, double value);
  bool operator==(const FrameImage&) const = default;
};

enum class RenderPath { Render, PreRenderThenCheckout };

struct RenderOptions {
  RenderPath path = RenderPath::Render;
  std::int32_t time = 0;  // parameters are evaluated at time / timeScale seconds
  std::int32_t timeStep = 1;
  std::uint32_t timeScale = 1;
  // Size of the output image; by default the input's (for the checkout render, the area the
  // pre-render answered).
  std::optional<std::pair<int, int>> outputSize;
  // The output's pixels before the render (same size and depth); zeros otherwise.
  const FrameImage* outputStart = nullptr;
  bool removeSuiteServices = false;
  // The host's progress callback asks to stop after this row (0-based) with this code.
  std::optional<std::pair<std::int32_t, HostErrorCode>> stopAfterRow;
  // What the pre-render's layer checkout answers; by default the input's bounds, flag 0.
  std::optional<CheckoutResult> layerAnswer;
};

struct RenderOutcome {
  HostErrorCode status = 0;
  std::string message;          // the return message, empty when none was written
  bool messageShown = false;    // the failure bit of the output flags
  FrameImage output;            // as the command left it; untouched when the pre-render failed
  PreRenderOutput preRender{};  // as the pre-render left it (checkout path only)
  std::vector<std::int32_t> paramCheckouts;  // parameter indices, in order, over every command
  std::vector<std::pair<std::int32_t, std::int32_t>> progress;
  std::vector<RenderCall::LayerCheckout> layerCheckouts;
  int openParamCheckouts = 0;  // checked out and never checked in
  double commandSeconds = 0;   // wall time inside the effect's render commands
};

// A render's pixels moved straight into the host's input world and out of its output world,
// without a frame image of their own on either side.
struct WorldIo {
  int width = 0;
  int height = 0;
  int depth = 8;
  std::function<void(HostWorld&)> fill;        // writes the (zeroed) input world's rows
  std::function<void(const HostWorld&)> take;  // reads the output world once the render ran
};

// The worlds and suites a render needs, attached to one simulator. Renders may run on several
// threads at once.
class RenderServices {
 public:
  explicit RenderServices(HostSimulator& simulator);
  RenderServices(const RenderServices&) = delete;
  RenderServices& operator=(const RenderServices&) = delete;

  // The simulator must have been started (global and parameter set-up).
  RenderOutcome Render(const FrameImage& input, const RenderOptions& options = {});
  // As above; the output goes to `io.take` (when set) instead of RenderOutcome::output.
  RenderOutcome Render(const WorldIo& io, const RenderOptions& options = {});

  HostSimulator& Simulator() { return simulator_; }
  CallbackFaults& Faults() { return simulator_.Faults(); }
  WorldRegistry& Worlds() { return worlds_; }
  SuiteHost& Suites() { return suites_; }

 private:
  HostSimulator& simulator_;
  WorldRegistry worlds_;
  SuiteHost suites_;
};

}  // namespace kelvane::host
