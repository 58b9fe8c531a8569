// kelvane render: checks everything the user asked for before any pixel is read, then
// renders the frames.
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/colour_pick.h"
#include "tools/image_files.h"
#include "tools/commands.h"
#include "tools/effect_session.h"
#include "tools/frame_pattern.h"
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
    if (input) {
      const std::vector<int> found = FindFrames(*input);
      std::vector<int> missing;
      std::set_difference(frames.begin(), frames.end(), found.begin(), found.end(), std::back_inserter(missing));
      if (!missing.empty())
        throw CliError(fmt::format("--frames {} names {} the sequence {} lacks: {}", options.frames,
                                   missing.size() == 1 ? "a frame" : "frames", options.input,
                                   FrameListText(missing)));
    }
  } else if (input) {
    frames = FindFrames(*input);
    if (frames.empty()) throw CliError("input not found: no files match " + options.input);
    if (const std::vector<int> gaps = GapsIn(frames); !gaps.empty())
      std::fprintf(stderr, "kelvane: warning: the sequence %s lacks %s %s between its first frame %d and its "
                   "last %d; rendering the %zu frames it has\n",
                   options.input.c_str(), gaps.size() == 1 ? "frame" : "frames", FrameListText(gaps).c_str(),
                   frames.front(), frames.back(), frames.size());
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

[[noreturn]] void RefuseColourSet(const ParamInfo& param, std::string_view text) {
  throw CliError(fmt::format(
      "--set {}: {} is a colour the effect only reads when it is picked (it then derives {}); --set "
      "would store it and change nothing. Use --pick {}=R,G,B, or --pick {}=@X,Y to sample the input",
      text, param.cliName, param.cliName.ends_with("Balance") ? "a band's balance wheel" : "the band's input level",
      param.cliName, param.cliName));
}

// The values to store, in order (preset first, then --set); the preset's colours are picks by
// value and come back in `picks`, ahead of the --pick ones.
std::vector<ParamSetting> ResolveSettings(const ParamCatalog& catalog, const RenderOptions& options,
                                          std::vector<PickRequest>& picks) {
  std::vector<ParamSetting> settings;
  if (!options.preset.empty()) {
    for (ParamSetting& setting : LoadPreset(options.preset, catalog)) {
      const ParamInfo& param = catalog.Resolve(std::to_string(setting.index));
      if (param.kind == ParamKindColor)
        picks.push_back({&param, "", setting.keys.front().value.rgb, std::nullopt});
      else
        settings.push_back(std::move(setting));
    }
  }
  for (const std::string& text : options.sets) {
    const auto [name, value] = SplitAssignment(text, "--set");
    const ParamInfo& param = catalog.Resolve(name);
    if (param.kind == ParamKindColor) RefuseColourSet(param, text);
    settings.push_back({param.index, false, {{0, ParseParamValue(param, value)}}});
  }
  for (const std::string& text : options.picks) picks.push_back(ParsePick(catalog, text));
  return settings;
}

std::string ValuesText(const EffectSession& session, const std::vector<int>& indices, int frame) {
  std::vector<std::string> parts;
  for (int index : indices) {
    const ParamInfo& param = session.Catalog().Resolve(std::to_string(index));
    parts.push_back(fmt::format("{} = {}", param.cliName, FormatValue(param, session.ValueAt(param, frame))));
  }
  return parts.empty() ? "nothing (the effect changed no value)" : fmt::format("{}", fmt::join(parts, ", "));
}

// Makes each pick as the user's at the first frame rendered, through the effect's
// parameter-changed handling; returns the colours picked, resolved, for a saved preset.
std::vector<ParamSetting> MakePicks(EffectSession& session, const std::vector<PickRequest>& picks,
                                    const FrameTask& at, bool quiet) {
  std::optional<RgbaImage> image;
  std::vector<ParamSetting> made;
  for (const PickRequest& pick : picks) {
    Rgb rgb{};
    std::string source;
    if (pick.sample) {
      if (!image) image = ReadImageFile(at.input);
      const SampledColour sampled = SampleImage(*image, *pick.sample, pick.text);
      rgb = sampled.rgb;
      source = fmt::format(" sampled {:.2f},{:.2f},{:.2f} (8-bit units) from {}", sampled.mean[0], sampled.mean[1],
                           sampled.mean[2], at.input);
      if (sampled.clipped)
        std::fprintf(stderr, "kelvane: warning: --pick %s: the sample %.4g,%.4g,%.4g lies outside what the picker "
                     "holds (8-bit 0 to 255) and is clipped to %d,%d,%d\n",
                     pick.text.c_str(), sampled.mean[0] / 255, sampled.mean[1] / 255, sampled.mean[2] / 255, rgb[0],
                     rgb[1], rgb[2]);
    } else {
      rgb = *pick.rgb;
    }
    const std::vector<int> changed = session.Pick(*pick.param, rgb, at.frame);
    if (!quiet)
      std::fprintf(stderr, "kelvane: pick %s = %d,%d,%d%s: %s\n", pick.param->cliName.c_str(), rgb[0], rgb[1],
                   rgb[2], source.c_str(), ValuesText(session, changed, at.frame).c_str());
    made.push_back({pick.param->index, false, {{0, {0, rgb}}}});
  }
  return made;
}

}  // namespace

int RunRender(const CommonOptions& common, const RenderOptions& options) {
  FramePlan plan;
  plan.depth = ParseDepth(options.depth);
  plan.via = ParseVia(options.via);
  plan.tasks = PlanFrames(options);

  EffectSession session(common.effectPath);
  std::vector<PickRequest> picks;
  const std::vector<ParamSetting> settings = ResolveSettings(session.Catalog(), options, picks);
  CheckInputsAndOutputs(plan.tasks);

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
  const std::vector<ParamSetting> picked = MakePicks(session, picks, plan.tasks.front(), common.quiet);
  if (!options.savePreset.empty())
    SavePreset(options.savePreset, PresetText(session.Catalog(), settings, picked));

  plan.threads = options.threads > 0 ? options.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  plan.showProgress = !common.quiet && plan.tasks.size() > 1;
  InstallInterruptHandler();
  const FramesOutcome outcome = RenderFrames(session, plan);
  if (outcome.interrupted) {
    std::fprintf(stderr, "kelvane: interrupted; %d of %zu frames written\n", outcome.written, plan.tasks.size());
    return kExitInterrupted;
  }
  return kExitOk;
}

}  // namespace kelvane::cli
