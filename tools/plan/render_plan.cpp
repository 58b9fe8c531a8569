/*
 * Turns the options of one render into a RenderPlan, throwing CliError at the first value found
 * wrong. ParseRenderSettings fills in what does not depend on the frame list; BuildRenderPlan
 * calls it, then plans the tasks and runs the checks that need them. The helpers above them work
 * on that task list, whose first entry stands for the whole job when the output folder, the format
 * and the default pick frame are decided.
 */
#include "tools/render_plan.h"
#include "tools/input_file.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <thread>

#include <fmt/format.h>

#include "host/callback_names.h"
#include "tools/cli_error.h"
#include "tools/frame_tasks.h"
#include "tools/output_format.h"
#include "tools/param_value.h"
#include "tools/source_files.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

// Needs at least one task, since front() is read without a test. Each input is checked, but only
// the first output's folder.
void CheckInputsAndOutputs(const std::vector<FrameTask>& tasks) {
  std::error_code ec;
  for (const FrameTask& task : tasks) CheckInputFile(task.input);
  const fs::path folder = fs::path(tasks.front().output).parent_path();
  // A bare name such as out.png has an empty parent path, which means the current folder and needs
  // no check. Passing ec makes a failed lookup count as "not a folder" instead of throwing a
  // filesystem error.
  if (!folder.empty() && !fs::is_directory(folder, ec))
    throw CliError("output folder does not exist: " + folder.string());
}

// Sources are compared as files, so no spelling of a path can slip an input under an output;
// every file the command writes (frames and the saved preset) is checked before any is.
void RefuseOverwritingSources(const std::vector<FrameTask>& tasks, const RenderOptions& options) {
  if (options.overwriteInput) return;
  SourceFiles sources;
  // Every input is gathered before any output is compared, because the output of frame 1 could be
  // the input of frame 2.
  for (const FrameTask& task : tasks) sources.Add(task.input);
  sources.Add(options.preset);
  sources.Add(options.colour.ocioConfig);
  for (const FrameTask& task : tasks)
    sources.RefuseAsOutput(task.output, "give --overwrite-input to do so");
  sources.RefuseAsOutput(options.savePreset, "give --overwrite-input to do so");
}

// The first frame asked for unless --pick-frame names another (a farm's tasks all pick where
// the job starts).
FrameTask PickTask(const std::vector<FrameTask>& tasks, const RenderOptions& options) {
  if (!options.pickFrame) return tasks.front();
  const auto input = InputPattern(options.input);
  // The pick frame need not be one of the tasks: with tasks 50-60 and --pick-frame 10, a sequence
  // gives the path of frame 10. A still has one path for any frame.
  return {*options.pickFrame, input ? input->PathFor(*options.pickFrame) : options.input, ""};
}

}  // namespace

// The match is exact, so "08" is refused. No value leaves the choice to HostDepthFor, which then
// takes the image's own depth.
std::optional<SampleDepth> ParseDepth(const std::string& text) {
  if (text.empty()) return std::nullopt;
  if (text == "8") return SampleDepth::k8;
  if (text == "16") return SampleDepth::k16;
  if (text == "32") return SampleDepth::k32;
  throw CliError(fmt::format(
      "--depth: unsupported depth '{}': the host renders at 8, 16 or 32 bits", Abbreviated(text)));
}

// Empty text is refused like any unknown word, so the options must already hold a default.
RenderVia ParseVia(const std::string& text) {
  if (text == "render") return RenderVia::Render;
  if (text == "checkout") return RenderVia::Checkout;
  throw CliError(fmt::format("unknown --via '{}': use 'render' or 'checkout'", Abbreviated(text)));
}

std::vector<HostFault> ParseHostFaults(const std::vector<std::string>& faults) {
  std::vector<HostFault> parsed;
  for (const std::string& text : faults) {
    const auto [callback, code] = SplitAssignment(text, "--fail-host-call");
    const auto& names = host::callback::kAll;
    if (std::find(std::begin(names), std::end(names), callback) == std::end(names))
      throw CliError(
          fmt::format("--fail-host-call {}: unknown host callback '{}'; the callbacks are {}",
                      Abbreviated(text), Abbreviated(callback), fmt::join(names, ", ")));
    int value = 0;
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
    // Three ways to fail: no number or one too large for int (ec), trailing text as in "12x"
    // (end), and zero. "-3" passes; "+3" does not, as from_chars takes no plus sign.
    if (ec != std::errc() || end != code.data() + code.size() || value == 0)
      throw CliError("--fail-host-call " + Abbreviated(text) +
                     ": expected NAME=CODE with a non-zero whole number");
    parsed.push_back({callback, value});
  }
  return parsed;
}

RenderPlan ParseRenderSettings(const RenderOptions& options, const ParamCatalog& catalog,
                               bool quiet) {
  RenderPlan plan;
  FramePlan& frames = plan.frames;
  frames.depth = ParseDepth(options.depth);
  if (!options.outputDepth.empty()) frames.outputType = ParseSampleType(options.outputDepth);
  frames.via = ParseVia(options.via);
  plan.grade = BuildGradePlan(catalog, options.preset, options.sets, options.picks, options.repick,
                              options.withViewer);
  // Must follow BuildGradePlan, whose result replaces the whole grade and would wipe out solves
  // added earlier.
  AddSolves(plan.grade, options.solves);
  plan.hostFaults = ParseHostFaults(options.hostFaults);
  // Zero or a negative count means one thread per hardware thread; hardware_concurrency may return
  // 0 when it cannot tell, hence the floor of 1.
  frames.threads = options.threads > 0
                       ? options.threads
                       : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  frames.read = {options.maxPixels, options.part};
  frames.quiet = quiet;
  plan.clock = options.clock;
  plan.seed = options.seed;
  plan.savePreset = options.savePreset;
  plan.skipExisting = options.skipExisting;
  return plan;
}

RenderPlan BuildRenderPlan(const RenderOptions& options, const ParamCatalog& catalog, bool quiet) {
  RenderPlan plan = ParseRenderSettings(options, catalog, quiet);
  FramePlan& frames = plan.frames;
  frames.tasks = PlanFrameTasks(options.input, options.output, options.frames);
  CheckInputsAndOutputs(frames.tasks);
  frames.write = ParseCompression(OutputFormat(frames.tasks.front().output), options.compression);
  RefuseOverwritingSources(frames.tasks, options);
  plan.colour = MakeColourManagement(options.colour);
  // Borrowed from plan.colour. Moving the plan keeps the pointee in place, but replacing
  // plan.colour would leave this pointer dangling.
  frames.colour = plan.colour.get();
  plan.pickAt = PickTask(frames.tasks, options);
  CheckPicksInside(plan.grade, plan.pickAt.input, frames.read);
  frames.showProgress = !quiet && frames.tasks.size() > 1;
  return plan;
}

}  // namespace kelvane::cli
