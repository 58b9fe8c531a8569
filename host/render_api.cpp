/*
 * Runs one frame through the effect as a host would: it builds registered input and output worlds,
 * invokes either the plain render command or pre-render followed by checkout render, and copies
 * the pixels back out. The image form of Render wraps its pixels in a fill callback and hands over
 * to the WorldIo form, which does the work. Each command gets its own RenderCall and CallContext,
 * wired together by the prepare lambda, and Collect merges what each one logged into a single
 * RenderOutcome. The input world stays registered until Render returns, so its record holds for
 * both commands.
 */
#include "host/render_api.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

#include "host/host_errors.h"
#include "host/param_array.h"
#include "params/param_ids.h"

namespace kelvane::host {
namespace {

// A host world holding a frame's pixels, known to the registry while it lives.
class RegisteredWorld {
 public:
  // world_ is built before this body runs, so its record exists when it is registered. The
  // destructor body in turn runs before world_ is destroyed, so the registry entry goes before the
  // pixels do.
  RegisteredWorld(WorldRegistry& registry, int width, int height, int depth)
      : registry_(registry), world_(width, height, depth) {
    registry_.Register(*world_.Record(), depth);
  }
  ~RegisteredWorld() { registry_.Unregister(*world_.Record()); }
  RegisteredWorld(const RegisteredWorld&) = delete;
  RegisteredWorld& operator=(const RegisteredWorld&) = delete;

  HostWorld& World() { return world_; }

  // The buffer size is checked along with the dimensions, since memcpy would read past a short
  // one. Both sides are asked for their row pointers, so the world's stride need not equal the
  // image's packed one.
  void Fill(const FrameImage& image) {
    if (image.width != world_.Width() || image.height != world_.Height() ||
        image.depth != world_.Depth() || image.pixels.size() != image.RowBytes() * image.height) {
      throw std::invalid_argument("frame image does not match the world it fills");
    }
    if (image.RowBytes() == 0) return;  // a 0xN frame has no row to copy (nor a buffer)
    for (int y = 0; y < image.height; ++y) {
      std::memcpy(world_.Row(y), image.Row(y), image.RowBytes());
    }
  }

  FrameImage Read() const {
    FrameImage image = FrameImage::Blank(world_.Width(), world_.Height(), world_.Depth());
    // A zero-width image has an empty vector whose data() may be null, and memcpy must not be
    // given null even for zero bytes.
    if (image.RowBytes() == 0) return image;
    for (int y = 0; y < image.height; ++y) {
      std::memcpy(image.Row(y), world_.Row(y), image.RowBytes());
    }
    return image;
  }

