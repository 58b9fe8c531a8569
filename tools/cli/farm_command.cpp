// kelvane farm slurm: checks the job here (effect, preset, frames, folders), then writes the
// array-job script and, when asked, submits it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/command.h"
#include "tools/effect_session.h"
#include "tools/farm_script.h"
#include "tools/farm_submit.h"
#include "tools/frame_check.h"
#include "tools/frame_pattern.h"
#include "tools/plain_image.h"
#include "tools/render_options.h"
#include "tools/render_plan.h"
#include "tools/script_quoting.h"
#include "tools/source_files.h"
#include "tools/whole_file.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

// Paths as every node must see them: absolute, without "." and ".." parts.
std::string Absolute(const std::string& path) {
  return fs::absolute(path).lexically_normal().string();
}

FramePattern SequenceOrThrow(const std::string& path, const char* what) {
  const auto pattern = ParseFramePattern(path);
  if (!pattern)
    throw CliError(
        fmt::format("the {} {} is not a sequence: name it with a frame pattern such as "
                    "shot.####.exr",
                    what, path));
  return *pattern;
}

// The frames asked for (default: first to last input found), every one with its input.
FrameRange FramesToRender(const FarmSlurmOptions& options, const FramePattern& input) {
  const std::vector<int> found = FindFrames(input);
  const RenderOptions& render = options.render;
  if (found.empty() && render.frames.empty())
    throw CliError("input not found: no files match " + render.input);
  const FrameRange range = render.frames.empty() ? FrameRange{found.front(), found.back()}
                                                 : ParseFrameRange(render.frames);
  if (static_cast<long long>(range.last) - range.first + 1 > kMaxFramesPerCommand)
    throw CliError(fmt::format("frames {}-{}: one job renders at most {} frames; split the range",
                               range.first, range.last, kMaxFramesPerCommand));
  std::vector<int> missing;
  auto next = std::lower_bound(found.begin(), found.end(), range.first);
  for (int f = range.first; f <= range.last; ++f) {
    if (next != found.end() && *next == f)
      ++next;
    else
      missing.push_back(f);
  }
  if (!missing.empty())
    throw CliError(fmt::format("input frames missing from {}: {} (of {}-{})", render.input,
                               FrameList(missing), range.first, range.last));
  return range;
}

// "shot.####.exr" gives "shot": names the job, its logs and its script.
std::string SequenceName(const FramePattern& output) {
  std::string name = fs::path(output.prefix + "x").filename().string();
  name.pop_back();
  while (!name.empty() && (name.back() == '.' || name.back() == '_' || name.back() == '-'))
    name.pop_back();
  return name.empty() ? "frames" : name;
}

// A Slurm file-name pattern for the task logs in `folder`; "%" there must not read as a field.
std::string LogPattern(const std::string& folder, const std::string& name) {
  if (folder.find('\\') != std::string::npos)
    throw CliError("the output folder " + folder +
                   " contains a backslash, which Slurm log names cannot hold");
  std::string escaped;
  for (char c : folder) escaped += c == '%' ? std::string("%%") : std::string(1, c);
  return escaped + "/" + name + ".%A_%a.log";
}

void CheckSbatchArgs(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (arg.empty() || arg[0] != '-')
      throw CliError("--sbatch-arg " + arg +
                     ": give one sbatch option, e.g. --sbatch-arg=--partition=render");
    if (arg.rfind("--array", 0) == 0 || arg.rfind("-a", 0) == 0)
      throw CliError("--sbatch-arg " + arg +
                     ": the array is one task per chunk; choose its size with --chunk");
  }
}

// Executable, so that it also runs by hand.
void WriteScript(const std::string& path, const std::string& text) {
  WriteFileWhole(path, text);
  std::error_code ec;
  fs::permissions(WriteTargetOf(path),
                  fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, ec);
  if (ec) throw CliError("cannot make " + path + " executable: " + ec.message());
}

// The script never replaces a frame, the preset or any other file the job reads.
void RefuseOverwritingSources(const std::string& script, const FarmJob& job,
                              const FramePattern& input, const RenderOptions& render) {
  SourceFiles sources;
  for (int f = job.frames.first; f <= job.frames.last; ++f) sources.Add(input.PathFor(f));
  sources.Add(render.preset);
  sources.Add(render.colour.ocioConfig);
  for (const std::string& file : job.nodeFiles) sources.Add(file);
  sources.RefuseAsOutput(script, "name the script differently with --script");
}

