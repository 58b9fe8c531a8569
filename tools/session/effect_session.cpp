/*
 * Drives one loaded effect through the host simulator: set-up, parameter changes, frame renders,
 * stops and dither seeding. The constructors build State and call Start, which fills the catalog
 * that Apply resolves against. The render overloads set the frame's clock on the calling thread,
 * render whole or in strips, and leave the outcome to Finished, which tells a requested stop from
 * a failure. The stop flag is atomic, so one thread can stop renders on others; the thread count
 * and dither seed are plain fields, to be set before rendering starts.
 */
#include "tools/effect_session.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "host/callback_names.h"
#include "host/effect_clock.h"
#include "host/host_simulator.h"
#include "host/param_changes.h"
#include "host/render_api.h"
#include "params/param_table.h"
#include "tools/cli_error.h"
#include "tools/dither_seed.h"
#include "tools/pooled_strips.h"

namespace kelvane::cli {

// The order of host and render matters: members are constructed as declared, and render is built
// from host.
struct EffectSession::State {
  template <typename Effect>
  explicit State(Effect effect) : host(effect), render(host) {}
  host::HostSimulator host;
  host::RenderServices render;
  std::unique_ptr<ParamCatalog> catalog;
  std::atomic<bool> stopRequested{false};
  std::optional<long long> ditherSeed = 0;  // empty: the clock pinned by PinClock
  int frameThreads = 1;
};

namespace {

// What the host's progress callback answers once a stop is requested.
constexpr HostErrorCode kStopAnswer = 1;

// The message counts only when the effect raised kOutFlagShowMessage. The scan stops at
// kReturnMessageSize, so a full buffer without a terminator is not read past its end.
std::string EffectMessage(const HostOutput& out) {
  if ((out.outFlags & kOutFlagShowMessage) == 0) return "";
  std::size_t length = 0;
  while (length < kReturnMessageSize && out.returnMessage[length] != '\0') ++length;
  return std::string(out.returnMessage, length);
}

// "code 5" or "code 5: the effect's message".
std::string FailureText(HostErrorCode code, const HostOutput& out) {
  const std::string message = EffectMessage(out);
  return message.empty() ? fmt::format("code {}", code) : fmt::format("code {}: {}", code, message);
}

// Keyframes are stored at times in seconds: frame 48 is 48 * 1 / 24 = 2.0. Without the cast the
// division would be in integers, and frame 12 would give 0 instead of 0.5.
double Seconds(int frame) { return static_cast<double>(frame) * kFrameTimeStep / kFrameTimeScale; }

host::Argb ToArgb(const Rgb& rgb) { return {255, rgb[0], rgb[1], rgb[2]}; }

}  // namespace

EffectSession::EffectSession(const std::string& effectPath) {
  try {
    state_ = std::make_unique<State>(effectPath);
  } catch (const std::exception& e) {
    throw CliError(fmt::format("cannot load the effect: {}", e.what()));
  }
  // Start runs outside the try block, so its set-up errors keep their own text instead of being
  // reported as a failure to load.
  Start();
}

EffectSession::EffectSession(host::HostSimulator::LinkedEffect effect)
    : state_(std::make_unique<State>(effect)) {
  Start();
}

void EffectSession::Start() {
  host::HostSimulator& host = state_->host;
  if (auto r = host.GlobalSetup(); r.code != kNoError)
    throw CliError("the effect's global set-up failed with " + FailureText(r.code, r.out()));
  if (auto r = host.ParamSetup(); r.code != kNoError)
    throw CliError("the effect's parameter set-up failed with " + FailureText(r.code, r.out()));
  std::vector<ParamInfo> params;
  // Indices start at 1, because the counter is raised before its first use. A registration with no
  // row in the parameter table still enters the catalog, under a name such as Param7.
  int index = 0;
  for (const host::Registration& registration : host.Registrations()) {
    ++index;
    const ParamRow* row = ParamRowAt(index);
    params.push_back(
        InfoFromEntry(index, registration.entry,
                      row ? std::string(row->Identifier()) : fmt::format("Param{}", index)));
  }
  state_->catalog = std::make_unique<ParamCatalog>(std::move(params));
}

// Defaulted here because the unique_ptr needs the complete State to destroy it, and the header
// only declares that type.
EffectSession::~EffectSession() = default;

const ParamCatalog& EffectSession::Catalog() const { return *state_->catalog; }

std::string EffectSession::AboutText() { return state_->host.About(); }

void EffectSession::Apply(const ParamSetting& setting) {
  host::ParamStore& store = state_->host.Params();
  const ParamInfo& param = Catalog().Resolve(std::to_string(setting.index));
  const int index = setting.index;
  try {
    if (!setting.animated) {
      // A constant is the value of the first key, whose frame is ignored, so keys must not be
      // empty.
      const ParamValue& v = setting.keys.front().value;
      switch (param.kind) {
        case ParamKindFloatSlider: store.SetSlider(index, v.number); break;
        case ParamKindAngle: store.SetAngleDegrees(index, v.number); break;
        case ParamKindColor: store.SetColor(index, ToArgb(v.rgb)); break;
        case ParamKindPopup: store.SetPopup(index, static_cast<std::int32_t>(v.number)); break;
        case ParamKindCheckbox:
          store.SetCheckbox(index, static_cast<std::int32_t>(v.number));
          break;
        default: break;
      }
      return;
    }
    // The three lists are filled from the same keys, and the switch passes on the one that suits
    // the kind. Popups and checkboxes share the integer list, where the cast drops any fraction.
    std::vector<std::pair<double, double>> numbers;
    std::vector<std::pair<double, host::Argb>> colours;
    std::vector<std::pair<double, std::int32_t>> integers;
    for (const Keyframe& key : setting.keys) {
      numbers.emplace_back(Seconds(key.frame), key.value.number);
      colours.emplace_back(Seconds(key.frame), ToArgb(key.value.rgb));
      integers.emplace_back(Seconds(key.frame), static_cast<std::int32_t>(key.value.number));
    }
    switch (param.kind) {
      case ParamKindFloatSlider: store.SetSliderKeys(index, numbers); break;
      case ParamKindAngle: store.SetAngleKeys(index, numbers); break;
      case ParamKindColor: store.SetColorKeys(index, colours); break;
      case ParamKindPopup:
      case ParamKindCheckbox: store.SetIntegerKeys(index, integers); break;
      default: break;
    }
  } catch (const std::invalid_argument& e) {
    throw CliError(fmt::format("cannot set {}: {}", param.cliName, e.what()));
  }
}

std::vector<int> EffectSession::Pick(const ParamInfo& colour, Rgb rgb, int frame) {
  host::HostSimulator& host = state_->host;
  // The time is set before the colour, so that the effect handles the change at the picked frame.
  host.SetTime(frame * kFrameTimeStep, kFrameTimeStep, kFrameTimeScale);
  const host::ParamChangeOutcome outcome = host::SetColorValue(host, colour.index, ToArgb(rgb));
  if (outcome.code != kNoError)
    throw CliError(fmt::format("the effect failed on the pick of {} with {}", colour.cliName,
                               FailureText(outcome.code, outcome.call->out)));
  return {outcome.updated.begin(), outcome.updated.end()};
}

// When Evaluate fails or the kind has no case here, the result is a default ParamValue, which the
// caller cannot tell from a held value of that form.
ParamValue EffectSession::ValueAt(const ParamInfo& param, int frame) const {
  ParamEntry entry{};
  if (!state_->host.Params().Evaluate(param.index, frame * kFrameTimeStep, kFrameTimeStep,
                                      kFrameTimeScale, &entry))
    return {};
  switch (param.kind) {
    case ParamKindFloatSlider: return {entry.u.slider.value, {}};
    // The angle is held in 16.16 fixed point: 2949120 / 65536.0 is 45 degrees.
    case ParamKindAngle: return {entry.u.angle.value / 65536.0, {}};
    case ParamKindPopup: return {static_cast<double>(entry.u.popup.value), {}};
    case ParamKindCheckbox: return {entry.u.checkbox.value != 0 ? 1.0 : 0.0, {}};
    case ParamKindColor:
      // Slot 0 is alpha, which ToArgb filled with 255, so the colour is read from slots 1 to 3.
      return {0, {entry.u.color.value[1], entry.u.color.value[2], entry.u.color.value[3]}};
    default: return {};
  }
}

namespace {

host::RenderOptions OptionsAt(int frame, RenderVia via) {
  host::RenderOptions options;
  options.path = via == RenderVia::Checkout ? host::RenderPath::PreRenderThenCheckout
                                            : host::RenderPath::Render;
  options.time = frame * kFrameTimeStep;
  options.timeStep = kFrameTimeStep;
  options.timeScale = kFrameTimeScale;
  return options;
}

}  // namespace

// The stop code alone is not enough: it means a stop only while the flag is set, and is otherwise
// reported as a failure. A caller should therefore wait until the stopped render has returned
// before it calls ClearStop.
bool EffectSession::Finished(const host::RenderOutcome& outcome) const {
  if (outcome.status == kStopAnswer && StopRequested()) return false;
  if (outcome.status != kNoError) {
    const std::string& message = outcome.message;
    throw CliError(message.empty() ? fmt::format("the effect failed with code {}", outcome.status)
                                   : fmt::format("the effect failed with code {}: {}",
                                                 outcome.status, message));
  }
  return true;
}

// Empty once PinClock has dropped the seed. The renders then set no thread clock of their own, and
// the pinned time applies.
std::optional<long long> EffectSession::FrameClock(int frame) const {
  if (!state_->ditherSeed) return std::nullopt;
  return DitherClockFor(frame, *state_->ditherSeed);
}

bool EffectSession::Render(const HostPixels& input, int frame, RenderVia via, HostPixels& output) {
  // Kept in a local of the whole function so that it lasts through the render. It also has to
  // precede LayoutFor, which reads the frame's dither seed.
  std::optional<host::ThreadEffectClock> clock;
  if (const auto seconds = FrameClock(frame)) clock.emplace(*seconds);
  host::RenderOutcome outcome =
      state_->frameThreads > 1 && input.height > 1 && !SplitViewAt(frame)
          ? host::RenderInStrips(state_->render, input, OptionsAt(frame, via),
                                 LayoutFor(input.height, input.height))
          : state_->render.Render(input, OptionsAt(frame, via));
  if (!Finished(outcome)) return false;
  // Reached only by a completed render; after a stop or an error, output keeps its former
  // contents.
  output = std::move(outcome.output);
  return true;
}

// Renders the whole frame in one call, whatever FrameThreads() says.
bool EffectSession::Render(const host::WorldIo& io, int frame, RenderVia via) {
  std::optional<host::ThreadEffectClock> clock;
  if (const auto seconds = FrameClock(frame)) clock.emplace(*seconds);
  return Finished(state_->render.Render(io, OptionsAt(frame, via)));
}

bool EffectSession::Render(const host::FrameRowsIo& io, int frame, RenderVia via,
                           int maxRowsInFlight) {
  std::optional<host::ThreadEffectClock> clock;  // the strips' seeds start from it
  if (const auto seconds = FrameClock(frame)) clock.emplace(*seconds);
  // The whole frame goes through the WorldIo overload as a single strip starting at row 0. Missing
  // callbacks stay unset, and the lambdas may hold io by reference because they are used only
  // during this call.
  if (SplitViewAt(frame)) {
    host::WorldIo whole;
    whole.width = io.width;
    whole.height = io.height;
    whole.depth = io.depth;
    if (io.fill) whole.fill = [&io](host::HostWorld& world) { io.fill(world, 0); };
    if (io.take) whole.take = [&io](const host::HostWorld& world) { io.take(world, 0); };
    return Render(whole, frame, via);
  }
  host::StripLayout layout = LayoutFor(io.height, maxRowsInFlight);
  layout.frameWidth = io.width;
  return Finished(host::RenderInStrips(state_->render, io, OptionsAt(frame, via), layout));
}

bool EffectSession::Render(const host::FrameRowsIo& io, int frame, RenderVia via, StripPool& pool,
                           int poolThreads) {
  // The pool is used only when the frame has no threads of its own, there is more than one pool
  // thread and the split view is off. With one frame thread the fallback makes a single strip as
  // high as the frame.
  if (state_->frameThreads > 1 || poolThreads <= 1 || SplitViewAt(frame))
    return Render(io, frame, via, io.height);
  std::optional<host::ThreadEffectClock> clock;  // the strips' seeds start from it
  if (const auto seconds = FrameClock(frame)) clock.emplace(*seconds);
  host::StripLayout layout = LayoutFor(io.height, io.height, poolThreads);
  layout.frameWidth = io.width;
  return Finished(RenderInPool(state_->render, io, OptionsAt(frame, via), layout, pool));
}

host::StripLayout EffectSession::LayoutFor(int height, int maxRowsInFlight) const {
  return LayoutFor(height, maxRowsInFlight, state_->frameThreads);
}

host::StripLayout EffectSession::LayoutFor(int height, int maxRowsInFlight, int threadCount) const {
  const int threads = std::max(threadCount, 1);
  // The inner max keeps the upper bound at 1 or more for an empty frame, since std::clamp needs
  // its bounds in order.
  const int inFlight = std::clamp(maxRowsInFlight, 1, std::max(height, 1));
  host::StripLayout layout;
  layout.threads = threads;
  layout.frameSeed = host::FrameDitherSeed();
  if (threads == 1) {
    layout.rowsPerStrip = inFlight;
  } else {
    // A few strips per thread, so that threads slowed by the machine's other work take fewer;
    // not so thin that the commands' own cost shows.
    constexpr int kStripsPerThread = 4;
    constexpr int kMinStripRows = 16;
    // For 1080 rows in flight on 8 threads, share is 135 and four strips per thread give 34 rows,
    // so strips have 34. With 64 rows in flight share is 8, which wins even over kMinStripRows:
    // the row budget comes before the wish for thicker strips.
    const int share = (inFlight + threads - 1) / threads;
    layout.rowsPerStrip = std::min(
        share, std::max((height + threads * kStripsPerThread - 1) / (threads * kStripsPerThread),
                        kMinStripRows));
  }
  return layout;
}

// Zero and negative counts both mean every core. hardware_concurrency may return 0 when the number
// is unknown, hence the floor of 1.
void EffectSession::SetFrameThreads(int threads) {
  state_->frameThreads =
      threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

int EffectSession::FrameThreads() const { return state_->frameThreads; }

// A parameter that cannot be evaluated counts as off. The value is read at the given frame, so a
// keyframed checkbox can switch between whole and strip renders along a sequence.
bool EffectSession::SplitViewAt(int frame) const {
  ParamEntry entry{};
  return state_->host.Params().Evaluate(kParamShowSplitView, frame * kFrameTimeStep, kFrameTimeStep,
                                        kFrameTimeScale, &entry) &&
         entry.u.checkbox.value != 0;
}

// The flag is set before the progress callback starts to fail, so a render ended by kStopAnswer
// finds StopRequested true in Finished. The exchange lets only the first of several requests
// install the failure.
void EffectSession::RequestStop() {
  if (state_->stopRequested.exchange(true)) return;
  state_->host.Faults().FailEveryCall(host::callback::kProgress, kStopAnswer);
}

bool EffectSession::StopRequested() const { return state_->stopRequested.load(); }

// Without a pending stop this returns early and leaves the host's faults as they are.
void EffectSession::ClearStop() {
  if (!state_->stopRequested.exchange(false)) return;
  state_->host.Faults().ClearFaults();
}

void EffectSession::FailHostCall(const std::string& callback, int code) {
  state_->host.Faults().FailEveryCall(callback, code);
}

void EffectSession::SeedDitherByFrame(long long seed) { state_->ditherSeed = seed; }

void EffectSession::SetDither(std::optional<long long> clock, long long seed) {
  clock ? PinClock(*clock) : SeedDitherByFrame(seed);
}

// Dropping the seed makes FrameClock return empty, so that later renders do not cover the pinned
// time with a clock per frame. Pinning needs a loaded library; an effect linked into the program
// has none and gets the error.
void EffectSession::PinClock(long long seconds) {
  state_->ditherSeed.reset();
  const host::EffectLibrary* library = state_->host.Library();
  if (library == nullptr)
    throw CliError("a linked effect's clock is pinned per thread (host::ThreadEffectClock)");
  host::PinEffectClock(*library, seconds);
}

}  // namespace kelvane::cli
