// kelvane render: checks everything the user asked for before any pixel is read, then
// renders the frames.
#include <sys/stat.h>

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "host/callback_names.h"
#include "tools/cli_error.h"
#include "tools/commands.h"
#include "tools/effect_session.h"
#include "tools/frame_check.h"
#include "tools/frame_pattern.h"
#include "tools/grade_settings.h"
#include "tools/interrupt.h"
#include "tools/partial_files.h"
#include "tools/param_value.h"
#include "tools/preset.h"
#include "tools/render_frames.h"
#include "tools/whole_file.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

std::optional<SampleDepth> ParseDepth(const std::string& text) {
  // No value lets each image keep its own depth when it is rendered.
  if (text.empty()) return std::nullopt;
  if (text == "8") return SampleDepth::k8;
  if (text == "16") return SampleDepth::k16;
  if (text == "32") return SampleDepth::k32;
  throw CliError(fmt::format("unsupported depth '{}': the host renders at 8, 16 or 32 bits", text));
}

RenderVia ParseVia(const std::string& text) {
  if (text == "render") return RenderVia::Render;
  if (text == "checkout") return RenderVia::Checkout;
  throw CliError(fmt::format("unknown --via '{}': use 'render' or 'checkout'", text));
}

// A name is a frame pattern only where it names frames: an input file that exists under
// its own name is that file, and the output is a pattern only for numbered frames (a
// sequence input or --frames).
std::vector<FrameTask> PlanFrames(const RenderOptions& options) {
  std::error_code ec;
  const auto input = fs::is_regular_file(options.input, ec) ? std::nullopt : ParseFramePattern(options.input);
  const std::optional<FrameRange> range =
      options.frames.empty() ? std::nullopt : std::optional(ParseFrameRange(options.frames));
  // Without a sequence input or --frames, the output name is used literally, so a still written to
  // out.##.png keeps the # signs in its file name.
  const auto output = input || range ? ParseFramePattern(options.output) : std::nullopt;
  std::vector<int> frames;
  if (range) {
    // Both ends count: 1-100 is 100 frames. The sum is done in long long because the span of two
    // ints may not fit an int. The limit is tested before the loop, so a huge range is refused
    // before the list grows.
    const long long count = static_cast<long long>(range->last) - range->first + 1;
    if (count > kMaxFramesPerCommand)
      throw CliError(fmt::format("--frames {} asks for {} frames; one command renders at most {}: split the range",
                                 options.frames, count, kMaxFramesPerCommand));
    // Frames of a range are not looked up on disk here; CheckInputsAndOutputs reports a missing
    // one.
    for (int f = range->first; f <= range->last; ++f) frames.push_back(f);
  } else if (input) {
    frames = FindFrames(*input);
    if (frames.empty()) throw CliError("input not found: no files match " + options.input);
    if (frames.size() > static_cast<std::size_t>(kMaxFramesPerCommand))
      throw CliError(fmt::format("{} matches {} frames; one command renders at most {}: give --frames A-B",
                                 options.input, frames.size(), kMaxFramesPerCommand));
  } else {
    // A still with no --frames is rendered once, as frame 0.
    frames.push_back(0);
  }
  // Without a pattern every frame would be written to the same name, each replacing the one
  // before.
  if (frames.size() > 1 && !output)
    throw CliError(fmt::format("{} frames cannot go into the one file {}: name the output with a frame "
                               "pattern such as out.####.png", frames.size(), options.output));
  std::vector<FrameTask> tasks;
  tasks.reserve(frames.size());
  // A still with --frames 1-3 yields three tasks that share one input path and differ in frame
  // number and output; FrameRunner then reads that file once.
  for (int frame : frames)
    tasks.push_back({frame, input ? input->PathFor(frame) : options.input,
                     output ? output->PathFor(frame) : options.output});
  return tasks;
}

using FileId = std::pair<dev_t, ino_t>;

// Device and inode together identify a file, whatever path leads to it. stat follows symlinks, and
// any failure, not only a missing file, gives no id.
std::optional<FileId> IdOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

