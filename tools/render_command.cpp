// kelvane render: checks everything the user asked for before any pixel is read, then
// renders the frames.
#include <OpenImageIO/imageio.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/commands.h"
#include "tools/effect_session.h"
#include "tools/frame_pattern.h"
#include "tools/grade_settings.h"
#include "tools/interrupt.h"
#include "tools/param_value.h"
#include "tools/preset.h"
#include "tools/render_frames.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

std::optional<SampleDepth> ParseDepth(const std::string& text) {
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

std::vector<FrameTask> PlanFrames(const RenderOptions& options) {
  const auto input = ParseFramePattern(options.input);
  const auto output = ParseFramePattern(options.output);
  const std::optional<FrameRange> range =
      options.frames.empty() ? std::nullopt : std::optional(ParseFrameRange(options.frames));
  std::vector<int> frames;
  if (range) {
    for (int f = range->first; f <= range->last; ++f) frames.push_back(f);
  } else if (input) {
    frames = FindFrames(*input);
    if (frames.empty()) throw CliError("input not found: no files match " + options.input);
  } else if (output) {
    throw CliError("the output " + options.output + " is a sequence but the input is one image: give --frames A-B");
  } else {
    frames.push_back(0);
  }
  if (frames.size() > 1 && !output)
    throw CliError(fmt::format("{} frames cannot go into the one file {}: name the output with a frame "
                               "pattern such as out.####.png", frames.size(), options.output));
  std::vector<FrameTask> tasks;
  for (int frame : frames)
    tasks.push_back({frame, input ? input->PathFor(frame) : options.input,
                     output ? output->PathFor(frame) : options.output});
  return tasks;
}

void CheckInputsAndOutputs(const std::vector<FrameTask>& tasks) {
  std::error_code ec;
  for (const FrameTask& task : tasks) {
    if (!fs::exists(task.input, ec)) throw CliError("input not found: " + task.input);
    if (!fs::is_regular_file(task.input, ec)) throw CliError("input is not a file: " + task.input);
  }
  const fs::path folder = fs::path(tasks.front().output).parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec))
    throw CliError("output folder does not exist: " + folder.string());
  if (!OIIO::ImageOutput::create(tasks.front().output))
    throw CliError("cannot write " + tasks.front().output + ": no image format for that file name");
}

struct Pick {
  const ParamInfo* param;
  Rgb rgb;
};

std::vector<Pick> ResolvePicks(const ParamCatalog& catalog, const std::vector<std::string>& picks) {
  std::vector<std::string> colours;
  for (const ParamInfo& p : catalog.All())
    if (p.kind == ParamKindColor) colours.push_back(p.cliName);
  std::vector<Pick> out;
  for (const std::string& text : picks) {
    const auto [name, value] = SplitAssignment(text, "--pick");
    const ParamInfo& param = catalog.Resolve(name);
    if (param.kind != ParamKindColor)
      throw CliError(fmt::format("--pick {}: {} is a {}, not a colour; pick one of {}", text, param.cliName,
                                 param.KindName(), fmt::join(colours, ", ")));
    out.push_back({&param, ParseRgb(value, param.cliName)});
  }
  return out;
}

}  // namespace

int RunRender(const CommonOptions& common, const RenderOptions& options) {
  FramePlan plan;
  plan.depth = ParseDepth(options.depth);
  plan.via = ParseVia(options.via);
  plan.tasks = PlanFrames(options);

  EffectSession session(common.effectPath);
  const std::vector<ParamSetting> settings = ResolveSettings(session.Catalog(), options.preset, options.sets);
  const std::vector<Pick> picks = ResolvePicks(session.Catalog(), options.picks);
  CheckInputsAndOutputs(plan.tasks);
  const std::unique_ptr<ColourManagement> colour = MakeColourManagement(options.colour);

  if (options.clock) session.PinClock(*options.clock);
  for (const std::string& text : options.hostFaults) {
    const auto [callback, code] = SplitAssignment(text, "--fail-host-call");
    int value = 0;
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
    if (ec != std::errc() || end != code.data() + code.size() || value == 0)
      throw CliError("--fail-host-call " + text + ": expected NAME=CODE with a non-zero whole number");
    session.FailHostCall(callback, value);
  }
  for (const ParamSetting& setting : settings) session.Apply(setting);
  // Picks come after the values they may read (the gray picker reads the black and white levels).
  for (const Pick& pick : picks) session.Pick(*pick.param, pick.rgb, plan.tasks.front().frame);

  plan.threads = options.threads > 0 ? options.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  plan.showProgress = !common.quiet && plan.tasks.size() > 1;
  plan.colour = colour.get();
  InstallInterruptHandler();
  const FramesOutcome outcome = RenderFrames(session, plan);
  if (outcome.interrupted) {
    std::fprintf(stderr, "kelvane: interrupted; %d of %zu frames written\n", outcome.written, plan.tasks.size());
    return kExitInterrupted;
  }
  return kExitOk;
}

}  // namespace kelvane::cli
