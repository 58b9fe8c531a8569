/*
 * Builds the text of a bash script that runs one chunk of a sequence as a Slurm array task, or the
 * whole range when started by hand. SbatchScript writes it from top to bottom: directives, quoted
 * variables, checks of the files and the output folder, the arithmetic that picks the frame range,
 * and last the render command. Later sections use shell variables set by earlier ones, so their
 * order is fixed. Text values pass through ShellWord or SbatchWord, while numbers are formatted
 * directly.
 */
#include "tools/farm_script.h"

#include <filesystem>

#include <fmt/format.h>

#include "tools/script_quoting.h"

namespace kelvane::cli {
namespace {

// Exit codes of the script's own checks, from sysexits: the node lacks an input (66) or
// cannot write the output (73).
constexpr int kExitNotVisible = 66;
constexpr int kExitCannotWrite = 73;

std::string Directive(const std::string& option, const std::string& what) {
  return fmt::format("#SBATCH {}\n", SbatchWord(option, what));
}

// Uses exec, so the render replaces the shell and its exit status becomes the task's. The names in
// double quotes are shell variables that SbatchScript must have set earlier in the script; the
// job's own values are baked in as quoted words.
std::string RenderCommand(const FarmJob& job) {
  std::string command =
      fmt::format("exec \"$kelvane\" --effect \"$effect\" render {} -o {}",
                  ShellWord(job.input, "the input"), ShellWord(job.output, "the output"));
  for (const std::string& arg : job.renderArgs)
    command += fmt::format(" {}", ShellWord(arg, "a render argument"));
  return command + " --skip-existing --frames \"$from-$to\" -j \"$jobs\"\n";
}

}  // namespace

// Both ends of the range count, and the division rounds up: frames 1-10 in chunks of 4 give (10 +
// 3) / 4 = 3 tasks. The chunk must be at least 1, as it is the divisor.
int ChunkCount(const FarmJob& job) {
  const int frames = job.frames.last - job.frames.first + 1;
  return (frames + job.chunk - 1) / job.chunk;
}

std::string SbatchScript(const FarmJob& job) {
  const int tasks = ChunkCount(job);
  std::string s = "#!/bin/bash\n";
  s += fmt::format(
      "# kelvane farm: frames {}-{} of a sequence in {} array tasks of up to {} frames.\n"
      "#   sbatch THIS_SCRIPT                         render on the cluster\n"
      "#   bash THIS_SCRIPT                           render every frame here\n"
      "#   SLURM_ARRAY_TASK_ID=N bash THIS_SCRIPT     render chunk N (0-{}) here\n"
      "# Frames already complete are left alone, so after an interruption run it again.\n",
      job.frames.first, job.frames.last, tasks, job.chunk, tasks - 1);
  // sbatch stops looking for directives at the first command, so all of them must come before the
  // `set` line below.
  s += Directive("--job-name=" + job.jobName, "the job name");
  s += Directive(fmt::format("--array=0-{}", tasks - 1), "the array");
  s += Directive("--output=" + job.logPattern, "the log file");
  for (const std::string& arg : job.sbatchArgs) s += Directive(arg, "--sbatch-arg " + arg);
  s += "set -euo pipefail\n\n";
  s += "kelvane=" + ShellWord(job.kelvane, "the kelvane path") + "\n";
  s += "effect=" + ShellWord(job.effect, "the effect path") + "\n";
  s += "output_folder=" +
       ShellWord(std::filesystem::path(job.output).parent_path().string(), "the output") + "\n";
  s += fmt::format("first={}\nlast={}\nchunk={}\n\n", job.frames.first, job.frames.last, job.chunk);

  s += "# Every node must see the same files at the same paths (shared storage).\n";
  s += "for file in \"$kelvane\" \"$effect\"";
  for (const std::string& file : job.nodeFiles)
    s += fmt::format(" {}", ShellWord(file, "a file the render reads"));
  s += fmt::format(
      "; do\n"
      "  if [ ! -r \"$file\" ]; then\n"
      "    echo \"kelvane farm: $file is not visible from $(hostname); put it where every node "
      "mounts it\" >&2\n"
      "    exit {}\n"
      "  fi\n"
      "done\n"
      "if [ ! -d \"$output_folder\" ] || [ ! -w \"$output_folder\" ]; then\n"
      "  echo \"kelvane farm: cannot write to $output_folder from $(hostname)\" >&2\n"
      "  exit {}\n"
      "fi\n\n",
      kExitNotVisible, kExitCannotWrite);

  // Doubled braces come out as single ones after formatting. The `:-` default is needed because
  // `set -u` would abort a run by hand, where the task id is unset. With first=1, last=10 and
  // chunk=4, task 2 gets from=9 and to=12, which is cut to 10. When job.jobs is 0, the CPU
  // expression is written out as text, so the node that runs the task evaluates it.
  s += fmt::format(
      "if [ -n \"${{SLURM_ARRAY_TASK_ID:-}}\" ]; then\n"
      "  if [ \"$SLURM_ARRAY_TASK_ID\" -lt 0 ] || [ \"$SLURM_ARRAY_TASK_ID\" -gt {} ]; then\n"
      "    echo \"kelvane farm: no chunk $SLURM_ARRAY_TASK_ID; the chunks are 0-{}\" >&2\n"
      "    exit 64\n"
      "  fi\n"
      "  from=$((first + SLURM_ARRAY_TASK_ID * chunk))\n"
      "  to=$((from + chunk - 1))\n"
      "  if [ \"$to\" -gt \"$last\" ]; then to=$last; fi\n"
      "else\n"
      "  from=$first\n"
      "  to=$last\n"
      "fi\n"
      "jobs={}\n\n",
      tasks - 1, tasks - 1,
      job.jobs > 0 ? std::to_string(job.jobs) : "${SLURM_CPUS_PER_TASK:-$(nproc)}");
  // This has to stay last, since nothing after an exec runs.
  s += RenderCommand(job);
  return s;
}

}  // namespace kelvane::cli
