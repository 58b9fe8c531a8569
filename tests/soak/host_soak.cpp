// By hand, not under ctest: random frames (sizes, depths, paths, parameters, keyframes,
// times) through the host simulator on every core with the effect's clock pinned, twice.
// Fails when a frame fails or comes back the wrong size, when worlds or suites are left
// behind, or when the second pass differs from the first.
//   host_soak [frames=100000] [threads=all cores] [seed=1]
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "host/effect_clock.h"
#include "host/host_simulator.h"
#include "host/render_api.h"

namespace {

using namespace kelvane;

// These five are the values of ParamEntry::kind that RandomParameters knows how to set.
constexpr std::int32_t kAngle = 3;
constexpr std::int32_t kCheckbox = 4;
constexpr std::int32_t kColor = 5;
constexpr std::int32_t kPopup = 7;
constexpr std::int32_t kFloatSlider = 10;
// Both passes see this one clock value, so output that depends on the clock cannot differ between
// them.
constexpr long long kPinnedClock = 1234567;

struct FrameResult {
  HostErrorCode status = -1;
  std::uint64_t digest = 0;
  // Starts false so that a slot no worker fills counts as a wrong size. If hardware_concurrency()
  // returns 0, no thread starts and the run fails instead of passing untested.
  bool rightSize = false;
};

// Mixes in the size before the pixels, so empty images of 0x5 and 5x0 still differ. Each step is
// an xor and a multiplication by an odd number, which can be undone modulo 2^64: two images of one
// size that differ in a single byte never share a digest.
std::uint64_t Digest(const host::FrameImage& image) {
  std::uint64_t h =
      1469598103934665603ull ^ (static_cast<std::uint64_t>(image.width) << 32 | image.height);
  for (std::uint8_t b : image.pixels) h = (h ^ b) * 1099511628211ull;
  return h;
}

// Random values within what each parameter accepts; some animated.
void RandomParameters(host::HostSimulator& sim, std::mt19937_64& random) {
  auto unit = [&] { return std::uniform_real_distribution<double>(0, 1)(random); };
  const auto registrations = sim.Registrations();
  // Parameters of the handled kinds are set anew for each frame. A worker keeps its simulator from
  // frame to frame, and a value left over would make the picture depend on which thread took which
  // frame.
  for (std::size_t i = 0; i < registrations.size(); ++i) {
    // Parameter indices start at 1, so registration 0 is parameter 1.
    const auto index = static_cast<std::int32_t>(i + 1);
    const ParamEntry& e = registrations[i].entry;
    const bool animate = random() % 8 == 0;
    switch (e.kind) {
      case kFloatSlider: {
        auto value = [&] {
          return e.u.slider.validMin + unit() * (e.u.slider.validMax - e.u.slider.validMin);
        };
        // Values inside braces are evaluated from left to right, so the random draws come in a
        // fixed order and a seed gives the same keys everywhere. The second key lies from 1 to
        // just under 4.
        if (animate)
          sim.Params().SetSliderKeys(index, {{0.0, value()}, {1.0 + unit() * 3, value()}});
        else
          sim.Params().SetSlider(index, value());
        break;
      }
      case kAngle:
        if (animate)
          sim.Params().SetAngleKeys(index, {{0.0, unit() * 720 - 360}, {2.0, unit() * 720 - 360}});
        else
          sim.Params().SetAngleDegrees(index, unit() * 720 - 360);
        break;
      case kPopup:
        // Choices count from 1: five items give 1 to 5. The max keeps an empty popup from dividing
        // by zero and gives it choice 1.
        sim.Params().SetPopup(
            index, 1 + static_cast<std::int32_t>(random() % std::max<int>(1, e.u.popup.itemCount)));
        break;
      case kCheckbox:
        sim.Params().SetCheckbox(index, static_cast<std::int32_t>(random() % 2));
        break;
      case kColor: {
        // One draw fills three components from its low 24 bits; the first component stays 255.
        const auto c = random();
        sim.Params().SetColor(index,
                              {255, std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
        break;
      }
      default: break;
    }
  }
}

host::FrameImage RandomFrame(std::mt19937_64& random) {
  const int depths[] = {8, 16, 32};
  // Widths run from 0 to 257 and heights from 0 to 129, so sizes just past 256 and 128 occur as
  // well as empty frames.
  const int width = static_cast<int>(random() % 258);  // 0 included
  const int height = static_cast<int>(random() % 130);
  const int depth = depths[random() % 3];
  host::FrameImage image = host::FrameImage::Blank(width, height, depth);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) {
        // Full scale at 16 bits is 32768, not 65535, and the remainder by full + 1 lets full scale
        // itself occur. Float channels run from -0.1 to 1.099, past both ends of the normal range.
        const double full = depth == 8 ? 255 : depth == 16 ? 32768 : 1.0;
        image.SetChannel(x, y, c,
                         depth == 32 ? (random() % 1200) / 1000.0 - 0.1
                                     : double(random() % std::uint64_t(full + 1)));
      }
  return image;
}

// Each thread owns one. The member order matters: services is built from sim and so must come
// after it, and is destroyed before it.
struct Worker {
  host::HostSimulator sim;
  host::RenderServices services{sim};
  Worker() { sim.Start(); }
};

void Pass(std::size_t frames, int threads, std::uint64_t seed, std::vector<FrameResult>& results,
          bool& leaked) {
  // Threads draw frame numbers from this counter, so slow frames do not hold up the others. Each
  // number goes to one thread, which alone writes results[i], so the vector needs no lock but must
  // already hold all the frames.
  std::atomic<std::size_t> next{0};
  std::atomic<bool> anyLeak{false};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&] {
      Worker worker;
      for (std::size_t i; (i = next++) < frames;) {
        // The generator is seeded from the frame number, not the thread, so a frame is the same
        // for any thread count. Seed 1 starts at 1000003 and seed 2 at 2000006, so their frames do
        // not overlap up to 1000003 frames. Changing the order of the draws below changes every
        // frame.
        std::mt19937_64 random(seed * 1000003u + i);
        RandomParameters(worker.sim, random);
        const host::FrameImage input = RandomFrame(random);
        host::RenderOptions options;
        options.path =
            random() % 2 ? host::RenderPath::Render : host::RenderPath::PreRenderThenCheckout;
        options.time = static_cast<std::int32_t>(random() % 200);
        options.timeStep = 1;
        options.timeScale = 24;
        const host::RenderOutcome outcome = worker.services.Render(input, options);
        results[i] = {outcome.status, Digest(outcome.output),
                      outcome.output.width == input.width && outcome.output.height == input.height};
        // Looked at after each frame, in the worker's own services. The flag is only ever raised,
        // so one leak on one thread marks the whole pass.
        if (worker.services.Suites().Outstanding() != 0 || worker.services.Worlds().Live() != 0)
          anyLeak = true;
      }
    });
  for (std::thread& t : pool) t.join();
  leaked = anyLeak;
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 100000;
  const int threads =
      argc > 2 ? std::atoi(argv[2]) : static_cast<int>(std::thread::hardware_concurrency());
  const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
  // Pinned before the first worker starts, and alive until both passes are over.
  host::HostSimulator pinner;
  pinner.Start();
  host::PinEffectClock(*pinner.Library(), kPinnedClock);  // one library, shared by every simulator

  std::vector<FrameResult> first(frames), second(frames);
  bool leakedFirst = false, leakedSecond = false;
  Pass(frames, threads, seed, first, leakedFirst);
  Pass(frames, threads, seed, second, leakedSecond);

  std::size_t failed = 0, wrongSize = 0, differ = 0;
  std::uint64_t all = 0;  // to compare separate runs
  for (std::size_t i = 0; i < frames; ++i) {
    // Folded in frame order after the threads are done, so the thread count does not affect it,
    // while two swapped frames would.
    all = (all ^ first[i].digest) * 1099511628211ull;
    failed += first[i].status != kNoError;
    wrongSize += !first[i].rightSize;
    differ += first[i].digest != second[i].digest || first[i].status != second[i].status;
  }
  std::printf(
      "frames %zu x 2 passes on %d threads, seed %llu: failed %zu, wrong size %zu, differing "
      "between "
      "passes %zu, worlds or suites left %s; digest %016llx\n",
      frames, threads, static_cast<unsigned long long>(seed), failed, wrongSize, differ,
      leakedFirst || leakedSecond ? "yes" : "no", static_cast<unsigned long long>(all));
  return failed || wrongSize || differ || leakedFirst || leakedSecond ? 1 : 0;
}
