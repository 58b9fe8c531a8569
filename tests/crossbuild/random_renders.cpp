/*
 * Draws, renders and writes the cases one by one on a single simulator, stopping at the first that
 * fails; files already written stay. The grade goes into the simulator's parameters first, then
 * the frame is drawn from the same generator, and the effect's clock is pinned before the render.
 * The drawn split view helps decide between strips and a whole render.
 */
#include "tests/crossbuild/random_renders.h"

#include <algorithm>

#include "host/effect_clock.h"
#include "host/strip_render.h"
#include "params/param_ids.h"
#include "tests/crossbuild/cross_render.h"
#include "tests/crossbuild/random_cases.h"

namespace kelvane::crossbuild {
namespace {

constexpr std::int64_t kFirstClock = 1700000000;

host::RenderOutcome RenderInStrips(host::RenderServices& services, const host::FrameImage& input,
                                   int threads) {
  host::StripLayout layout;
  layout.threads = threads;
  // About two strips a thread: 48 rows on 4 threads give strips of 6, while 5 rows would give 0
  // and are raised to 1.
  layout.rowsPerStrip = std::max(1, input.height / (2 * threads));
  layout.frameSeed = host::FrameDitherSeed();
  return host::RenderInStrips(services, input, {}, layout);
}

// Any value but 0 counts as on, since DrawGrade also sets checkboxes to 2, 3 or 4.
bool SplitViewOn(host::ParamStore& params) {
  ParamEntry entry{};
  return params.Evaluate(kParamShowSplitView, 0, 1, 1, &entry) && entry.u.checkbox.value != 0;
}

}  // namespace

bool DumpRandomRenders(const std::string& directory, int count, int threads, std::string* error) {
  host::HostSimulator simulator;
  host::RenderServices services(simulator);
  simulator.Start();
  for (int number = 0; number < count; ++number) {
    const RandomCase c = RandomCaseAt(number);
    CaseRandom random(RandomCaseSeed(c));
    DrawGrade(random, simulator.Params());
    const host::FrameImage input = DrawFrame(random, c.width, c.height, c.depth);
    // Each case has its own clock value, the same in every run: case 5 renders at 1700000005.
    host::ScopedEffectClock clock(*simulator.Library(), kFirstClock + number);
    const host::RenderOutcome outcome = threads > 1 && !SplitViewOn(simulator.Params())
                                            ? RenderInStrips(services, input, threads)
                                            : services.Render(input);
    if (outcome.status != 0) {
      *error = "random case " + std::to_string(number) + " failed with " +
               std::to_string(outcome.status) + " " + outcome.message;
      return false;
    }
    const std::string path = RandomCaseFile(directory, c);
    if (!WriteFrame(path, outcome.output)) {
      *error = "cannot write " + path;
      return false;
    }
  }
  return true;
}

}  // namespace kelvane::crossbuild
