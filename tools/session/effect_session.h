// The effect loaded into the host simulator, set up as a host does (global set-up, then
// parameter set-up), with the parameter values the user chose, ready to render frames.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_simulator.h"
#include "host/strip_render.h"
#include "tools/frame_plan.h"
#include "tools/host_layout.h"
#include "tools/param_catalog.h"
#include "tools/preset.h"
#include "tools/strip_pool.h"

namespace kelvane::cli {

// Frame numbers map to host time: frame f is at time f * kFrameTimeStep in kFrameTimeScale.
constexpr int kFrameTimeStep = 1;
constexpr unsigned kFrameTimeScale = 24;

class EffectSession {
 public:
  // Loads the effect library and runs global and parameter set-up. Throws CliError.
  explicit EffectSession(const std::string& effectPath);
  // The same with an effect linked into the program (the frei0r plugin).
  explicit EffectSession(host::HostSimulator::LinkedEffect effect);
  ~EffectSession();
  EffectSession(const EffectSession&) = delete;
  EffectSession& operator=(const EffectSession&) = delete;

  const ParamCatalog& Catalog() const;
  std::string AboutText();

  // Stores a constant or keyframed value, as a host stores what the user set.
  void Apply(const ParamSetting& setting);
  // Sets a colour as the user's pick at a frame: the host sends CmdParamChanged and keeps the
  // values the effect derives. Returns the indices the effect changed. Throws CliError when
  // the effect fails.
  std::vector<int> Pick(const ParamInfo& colour, Rgb rgb, int frame);

  // The value the host holds for a parameter at a frame, as the tool shows values.
  ParamValue ValueAt(const ParamInfo& param, int frame) const;

  // Renders one frame at the input's depth; may run on several threads at once. False when
  // the render was stopped by RequestStop (then `output` is not to be used). Throws CliError
  // with the effect's code and message when the render fails.
  bool Render(const HostPixels& input, int frame, RenderVia via, HostPixels& output);
  // As above, with the pixels moved straight into and out of the host's worlds.
  bool Render(const host::WorldIo& io, int frame, RenderVia via);
  // As above, in strips of rows (a host's tiles) on up to FrameThreads() threads, at most
  // `maxRowsInFlight` rows of host worlds at once; the bytes are those of one whole-frame
  // render. With the split view on the frame renders whole: its layout depends on the rows a
  // command sees.
  bool Render(const host::FrameRowsIo& io, int frame, RenderVia via, int maxRowsInFlight);
  // As above on one thread (FrameThreads() 1) whose frame the pool's idle threads may help
  // render: the frame is cut into strips that any of them takes, with the same bytes.
  bool Render(const host::FrameRowsIo& io, int frame, RenderVia via, StripPool& pool,
              int poolThreads);

  // Threads one frame's render may use (default 1, 0 for every core); the renders above then
  // cut the frame into strips. Set it before rendering.
  void SetFrameThreads(int threads);
  int FrameThreads() const;

  // From now on the host's progress callback asks every render in flight, and every later
  // one, to stop. Thread-safe.
  void RequestStop();
  bool StopRequested() const;
  // Lets renders run again after RequestStop, for callers that stop one render at a time.
  void ClearStop();

  // From now on every call of the named host callback fails with `code`.
  void FailHostCall(const std::string& callback, int code);

  // How the effect's dither is seeded. By default each frame's render sees its own clock
  // (DitherClockFor the frame and `seed`), so a render repeats to the byte and frames differ.
  void SeedDitherByFrame(long long seed);
  // Every later render sees this one time instead (--clock): all frames share one pattern.
  void PinClock(long long seconds);
  // --clock when given, else seeded by frame and --seed.
  void SetDither(std::optional<long long> clock, long long seed);

 private:
  void Start();  // global and parameter set-up, then the catalog
  // False when stopped by RequestStop; throws CliError for a failure.
  bool Finished(const host::RenderOutcome& outcome) const;
  std::optional<long long> FrameClock(int frame) const;
  bool SplitViewAt(int frame) const;
  // Strips of at most maxRowsInFlight rows in flight on FrameThreads(), seeded for this frame.
  host::StripLayout LayoutFor(int height, int maxRowsInFlight) const;
  host::StripLayout LayoutFor(int height, int maxRowsInFlight, int threads) const;

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kelvane::cli