 private:
  WorldRegistry& registry_;
  HostWorld world_;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Appends and sums instead of assigning, because the checkout path comes here once after each
// command and the outcome covers both. The message is replaced only when the command wrote one, so
// a pre-render's message survives a silent checkout render.
void Collect(const CallContext& call, const RenderCall& render, RenderOutcome& outcome) {
  outcome.paramCheckouts.insert(outcome.paramCheckouts.end(), call.checkoutLog.begin(),
                                call.checkoutLog.end());
  outcome.progress.insert(outcome.progress.end(), call.progressLog.begin(), call.progressLog.end());
  outcome.layerCheckouts.insert(outcome.layerCheckouts.end(), render.layerCheckouts.begin(),
                                render.layerCheckouts.end());
  outcome.openParamCheckouts += static_cast<int>(call.openCheckouts.size());
  outcome.messageShown = outcome.messageShown || (call.out.outFlags & kOutFlagShowMessage) != 0;
  if (call.out.returnMessage[0] != '\0') {
    // The length is bounded by the buffer, so a message that fills it without a terminator is
    // still read within its limits.
    outcome.message.assign(call.out.returnMessage,
                           strnlen(call.out.returnMessage, kReturnMessageSize));
  }
}

}  // namespace

FrameImage FrameImage::Blank(int width, int height, int depth) {
  // Negative sizes have to be refused before RowBytes, whose cast to size_t would turn -1 into a
  // huge count.
  if (WorldFormatForDepth(depth) == 0 || width < 0 || height < 0) {
    throw std::invalid_argument("frame image: depth must be 8, 16 or 32 and sizes not negative");
  }
  FrameImage image;
  image.width = width;
  image.height = height;
  image.depth = depth;
  image.pixels.assign(image.RowBytes() * std::size_t(height), 0);
  return image;
}

// Coordinates are not checked. At depth 16, green (c = 2) of pixel x = 3 lies 3 * 8 + 2 * 2 = 28
// bytes into its row. memcpy reads the value out of the byte buffer without an aliasing or
// alignment problem.
double FrameImage::Channel(int x, int y, int c) const {
  const std::uint8_t* p = Row(y) + std::size_t(x) * BytesPerPixel(depth);
  switch (depth) {
    case 8: return p[c];
    case 16: {
      std::uint16_t v;
      std::memcpy(&v, p + 2 * c, 2);
      return v;
    }
    default: {
      float v;
      std::memcpy(&v, p + 4 * c, 4);
      return v;
    }
  }
}

// Nothing is clamped or rounded: the integer casts drop the fraction, so 127.9 is stored as 127.
// The caller keeps the value within the channel type's range, as converting a double outside it is
// undefined.
void FrameImage::SetChannel(int x, int y, int c, double value) {
  std::uint8_t* p = Row(y) + std::size_t(x) * BytesPerPixel(depth);
  switch (depth) {
    case 8: p[c] = static_cast<std::uint8_t>(value); break;
    case 16: {
      const auto v = static_cast<std::uint16_t>(value);
      std::memcpy(p + 2 * c, &v, 2);
      break;
    }
    default: {
      const auto v = static_cast<float>(value);
      std::memcpy(p + 4 * c, &v, 4);
      break;
    }
  }
}

// suites_ is given a reference to worlds_, which is why worlds_ is declared first, and the
// simulator has to outlive this object.
RenderServices::RenderServices(HostSimulator& simulator)
    : simulator_(simulator), suites_(simulator.Faults(), worlds_) {}

RenderOutcome RenderServices::Render(const FrameImage& input, const RenderOptions& options) {
  WorldIo io;
  io.width = input.width;
  io.height = input.height;
  io.depth = input.depth;
  // Capturing the image by reference holds because the render finishes before this function
  // returns.
  io.fill = [&input](HostWorld& world) {
    if (input.RowBytes() == 0) return;  // a frame without pixels has no rows to copy
    for (int y = 0; y < input.height; ++y)
      std::memcpy(world.Row(y), input.Row(y), input.RowBytes());
  };
  // The fill has no check of its own. The world takes its dimensions from io, so only the buffer
  // length is left to verify before rows are copied.
  if (input.pixels.size() != input.RowBytes() * std::size_t(input.height))
    throw std::invalid_argument("frame image does not match the world it fills");
  return Render(io, options);
}

RenderOutcome RenderServices::Render(const WorldIo& io, const RenderOptions& options) {
  const struct { int width, height, depth; } input{io.width, io.height, io.depth};
  RegisteredWorld inputWorld(worlds_, input.width, input.height, input.depth);
  if (io.fill) io.fill(inputWorld.World());

  RenderOutcome outcome;
  // InstallRenderCallbacks reads render.suites and render.input, so they are set first. The
  // context then keeps a pointer to render, which must outlive the call.
  auto prepare = [&](RenderCall& render) {
    render.faults = &simulator_.Faults();
    render.suites = &suites_;
    render.worlds = &worlds_;
    render.input = inputWorld.World().Record();
    std::unique_ptr<CallContext> call = simulator_.NewCall();
    call->in.time = options.time;
    call->in.timeStep = options.timeStep;
    call->in.timeScale = options.timeScale;
    InstallRenderCallbacks(*call, render);
    // Has to follow the installation, which would otherwise put the services back.
    if (options.removeSuiteServices) call->in.suiteServices = nullptr;
    return call;
  };

  std::pair<int, int> outputSize{input.width, input.height};
  if (options.path == RenderPath::PreRenderThenCheckout) {
    RenderCall render;
    render.layerAnswer = options.layerAnswer.value_or(CheckoutResult{
        {0, 0, input.width, input.height}, {0, 0, input.width, input.height}, {}, 0, {}});
    auto call = prepare(render);
    RenderRequest request{};
    for (std::size_t i = 0; i < sizeof request.bytes; ++i) {
      request.bytes[i] = static_cast<std::uint8_t>(i + 1);  // recognisable, never read
    }
    PreRenderOutput preOutput{};
    PreRenderExtra extra{&request, &preOutput, &render.preRenderCallbacks};
    const auto start = std::chrono::steady_clock::now();
    outcome.status = simulator_.Invoke(*call, CmdPreRender, nullptr, nullptr, &extra);
    outcome.commandSeconds += SecondsSince(start);
    outcome.preRender = preOutput;
    Collect(*call, render, outcome);
    if (outcome.status == kNoError) {
      // Only the size of the answered area is used: left 10, right 110, top 5, bottom 55 gives an
      // output of 100 by 50. The position remains readable in outcome.preRender.
      outputSize = {preOutput.resultRect.right - preOutput.resultRect.left,
                    preOutput.resultRect.bottom - preOutput.resultRect.top};
      if (outputSize.first < 0 || outputSize.second < 0) {
        // No world has a negative size: the host refuses the frame, as for a failed pre-render.
        outcome.status = kHostErrorBadResultRect;
        outcome.message = "the pre-render's result rectangle is inverted";
        outcome.output = options.outputStart != nullptr ? *options.outputStart
                                                        : FrameImage::Blank(0, 0, input.depth);
        return outcome;
      }
    }
  }
  // An explicit size wins over the pre-render's area, but an inverted rectangle has already ended
  // the frame above.
  if (options.outputSize) outputSize = *options.outputSize;

  RegisteredWorld outputWorld(worlds_, outputSize.first, outputSize.second, input.depth);
  // Throws when the start image differs from the size just settled, which the pre-render may have
  // chosen.
  if (options.outputStart != nullptr) outputWorld.Fill(*options.outputStart);
  if (outcome.status != kNoError) {
    // The pre-render failed: the host renders nothing, its output stays as it was.
    outcome.output = outputWorld.Read();
    return outcome;
  }

  // A second record, so that the pre-render's layer checkouts are not collected twice.
  RenderCall render;
  render.output = outputWorld.World().Record();
  if (options.stopAfterRow) {
    render.stopAfterRow = options.stopAfterRow->first;
    render.stopCode = options.stopAfterRow->second;
  }
  auto call = prepare(render);
  const auto start = std::chrono::steady_clock::now();
  // Checkout render reaches its input and output through the callbacks, while plain render is
  // handed the parameter array and the output record directly.
  if (options.path == RenderPath::PreRenderThenCheckout) {
    CheckoutRenderExtra extra{nullptr, &render.renderCallbacks};
    outcome.status = simulator_.Invoke(*call, CmdCheckoutRender, nullptr, nullptr, &extra);
  } else {
    ParamArray params(simulator_.Params(), kParamCount, options.time, options.timeStep,
                      options.timeScale, inputWorld.World().Record());
    outcome.status =
        simulator_.Invoke(*call, CmdRender, params.data(), outputWorld.World().Record(), nullptr);
  }
  outcome.commandSeconds += SecondsSince(start);
  Collect(*call, render, outcome);
  if (io.take)
    io.take(outputWorld.World());
  else
    outcome.output = outputWorld.Read();
  return outcome;
}

}  // namespace kelvane::host
