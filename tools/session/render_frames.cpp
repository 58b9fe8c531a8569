#include "tools/render_frames.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/frame_strips.h"
#include "tools/host_layout.h"
#include "tools/image_files.h"
#include "tools/interrupt.h"
#include "tools/interrupt_watch.h"
#include "tools/memory_budget.h"
#include "tools/progress_bar.h"
#include "tools/report.h"

namespace kelvane::cli {

SampleDepth HostDepthFor(const RgbaImage& file, std::optional<SampleDepth> asked) {
  return asked.value_or(file.depth);
}

namespace {

constexpr std::uint64_t kStripWorldBytes = 40ull << 20;
// Host worlds of a strip render: input, output, the effect's two copies, spare ones the
// world cache keeps.
constexpr std::uint64_t kWorldsPerStrip = 6;

std::uint64_t HostPixelBytes(SampleDepth depth) { return 4 * BytesPerSample(depth); }

}  // namespace

int StripRows(int width, int height, SampleDepth depth) {
  const std::uint64_t row = static_cast<std::uint64_t>(width) * HostPixelBytes(depth);
  if (row * static_cast<std::uint64_t>(height) <= kStripWorldBytes) return height;
  return static_cast<int>(std::clamp<std::uint64_t>(
      kStripWorldBytes / std::max<std::uint64_t>(row, 1), 1, static_cast<std::uint64_t>(height)));
}

std::uint64_t FrameFootprint(const FileFrame& header, std::optional<SampleType> outputType,
                             std::optional<SampleDepth> depth) {
  const std::uint64_t pixels = static_cast<std::uint64_t>(header.Width()) * header.Height();
  const std::uint64_t in = pixels * header.PixelBytes();
  const std::uint64_t out =
      pixels * header.Channels() * BytesPerSample(outputType.value_or(header.type));
  const SampleDepth host = HostDepthOf(header.type, depth);
  const std::uint64_t strip =
      static_cast<std::uint64_t>(StripRows(header.Width(), header.Height(), host)) *
      header.Width() * HostPixelBytes(host);
  const bool separateOutput = outputType && *outputType != header.type;
  return in + (separateOutput ? out : 0) + out + kWorldsPerStrip * strip;
}

bool RenderFileFrame(EffectSession& session, const FileFrame& in, FileFrame& out, int frame,
                     RenderVia via, std::optional<SampleDepth> depth,
                     const std::function<bool()>& shouldStop, StripPool* pool, int poolThreads) {
  const SampleDepth host = HostDepthOf(in.type, depth);
  host::FrameRowsIo io;
  io.width = in.Width();
  io.height = in.Height();
  io.depth = static_cast<int>(host);
  io.fill = [&](host::HostWorld& world, int y0) { FillHostRows(in, y0, world); };
  io.take = [&](const host::HostWorld& world, int y0) { TakeHostRows(world, y0, out); };
  const int rows = StripRows(in.Width(), in.Height(), host);
  // A frame in strips to bound its worlds renders alone: helpers would hold more of them.
  const bool pooled = pool != nullptr && rows >= in.Height();
  if (!(pooled ? session.Render(io, frame, via, *pool, poolThreads)
               : session.Render(io, frame, via, rows)))
    return false;
  return !shouldStop();
}

namespace {

class FrameRunner {
 public:
  FrameRunner(EffectSession& session, const FramePlan& plan, std::uint64_t budget)
      : session_(session),
        plan_(plan),
        progress_(static_cast<int>(plan.tasks.size()), plan.showProgress),
        budget_(budget),
        pool_(Workers()) {
    // A still rendered at several frames is read once.
    for (const FrameTask& task : plan.tasks) ++readsOf_[task.input];
  }

  FramesOutcome Run() {
    InterruptWatch watch(session_);
    const int threads = Workers();
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t) {
      try {
        workers.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        // The system has no more threads to give: fewer workers share the frames.
        for (; t < threads; ++t) pool_.Lose();
      }
    }
    Work();
    for (std::thread& worker : workers) worker.join();
    progress_.Finish();
    if (failure_) std::rethrow_exception(failure_);
    return {written_.load(), InterruptRequested()};
  }

 private:
  int Workers() const { return std::clamp(plan_.threads, 1, static_cast<int>(plan_.tasks.size())); }

