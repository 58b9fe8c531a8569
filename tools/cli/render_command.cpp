// kelvane render: checks everything the user asked for before any pixel is read, then
// renders the frames.
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <set>
#include <thread>

#include <fmt/format.h>

#include "host/callback_names.h"
#include "tools/cli_error.h"
#include "tools/colour_pick.h"
#include "tools/commands.h"
#include "tools/effect_session.h"
#include "tools/file_frame.h"
#include "tools/frame_check.h"
#include "tools/frame_pattern.h"
#include "tools/grade_settings.h"
#include "tools/image_files.h"
#include "tools/interrupt.h"
#include "tools/param_value.h"
#include "tools/partial_files.h"
#include "tools/plain_image.h"
#include "tools/preset.h"
#include "tools/render_frames.h"
#include "tools/source_files.h"
#include "tools/whole_file.h"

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

// A name is a frame pattern only where it names frames: an input file that exists under
// its own name is that file, and the output is a pattern only for numbered frames (a
// sequence input or --frames).
std::optional<FramePattern> InputPattern(const RenderOptions& options) {
  std::error_code ec;
  return fs::is_regular_file(options.input, ec) ? std::nullopt : ParseFramePattern(options.input);
}

std::vector<FrameTask> PlanFrames(const RenderOptions& options) {
  const auto input = InputPattern(options);
  const std::optional<FrameRange> range =
      options.frames.empty() ? std::nullopt : std::optional(ParseFrameRange(options.frames));
  const auto output = input || range ? ParseFramePattern(options.output) : std::nullopt;
  std::vector<int> frames;
  if (range) {
    const long long count = static_cast<long long>(range->last) - range->first + 1;
    if (count > kMaxFramesPerCommand)
      throw CliError(fmt::format(
          "--frames {} asks for {} frames; one command renders at most {}: split the range",
          options.frames, count, kMaxFramesPerCommand));
    for (int f = range->first; f <= range->last; ++f) frames.push_back(f);
    if (input) {
      const std::vector<int> found = FindFrames(*input);
      std::vector<int> missing;
      std::set_difference(frames.begin(), frames.end(), found.begin(), found.end(),
                          std::back_inserter(missing));
      if (!missing.empty())
        throw CliError(fmt::format("--frames {} names {} the sequence {} lacks: {}", options.frames,
                                   missing.size() == 1 ? "a frame" : "frames", options.input,
                                   FrameListText(missing)));
    }
  } else if (input) {
    frames = FindFrames(*input);
    if (frames.empty()) throw CliError("input not found: no files match " + options.input);
    if (frames.size() > static_cast<std::size_t>(kMaxFramesPerCommand))
      throw CliError(
          fmt::format("{} matches {} frames; one command renders at most {}: give --frames A-B",
                      options.input, frames.size(), kMaxFramesPerCommand));
    if (const std::vector<int> gaps = GapsIn(frames); !gaps.empty())
      std::fprintf(
          stderr,
          "kelvane: warning: the sequence %s lacks %s %s between its first frame %d and its "
          "last %d; rendering the %zu frames it has\n",
          options.input.c_str(), gaps.size() == 1 ? "frame" : "frames", FrameListText(gaps).c_str(),
          frames.front(), frames.back(), frames.size());
  } else {
    frames.push_back(0);
  }
  if (frames.size() > 1 && !output)
    throw CliError(
        fmt::format("{} frames cannot go into the one file {}: name the output with a frame "
                    "pattern such as out.####.png",
                    frames.size(), options.output));
  std::vector<FrameTask> tasks;
  tasks.reserve(frames.size());
  for (int frame : frames)
    tasks.push_back({frame, input ? input->PathFor(frame) : options.input,
                     output ? output->PathFor(frame) : options.output});
  return tasks;
}

// Sources are compared as files, so no spelling of a path can slip an input under an output.
void RefuseOverwritingSources(const std::vector<FrameTask>& tasks, const RenderOptions& options) {
  if (options.overwriteInput) return;
  SourceFiles sources;
  for (const FrameTask& task : tasks) sources.Add(task.input);
  sources.Add(options.preset);
  for (const FrameTask& task : tasks)
    sources.RefuseAsOutput(task.output, "give --overwrite-input to do so");
}

void CheckInputsAndOutputs(const std::vector<FrameTask>& tasks, const RenderOptions& options) {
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
  RefuseOverwritingSources(tasks, options);
}

// Temporaries that killed runs left where this one writes.
void RemoveLeftovers(const std::vector<FrameTask>& tasks) {
  std::set<std::string> folders;
  for (const FrameTask& task : tasks) {
    const std::string target = WriteTargetOf(task.output);
    folders.insert(fs::path(target).parent_path().string());
  }
  for (const std::string& folder : folders) RemoveDeadPartials(folder);
}