int RunFarmSlurm(const CommonOptions& common, const FarmSlurmOptions& options) {
  FarmJob job;
  const RenderOptions& render = options.render;
  job.input = Absolute(render.input);
  job.output = Absolute(render.output);
  const FramePattern input = SequenceOrThrow(job.input, "input");
  const FramePattern output = SequenceOrThrow(job.output, "output");
  job.frames = FramesToRender(options, input);
  job.chunk = options.chunk;
  job.jobs = render.threads;
  CheckSbatchArgs(options.sbatchArgs);
  job.sbatchArgs = options.sbatchArgs;

  std::error_code ec;
  const std::string inputFolder = fs::path(job.input).parent_path().string();
  const std::string outputFolder = fs::path(job.output).parent_path().string();
  if (!fs::is_directory(inputFolder, ec))
    throw CliError("input folder does not exist: " + inputFolder);
  if (!fs::is_directory(outputFolder, ec))
    throw CliError("output folder does not exist: " + outputFolder);

  // A mistake in the grade fails here once, not in every task on the cluster.
  job.effect = Absolute(common.effectPath);
  job.kelvane = fs::read_symlink("/proc/self/exe", ec).string();
  if (ec) throw CliError("cannot find the path of the kelvane program: " + ec.message());
  EffectSession session(job.effect);
  // Every task picks where the job starts, as one render of all the frames would.
  const int pickFrame = render.pickFrame.value_or(job.frames.first);
  if (!fs::is_regular_file(input.PathFor(pickFrame), ec))
    throw CliError(
        fmt::format("--pick-frame {}: no input frame {}", pickFrame, input.PathFor(pickFrame)));
  // The plan of one render of all the job's frames: what every task checks, checked once here.
  RenderOptions whole = render;
  whole.frames = fmt::format("{}-{}", job.frames.first, job.frames.last);
  whole.pickFrame = pickFrame;
  const RenderPlan plan = BuildRenderPlan(whole, session.Catalog(), true);
  // Said once here as each task's log says it: the grade renders a matte, a view or a split.
  for (const ParamSetting& setting : plan.grade.settings) session.Apply(setting);
  std::vector<int> frames;
  for (int f = job.frames.first; f <= job.frames.last; ++f) frames.push_back(f);
  WarnIfNotPlain(session, frames);
  job.renderArgs = options.taskArgs;
  job.renderArgs.push_back(fmt::format("--pick-frame={}", pickFrame));
  job.nodeFiles = options.taskFiles;
  // The configuration checked here, not whatever $OCIO a node has.
  const char* ocio = std::getenv("OCIO");
  if (!render.colour.workingSpace.empty() && render.colour.ocioConfig.empty() && ocio != nullptr &&
      fs::is_regular_file(ocio, ec)) {
    job.renderArgs.push_back("--ocio=" + Absolute(ocio));
    job.nodeFiles.push_back(Absolute(ocio));
  }
  job.nodeFiles.push_back(inputFolder);
  const std::string name = SequenceName(output);
  job.jobName = "kelvane-" + name;
  job.logPattern = LogPattern(outputFolder, name);

  const std::string script =
      options.script.empty() ? outputFolder + "/" + name + ".sbatch" : Absolute(options.script);
  RefuseOverwritingSources(script, job, input, render);
  WriteScript(script, SbatchScript(job));
  std::printf("wrote %s: frames %d-%d in %d array tasks of up to %d frames\n", script.c_str(),
              job.frames.first, job.frames.last, ChunkCount(job), job.chunk);
  if (!options.submit) {
    std::printf("submit it with: sbatch %s\n", ShellWord(script, "the script path").c_str());
    return kExitOk;
  }
  std::printf("submitted job %s\n", SubmitToSlurm(script).c_str());
  return kExitOk;
}

CommandRun DeclareFarmSlurm(CLI::App& cmd, CommonOptions& common) {
  struct State {
    FarmSlurmOptions options;
    std::vector<RenderOption> declared;
    bool quiet = false;  // the tasks' -q
  };
  auto state = std::make_shared<State>();
  FarmSlurmOptions& s = state->options;
  state->declared = DeclareRenderOptions(cmd, s.render, state->quiet, true);
  cmd.add_option("--chunk", s.chunk, "Frames per array task")
      ->group("Farm")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  cmd.add_option("--sbatch-arg", s.sbatchArgs,
                 "An sbatch option for every task, e.g. --sbatch-arg=--partition=render (may "
                 "repeat)")
      ->group("Farm")
      ->allow_extra_args(false);
  cmd.add_option("--script", s.script, "Where to write the script (default: OUTPUT's folder)")
      ->group("Farm");
  cmd.add_flag("--submit", s.submit, "Submit the script with sbatch and print the job id")
      ->group("Farm");
  cmd.footer(
      "The render options are those of 'kelvane render'; each task gets the ones given, as typed, "
      "with files made absolute.");
  return [&common, state] {
    state->options.taskArgs = TaskArgs(state->declared);
    state->options.taskFiles = TaskFiles(state->declared);
    return RunFarmSlurm(common, state->options);
  };
}

}  // namespace

const Command kFarmSlurmCommand{
    "farm", "slurm",
    "Write an sbatch array-job script that renders the sequence in chunks (and submit it)",
    DeclareFarmSlurm};

}  // namespace kelvane::cli