// Sources are compared as files (after symlinks, and hard links alike), so no spelling of a
// path can slip an input under an output.
void RefuseOverwritingSources(const std::vector<FrameTask>& tasks, const RenderOptions& options) {
  if (options.overwriteInput) return;
  // Maps each source's id to the path to show in the error. try_emplace keeps the first spelling
  // when several tasks use the same file.
  std::map<FileId, std::string> sources;
  for (const FrameTask& task : tasks)
    if (auto id = IdOf(task.input)) sources.try_emplace(*id, task.input);
  // An unset preset is skipped; a set one is protected in the same way as the images.
  if (!options.preset.empty())
    if (auto id = IdOf(options.preset)) sources.try_emplace(*id, options.preset);
  // Runs after all sources are known, since one frame's output may be another frame's input. An
  // output without an id does not exist yet, so it cannot be a source.
  for (const FrameTask& task : tasks) {
    const auto id = IdOf(task.output);
    if (!id) continue;
    if (auto found = sources.find(*id); found != sources.end())
      throw CliError(fmt::format("the output {} is the input {}: refusing to replace a source (give "
                                 "--overwrite-input to do so)", task.output, found->second));
  }
}

void CheckInputsAndOutputs(const std::vector<FrameTask>& tasks, const RenderOptions& options) {
  std::error_code ec;
  for (const FrameTask& task : tasks) {
    // Existence is tested apart from the file type so that a folder given as input gets its own
    // message.
    if (!fs::exists(task.input, ec)) throw CliError("input not found: " + task.input);
    if (!fs::is_regular_file(task.input, ec)) throw CliError("input is not a file: " + task.input);
  }
  const fs::path folder = fs::path(tasks.front().output).parent_path();
  // An output name without a folder has an empty parent path and goes to the current folder.
  if (!folder.empty() && !fs::is_directory(folder, ec))
    throw CliError("output folder does not exist: " + folder.string());
  // create only picks a writer by file name and opens nothing, so no output file appears during
  // this check.
  if (!OIIO::ImageOutput::create(tasks.front().output))
    throw CliError("cannot write " + tasks.front().output + ": no image format for that file name");
  // Comes last because IdOf quietly drops a source it cannot find; by now each input is known to
  // exist.
  RefuseOverwritingSources(tasks, options);
}

// Temporaries that killed runs left where this one writes.
void RemoveLeftovers(const std::vector<FrameTask>& tasks) {
  // A set, so a folder that holds many outputs is cleaned once rather than once per frame.
  std::set<std::string> folders;
  for (const FrameTask& task : tasks) {
    // The folder is taken from the path that WriteTargetOf gives, not straight from the task's
    // output.
    const std::string target = WriteTargetOf(task.output);
    folders.insert(fs::path(target).parent_path().string());
  }
  for (const std::string& folder : folders) RemoveDeadPartials(folder);
}

// Checks and arms the faults one by one, so a bad entry throws after earlier ones are already
// armed on the session.
void ArmHostFaults(EffectSession& session, const std::vector<std::string>& faults) {
  for (const std::string& text : faults) {
    const auto [callback, code] = SplitAssignment(text, "--fail-host-call");
    const auto& names = host::callback::kAll;
    if (std::find(std::begin(names), std::end(names), callback) == std::end(names))
      throw CliError(fmt::format("--fail-host-call {}: unknown host callback '{}'; the callbacks are {}", text,
                                 Abbreviated(callback), fmt::join(names, ", ")));
    int value = 0;
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
    // The whole text after the equals sign must be a number: "5" is taken, while "5x", an empty
    // code and 0 are refused.
    if (ec != std::errc() || end != code.data() + code.size() || value == 0)
      throw CliError("--fail-host-call " + Abbreviated(text) + ": expected NAME=CODE with a non-zero whole number");
    session.FailHostCall(callback, value);
  }
}

// Holds a pointer to the parameter, not a copy, so a pick must not outlive the catalog it was
// resolved from.
struct Pick {
  const ParamInfo* param;
  Rgb rgb;
};