  bool ShouldStop() const { return session_.StopRequested() || InterruptRequested(); }

  const RgbaImage& Input(const std::string& path, RgbaImage& own) {
    if (readsOf_[path] == 1) return own = ReadImageFile(path, plan_.read);
    std::lock_guard lock(cacheMutex_);
    auto [it, fresh] = cache_.try_emplace(path);
    if (fresh) it->second = ReadImageFile(path, plan_.read);
    return it->second;
  }

  // A still rendered at several frames is read once and shared.
  std::shared_ptr<const FileFrame> SharedFrame(const std::string& path) {
    std::lock_guard lock(cacheMutex_);
    auto& cached = frames_[path];
    if (!cached) cached = std::make_shared<const FileFrame>(ReadFileFrame(path, plan_.read));
    return cached;
  }

  // The file's pixels into the host's worlds, rendered whole or in strips, and back into a
  // frame of the file's shape; the output takes the input's place when nothing shares it.
  void RenderOne(const FrameTask& task) {
    if (plan_.colour) return RenderManaged(task);
    const FileFrame header = ReadFileHeader(task.input, plan_.read);
    const std::uint64_t footprint = FrameFootprint(header, plan_.outputType, plan_.depth);
    if (!budget_.Acquire(footprint, [this] { return ShouldStop(); })) return;
    struct Held {
      MemoryBudget& budget;
      std::uint64_t bytes;
      ~Held() { budget.Release(bytes); }
    } held{budget_, footprint};

    FileFrame own;
    std::shared_ptr<const FileFrame> shared;
    if (readsOf_[task.input] == 1)
      own = ReadFileFrame(task.input, plan_.read);
    else
      shared = SharedFrame(task.input);
    const struct Busy {
      std::atomic<int>& count;
      explicit Busy(std::atomic<int>& c) : count(c) { ++count; }
      ~Busy() { --count; }
    } busy{busy_};
    const FileFrame* source = shared ? shared.get() : &own;
    const SampleType outType = plan_.outputType.value_or(source->type);
    FileFrame out;
    if (outType != source->type) {
      out = ConvertFrame(*source, outType);
    } else if (!shared) {
      out = std::move(own);  // rendered in place: each strip is read before it is written
      source = &out;
    } else {
      out = *source;
    }
    if (!RenderFileFrame(
            session_, *source, out, task.frame, plan_.via, plan_.depth,
            [this] { return ShouldStop(); }, &pool_, plan_.threads))
      return;
    shared.reset();
    own = {};
    WriteFileFrame(task.output, out, WriteSettingsNow());
    ++written_;
    progress_.FrameDone();
  }

  // With colour management the frame goes through the working space as RGBA.
  void RenderManaged(const FrameTask& task) {
    RgbaImage own;
    const RgbaImage& file = Input(task.input, own);
    const std::string space = plan_.colour->FileSpace(task.input);
    const RgbaImage working = plan_.colour->ToWorking(file, space);
    const SampleDepth fileDepth = file.depth;
    const SampleDepth depth =
        plan_.depth.value_or(working.depth == SampleDepth::k8 ? SampleDepth::k8 : SampleDepth::k32);
    HostPixels output;
    if (!session_.Render(ToHostLayout(working, depth), task.frame, plan_.via, output)) return;
    if (ShouldStop()) return;
    // Back into the file's own shape: its channels, type and metadata, in the output's space.
    const FileFrame stored = ReadFileFrame(task.input, plan_.read);
    FileFrame out = ConvertFrame(stored, plan_.outputType.value_or(stored.type));
    const bool integer = out.type == SampleType::UInt8 || out.type == SampleType::UInt16;
    const std::string outSpace =
        plan_.colour->OutputSpace(space, IsDisplayFile(task.output, integer));
    if (outSpace != space && !plan_.colour->OutputSpaceGiven() && !plan_.quiet)
      std::call_once(outputSpaceNote_, [&] {
        std::fprintf(stderr,
                     "kelvane: note: %s holds display values: writing %s, not the input's %s "
                     "(--output-space chooses)\n",
                     task.output.c_str(), outSpace.c_str(), space.c_str());
      });
    const RgbaImage graded = plan_.colour->FromWorking(FromHostLayout(output), outSpace, fileDepth);
    out.imageSpec.attribute("oiio:ColorSpace", outSpace);
    TakeHostRows(ToHostLayout(graded, graded.depth), out);
    WriteFileFrame(task.output, out, plan_.write);
    ++written_;
    progress_.FrameDone();
  }

