/*
 * Renders the tasks of a plan on several threads that share one EffectSession. Each worker takes
 * the next index from an atomic counter, then reads, converts, renders and writes that frame. The
 * first failure is stored and stops the rest; Run rethrows it once all workers have joined. An
 * interrupt ends the loop too, but is reported in the outcome instead of thrown.
 */
#include "tools/render_frames.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/host_layout.h"
#include "tools/image_files.h"
#include "tools/interrupt.h"
#include "tools/interrupt_watch.h"
#include "tools/progress_bar.h"

namespace kelvane::cli {

// The depth asked for wins; otherwise the image's own is used.
SampleDepth HostDepthFor(const RgbaImage& file, std::optional<SampleDepth> asked) {
  return asked.value_or(file.depth);
}

namespace {

class FrameRunner {
 public:
  FrameRunner(EffectSession& session, const FramePlan& plan)
      : session_(session), plan_(plan), progress_(static_cast<int>(plan.tasks.size()), plan.showProgress) {
    // A still rendered at several frames is read once.
    for (const FrameTask& task : plan.tasks) ++readsOf_[task.input];
  }

  FramesOutcome Run() {
    InterruptWatch watch(session_);
    // Needs at least one task, as clamp requires its low bound not to exceed the high one;
    // RenderFrames returns early for none. With 8 threads and 3 tasks this gives 3: two new
    // threads plus the calling one.
    const int threads = std::clamp(plan_.threads, 1, static_cast<int>(plan_.tasks.size()));
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t) {
      try {
        workers.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;  // the system has no more threads to give: fewer workers share the frames
      }
    }
    Work();
    for (std::thread& worker : workers) worker.join();
    progress_.Finish();
    // Read only after the joins, when no worker can still be setting it.
    if (failure_) std::rethrow_exception(failure_);
    return {written_.load(), InterruptRequested()};
  }

 private:
  bool ShouldStop() const { return session_.StopRequested() || InterruptRequested(); }

  // A file used by one task goes into the caller's own image and is freed with that frame. A
  // shared one stays in cache_, and the reference remains valid because map entries do not move
  // when others are added.
  const RgbaImage& Input(const std::string& path, RgbaImage& own) {
    if (readsOf_[path] == 1) return own = ReadImageFile(path, plan_.maxPixels);
    // Held during the read, so workers wanting the same still wait for it instead of reading it
    // again.
    std::lock_guard lock(cacheMutex_);
    auto [it, fresh] = cache_.try_emplace(path);
    if (fresh) it->second = ReadImageFile(path, plan_.maxPixels);
    return it->second;
  }

  void RenderOne(const FrameTask& task) {
    RgbaImage own;
    const RgbaImage& file = Input(task.input, own);
    const std::string space = plan_.colour ? plan_.colour->FileSpace(task.input) : "";
    RgbaImage working;
    // The converted image is stored in working so that source refers to something that lives as
    // long as the render; without colour management it refers to the file's pixels directly.
    const RgbaImage& source = plan_.colour ? (working = plan_.colour->ToWorking(file, space)) : file;
    const HostPixels input = ToHostLayout(source, HostDepthFor(source, plan_.depth));
    HostPixels output;
    if (!session_.Render(input, task.frame, plan_.via, output)) return;
    // A stop that came during the render leaves this frame unwritten and uncounted.
    if (ShouldStop()) return;
    // Colours go back to the space the input came from, at the file's depth.
    WriteImageFile(task.output, plan_.colour ? plan_.colour->FromWorking(FromHostLayout(output), space, file.depth)
                                             : FromHostLayout(output));
    ++written_;
    progress_.FrameDone();
  }

  void Work() {
    while (!ShouldStop()) {
      // Each index goes to exactly one worker. With 3 tasks and 2 workers, 0 to 2 are rendered,
      // and the workers that draw 3 and 4 return.
      const std::size_t i = next_++;
      if (i >= plan_.tasks.size()) return;
      const FrameTask& task = plan_.tasks[i];
      // An exception that left a thread's function would end the whole program, so failures become
      // messages here.
      try {
        RenderOne(task);
      } catch (const std::bad_alloc&) {
        Fail(fmt::format("frame {}: not enough memory to render {}", task.frame, task.input));
      } catch (const CliError& e) {
        Fail(plan_.tasks.size() > 1 ? fmt::format("frame {}: {}", task.frame, e.what()) : e.what());
      } catch (const std::exception& e) {
        Fail(fmt::format("frame {}: {}", task.frame, e.what()));
      }
    }
  }

  void Fail(const std::string& message) {
    std::lock_guard lock(failureMutex_);
    // Only the first failure is kept; later ones are dropped.
    if (!failure_) failure_ = std::make_exception_ptr(CliError(message));
    session_.RequestStop();
  }

  EffectSession& session_;
  const FramePlan& plan_;
  ProgressBar progress_;
  std::map<std::string, int> readsOf_;
  std::map<std::string, RgbaImage> cache_;
  std::mutex cacheMutex_;
  std::atomic<std::size_t> next_{0};
  std::atomic<int> written_{0};
  std::mutex failureMutex_;
  std::exception_ptr failure_;
};

}  // namespace

FramesOutcome RenderFrames(EffectSession& session, const FramePlan& plan) {
  if (plan.tasks.empty()) return {};
  return FrameRunner(session, plan).Run();
}

}  // namespace kelvane::cli