std::vector<Pick> ResolvePicks(const ParamCatalog& catalog, const std::vector<std::string>& picks) {
  std::vector<std::string> colours;
  // Collected only to list the valid choices in the error below.
  for (const ParamInfo& p : catalog.All())
    if (p.kind == ParamKindColor) colours.push_back(p.cliName);
  std::vector<Pick> out;
  for (const std::string& text : picks) {
    const auto [name, value] = SplitAssignment(text, "--pick");
    const ParamInfo& param = catalog.Resolve(name);
    if (param.kind != ParamKindColor)
      throw CliError(fmt::format("--pick {}: {} is a {}, not a colour; pick one of {}", text, param.cliName,
                                 param.KindName(), fmt::join(colours, ", ")));
    // The colour is parsed here, so a malformed value stops the command before any pick is made on
    // the session.
    out.push_back({&param, ParseRgb(value, param.cliName)});
  }
  return out;
}

}  // namespace

// Works from cheap checks to costly work: option values and the frame list first, then the effect,
// whose catalog is needed to resolve settings and picks, then files and colour. Nothing is applied
// to the session until all of these have passed.
int RunRender(const CommonOptions& common, const RenderOptions& options) {
  FramePlan plan;
  plan.depth = ParseDepth(options.depth);
  plan.via = ParseVia(options.via);
  plan.tasks = PlanFrames(options);

  EffectSession session(common.effectPath);
  const std::vector<ParamSetting> settings = ResolveSettings(session.Catalog(), options.preset, options.sets);
  const std::vector<Pick> picks = ResolvePicks(session.Catalog(), options.picks);
  CheckInputsAndOutputs(plan.tasks, options);
  // Owned here until the function returns; plan.colour only borrows it, so it must outlive
  // RenderFrames.
  const std::unique_ptr<ColourManagement> colour = MakeColourManagement(options.colour);

  if (options.clock) session.PinClock(*options.clock);
  // Faults are armed ahead of the settings and picks, not just ahead of the frames.
  ArmHostFaults(session, options.hostFaults);
  for (const ParamSetting& setting : settings) session.Apply(setting);
  // Picks come after the values they may read (the gray picker reads the black and white levels).
  for (const Pick& pick : picks) session.Pick(*pick.param, pick.rgb, plan.tasks.front().frame);

  // A count of 0 or less picks the hardware's thread count, or 1 if that is unknown.
  plan.threads = options.threads > 0 ? options.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Must stay below the picks, which use the first task's frame. With frames 1-10 asked for and
  // 1-4 complete, the picks are still made at frame 1, so a resumed run grades like the first one;
  // dropping frames earlier would move them to 5, or leave no first task at all.
  if (options.skipExisting) {
    // Taken before DropCompleteFrames shrinks the list. With 4 of 10 frames done, the message
    // reads 4 of 10, rendering 6.
    const std::size_t asked = plan.tasks.size();
    const std::size_t done = DropCompleteFrames(plan.tasks, plan.threads);
    if (!common.quiet && plan.tasks.empty())
      std::fprintf(stderr, "kelvane: all %zu frames already complete\n", asked);
    else if (!common.quiet)
      std::fprintf(stderr, "kelvane: %zu of %zu frames already complete; rendering %zu\n", done, asked,
                   plan.tasks.size());
    // Finding nothing left to do is a success, and under quiet it ends without a message.
    if (plan.tasks.empty()) return kExitOk;
  }
  // Counts the frames left after skipping, so a single remaining frame shows no progress bar.
  plan.showProgress = !common.quiet && plan.tasks.size() > 1;
  plan.maxPixels = options.maxPixels;
  plan.colour = colour.get();
  InstallInterruptHandler();
  // Only folders of frames still to be rendered are visited, as the list has already been cut
  // down.
  RemoveLeftovers(plan.tasks);
  const FramesOutcome outcome = RenderFrames(session, plan);
  // A failed frame does not come this way: RenderFrames throws for it. The total printed leaves
  // out skipped frames.
  if (outcome.interrupted) {
    std::fprintf(stderr, "kelvane: interrupted; %d of %zu frames written\n", outcome.written, plan.tasks.size());
    return InterruptExitCode();
  }
  return kExitOk;
}

}  // namespace kelvane::cli