void ArmHostFaults(EffectSession& session, const std::vector<std::string>& faults) {
  for (const std::string& text : faults) {
    const auto [callback, code] = SplitAssignment(text, "--fail-host-call");
    const auto& names = host::callback::kAll;
    if (std::find(std::begin(names), std::end(names), callback) == std::end(names))
      throw CliError(
          fmt::format("--fail-host-call {}: unknown host callback '{}'; the callbacks are {}", text,
                      Abbreviated(callback), fmt::join(names, ", ")));
    int value = 0;
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
    if (ec != std::errc() || end != code.data() + code.size() || value == 0)
      throw CliError("--fail-host-call " + Abbreviated(text) +
                     ": expected NAME=CODE with a non-zero whole number");
    session.FailHostCall(callback, value);
  }
}

std::string ValuesText(const EffectSession& session, const std::vector<int>& indices, int frame) {
  std::vector<std::string> parts;
  for (int index : indices) {
    const ParamInfo& param = session.Catalog().Resolve(std::to_string(index));
    parts.push_back(
        fmt::format("{} = {}", param.cliName, FormatValue(param, session.ValueAt(param, frame))));
  }
  return parts.empty() ? "nothing (the effect changed no value)"
                       : fmt::format("{}", fmt::join(parts, ", "));
}

// Makes each pick as the user's at the pick frame (see PickTask), through the effect's
// parameter-changed handling; returns where each was made and what it set, for a saved preset.
std::vector<PickRecord> MakePicks(EffectSession& session, const std::vector<PickRequest>& picks,
                                  const FrameTask& at, bool quiet) {
  std::optional<RgbaImage> image;
  std::vector<PickRecord> made;
  for (const PickRequest& pick : picks) {
    Rgb rgb{};
    std::string source;
    if (pick.sample) {
      if (!image) image = ReadImageFile(at.input);
      const SampledColour sampled = SampleImage(*image, *pick.sample, pick.text);
      rgb = sampled.rgb;
      source = fmt::format(" sampled {:.2f},{:.2f},{:.2f} (8-bit units) from {}", sampled.mean[0],
                           sampled.mean[1], sampled.mean[2], at.input);
      if (sampled.clipped)
        std::fprintf(
            stderr,
            "kelvane: warning: --pick %s: the sample %.4g,%.4g,%.4g lies outside what the picker "
            "holds (8-bit 0 to 255) and is clipped to %d,%d,%d\n",
            pick.text.c_str(), sampled.mean[0] / 255, sampled.mean[1] / 255, sampled.mean[2] / 255,
            rgb[0], rgb[1], rgb[2]);
    } else {
      rgb = *pick.rgb;
    }
    const std::vector<int> changed = session.Pick(*pick.param, rgb, at.frame);
    if (!quiet)
      std::fprintf(stderr, "kelvane: pick %s = %d,%d,%d%s: %s\n", pick.param->cliName.c_str(),
                   rgb[0], rgb[1], rgb[2], source.c_str(),
                   ValuesText(session, changed, at.frame).c_str());
    PickRecord record{pick.param->index, rgb, "", at.frame, {}};
    if (pick.sample) record.at = pick.text.substr(pick.text.find('=') + 1);
    for (int index : changed)
      record.sets.emplace_back(
          index, session.ValueAt(session.Catalog().Resolve(std::to_string(index)), at.frame));
    made.push_back(std::move(record));
  }
  return made;
}

// A recorded pick made again (--repick): sampled where it was taken, or by its colour.
PickRequest Repick(const ParamCatalog& catalog, const PickRecord& record) {
  const ParamInfo& colour = catalog.Resolve(std::to_string(record.colour));
  if (!record.at.empty()) return ParsePick(catalog, colour.cliName + "=" + record.at);
  return {&colour, colour.cliName, record.rgb, std::nullopt};
}

// What the render used, for --save-preset: each parameter's keyframes as set, or the value
// the host holds at the pick frame (where picks wrote theirs).
std::vector<ParamSetting> UsedValues(const EffectSession& session,
                                     const std::vector<ParamSetting>& settings,
                                     const std::vector<PickRecord>& picks, int frame) {
  std::vector<ParamSetting> values;
  for (const ParamInfo& param : session.Catalog().All()) {
    if (!param.HasValue() || param.kind == ParamKindColor) continue;
    const auto set = std::find_if(settings.rbegin(), settings.rend(),
                                  [&](const ParamSetting& s) { return s.index == param.index; });
    const bool picked = std::any_of(picks.begin(), picks.end(), [&](const PickRecord& p) {
      return std::any_of(p.sets.begin(), p.sets.end(),
                         [&](const auto& s) { return s.first == param.index; });
    });
    if (set != settings.rend() && set->animated && !picked)
      values.push_back(*set);
    else
      values.push_back({param.index, false, {{0, session.ValueAt(param, frame)}}});
  }
  return values;
}

// The frame the picks are made at, with its input: the first frame asked for unless
// --pick-frame names another (a farm's tasks all pick where the job starts).
FrameTask PickTask(const std::vector<FrameTask>& tasks, const RenderOptions& options) {
  if (!options.pickFrame) return tasks.front();
  const auto input = InputPattern(options);
  return {*options.pickFrame, input ? input->PathFor(*options.pickFrame) : options.input, ""};
}

}  // namespace