  // The last frames of a run leave cores idle: those compress parts of the frames still busy.
  WriteSettings WriteSettingsNow() const {
    WriteSettings settings = plan_.write;
    const int busy = std::max(busy_.load(), 1);
    settings.threads = std::max(settings.threads, (std::max(plan_.threads, 1) + busy - 1) / busy);
    return settings;
  }

  // Frames while there are any, then strips of the frames other workers still render.
  void Work() {
    struct Helping {
      StripPool& pool;
      ~Helping() { pool.HelpUntilAllDone(); }
    } helping{pool_};
    while (!ShouldStop()) {
      const std::size_t i = next_++;
      if (i >= plan_.tasks.size()) return;
      const FrameTask& task = plan_.tasks[i];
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
    if (!failure_) failure_ = std::make_exception_ptr(CliError(message));
    session_.RequestStop();
  }

  EffectSession& session_;
  const FramePlan& plan_;
  ProgressBar progress_;
  std::map<std::string, int> readsOf_;
  std::map<std::string, RgbaImage> cache_;
  std::map<std::string, std::shared_ptr<const FileFrame>> frames_;
  MemoryBudget budget_;
  StripPool pool_;
  std::mutex cacheMutex_;
  std::atomic<std::size_t> next_{0};
  std::atomic<int> written_{0};
  std::atomic<int> busy_{0};  // frames being read, rendered or written
  std::mutex failureMutex_;
  std::once_flag outputSpaceNote_;
  std::exception_ptr failure_;
};

}  // namespace

FramesOutcome RenderFrames(EffectSession& session, const FramePlan& plan) {
  if (plan.tasks.empty()) return {};
  // Most of what the machine can give, less what the tool and the effect hold besides frames.
  const std::uint64_t available = AvailableMemory();
  const std::uint64_t budget = available > 0 ? available / 10 * 8 : std::uint64_t{4} << 30;
  FramePlan capped = plan;
  const FileFrame first = ReadFileHeader(plan.tasks.front().input, plan.read);
  if (!plan.colour) {
    const std::uint64_t footprint = FrameFootprint(first, plan.outputType, plan.depth);
    const auto fit = static_cast<int>(
        std::max<std::uint64_t>(1, budget / std::max<std::uint64_t>(footprint, 1)));
    if (fit < std::min<int>(plan.threads, static_cast<int>(plan.tasks.size()))) {
      capped.threads = fit;
      if (!plan.quiet)
        Report(ReportKind::Note,
               fmt::format("{} frame{} of {}x{} (about {} MB each) fit in the memory available; "
                           "rendering {} at a time",
                           fit, fit == 1 ? "" : "s", first.Width(), first.Height(), footprint >> 20,
                           fit));
    }
  }
  constexpr std::uint64_t kKeptFrameBytes = 256ull << 20;
  if (plan.tasks.size() > 1 &&
      FrameFootprint(first, plan.outputType, plan.depth) < kKeptFrameBytes) {
    // Frames of a sequence are the same size: memory a frame frees is kept for the next one
    // instead of going back to the system and faulting in afresh. Large frames' memory still
    // goes back at once, so that they need no more than before.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
  }
  // Cores that frames alone would leave idle render strips of each frame; but frames that
  // render in strips to bound their host worlds do so alone, as several of them at once would
  // keep more worlds than the budget counts.
  const int inFlight = std::clamp(capped.threads, 1, static_cast<int>(plan.tasks.size()));
  const bool large = StripRows(first.Width(), first.Height(), HostDepthOf(first.type, plan.depth)) <
                     first.Height();
  session.SetFrameThreads(large && inFlight > 1 ? 1 : std::max(plan.threads, 1) / inFlight);
  // The same idle cores compress each frame's parts as it is written.
  capped.write.threads = std::max(plan.threads, 1) / inFlight;
  return FrameRunner(session, capped, budget).Run();
}

}  // namespace kelvane::cli
