/*
 * Declares the `farm` command and its two subcommands, binding each option to a field of the
 * caller's FarmCommands. The parser fills those fields later, so the object must stay in place
 * until parsing is done; the stored subcommand pointers let the caller tell which one was given.
 */
#include "tools/farm_options.h"

namespace kelvane::cli {

void AddFarmCommands(CLI::App& app, FarmCommands& farm) {
  CLI::App* farmCmd = app.add_subcommand("farm", "Render a sequence on a cluster with Slurm");
  // A bare `farm` is refused, as it has nothing to do by itself.
  farmCmd->require_subcommand(1);

  FarmSlurmOptions& s = farm.slurmOptions;
  farm.slurm = farmCmd->add_subcommand(
      "slurm", "Write an sbatch array-job script that renders the sequence in chunks (and submit it)");
  farm.slurm->add_option("INPUT", s.input, "Input sequence pattern (shot.####.exr), on storage every node sees")
      ->required();
  farm.slurm->add_option("-o,--output", s.output, "Output sequence pattern, on storage every node sees")
      ->required();
  farm.slurm->add_option("--preset", s.preset, "JSON preset of parameter values and keyframes")->required();
  farm.slurm->add_option("--frames", s.frames, "Frames to render: A-B (default: the input frames found)");
  // The help shows the value s.chunk holds at this moment, so its default must be set before this
  // call. Zero and negative values are rejected, which keeps the division in ChunkCount valid.
  farm.slurm->add_option("--chunk", s.chunk, "Frames per array task")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  farm.slurm->add_option("--clock", s.clock, "Pin the time the effect seeds its dither with (seconds)");
  // Each use takes a single value. A list option would otherwise go on to swallow the words after
  // it, such as INPUT.
  farm.slurm->add_option("--sbatch-arg", s.sbatchArgs,
                         "An sbatch option for every task, e.g. --sbatch-arg=--partition=render (may repeat)")
      ->allow_extra_args(false);
  farm.slurm->add_option("--script", s.script, "Where to write the script (default: OUTPUT's folder)");
  farm.slurm->add_flag("--submit", s.submit, "Submit the script with sbatch and print the job id");

  FarmStatusOptions& t = farm.statusOptions;
  farm.status = farmCmd->add_subcommand("status", "Show which frames are complete and which a re-run renders");
  farm.status->add_option("OUTPUT", t.output, "Output sequence pattern")->required();
  farm.status->add_option("--frames", t.frames, "Frames of the sequence: A-B")->required();
  farm.status->add_option("-j,--jobs", t.threads, "Files checked in parallel (default: all cores)")
      ->check(CLI::Range(0, kMaxJobs));
}

}  // namespace kelvane::cli