int RunRender(const CommonOptions& common, const RenderOptions& options) {
  FramePlan plan;
  plan.depth = ParseDepth(options.depth);
  if (!options.outputDepth.empty()) plan.outputType = ParseSampleType(options.outputDepth);
  plan.via = ParseVia(options.via);
  plan.tasks = PlanFrames(options);

  EffectSession session(common.effectPath);
  const ParamCatalog& catalog = session.Catalog();
  PresetDocument preset;
  if (!options.preset.empty()) preset = LoadPresetDocument(options.preset, catalog);
  const std::vector<ParamSetting> sets = ResolveSettings(catalog, "", options.sets);
  // The preset's colours are picks by value, made after its values; its record of picks is
  // made again only when asked.
  std::vector<PickRequest> presetPicks;
  for (const ParamSetting& colour : TakeColourPicks(catalog, preset.settings))
    presetPicks.push_back({&catalog.Resolve(std::to_string(colour.index)), "",
                           colour.keys.front().value.rgb, std::nullopt});
  if (options.repick)
    for (const PickRecord& record : preset.picks) presetPicks.push_back(Repick(catalog, record));
  std::vector<PickRequest> picks;
  for (const std::string& text : options.picks) picks.push_back(ParsePick(catalog, text));
  CheckInputsAndOutputs(plan.tasks, options);
  const std::unique_ptr<ColourManagement> colour = MakeColourManagement(options.colour);
  if (!colour)
    if (const std::string hint = LinearHint(plan.tasks.front().input); !hint.empty())
      std::fprintf(stderr,
                   "kelvane: warning: %s %s, and no --working-space is given: the effect grades "
                   "its values as display values (--working-space sRGB grades in sRGB)\n",
                   plan.tasks.front().input.c_str(), hint.c_str());

  session.SetDither(options.clock, options.seed);
  ArmHostFaults(session, options.hostFaults);
  // Preset, then --set, then --pick, each over the one before. Picks come after the values
  // they may read (the gray picker reads the black and white levels).
  const FrameTask pickAt = PickTask(plan.tasks, options);
  for (const ParamSetting& setting : preset.settings) session.Apply(setting);
  std::vector<PickRecord> made = MakePicks(session, presetPicks, pickAt, common.quiet);
  for (const ParamSetting& setting : sets) session.Apply(setting);
  for (PickRecord& record : MakePicks(session, picks, pickAt, common.quiet))
    made.push_back(std::move(record));
  if (!options.savePreset.empty()) {
    std::vector<ParamSetting> settings = preset.settings;
    settings.insert(settings.end(), sets.begin(), sets.end());
    std::vector<PickRecord> record = options.repick ? std::vector<PickRecord>{} : preset.picks;
    record.insert(record.end(), made.begin(), made.end());
    SavePreset(options.savePreset,
               PresetDocumentText(catalog, UsedValues(session, settings, made, pickAt.frame),
                                  record, preset.viewer));
  }

  plan.threads = options.threads > 0
                     ? options.threads
                     : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (options.skipExisting) {
    const std::size_t asked = plan.tasks.size();
    const std::size_t done = DropCompleteFrames(plan.tasks, plan.threads);
    if (!common.quiet && plan.tasks.empty())
      std::fprintf(stderr, "kelvane: all %zu frames already complete\n", asked);
    else if (!common.quiet)
      std::fprintf(stderr, "kelvane: %zu of %zu frames already complete; rendering %zu\n", done,
                   asked, plan.tasks.size());
    if (plan.tasks.empty()) return kExitOk;
  }
  plan.showProgress = !common.quiet && plan.tasks.size() > 1;
  plan.maxPixels = options.maxPixels;
  plan.colour = colour.get();
  plan.write.compression = options.compression;
  if (plan.tasks.size() > 0) {
    std::vector<int> frames;
    for (const FrameTask& task : plan.tasks) frames.push_back(task.frame);
    WarnIfNotPlain(session, frames);
  }
  plan.splitView =
      session.ValueAt(session.Catalog().Resolve("ShowSplitView"), plan.tasks.front().frame)
          .number != 0;
  plan.quiet = common.quiet;
  InstallInterruptHandler();
  RemoveLeftovers(plan.tasks);
  const FramesOutcome outcome = RenderFrames(session, plan);
  if (outcome.interrupted) {
    std::fprintf(stderr, "kelvane: interrupted; %d of %zu frames written\n", outcome.written,
                 plan.tasks.size());
    return InterruptExitCode();
  }
  return kExitOk;
}

void CheckRenderSettings(EffectSession& session, const RenderOptions& options) {
  ParseDepth(options.depth);
  if (!options.outputDepth.empty()) ParseSampleType(options.outputDepth);
  ParseVia(options.via);
  ResolveSettings(session.Catalog(), options.preset, options.sets);
  for (const std::string& text : options.picks) ParsePick(session.Catalog(), text);
  MakeColourManagement(options.colour);
}

}  // namespace kelvane::cli
