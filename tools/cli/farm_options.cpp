/*
 * Declares the farm subcommand with its slurm and status children and binds their options to the
 * fields of one FarmCommands. CLI11 keeps references to those fields and writes them while
 * parsing, so farm must outlive the parse and stay at the same address. The two App pointers
 * stored in farm let the caller ask afterwards which child was given.
 */
#include "tools/farm_options.h"

namespace kelvane::cli {

void AddFarmCommands(CLI::App& app, FarmCommands& farm) {
  CLI::App* farmCmd = app.add_subcommand("farm", "Render a sequence on a cluster with Slurm");
  farmCmd->require_subcommand(1);

  FarmSlurmOptions& s = farm.slurmOptions;
  farm.slurm = farmCmd->add_subcommand(
      "slurm",
      "Write an sbatch array-job script that renders the sequence in chunks (and submit it)");
  farm.slurmRender = std::make_unique<RenderOptionSet>(*farm.slurm, s.render, farm.quiet, true);
  farm.slurm->add_option("--chunk", s.chunk, "Frames per array task")
      ->group("Farm")
      ->capture_default_str()
      ->check(CLI::PositiveNumber);
  // CLI11 lets a vector option swallow the words that follow it; with extra args off, each
  // --sbatch-arg takes one value and the next word is parsed on its own.
  farm.slurm
      ->add_option(
          "--sbatch-arg", s.sbatchArgs,
          "An sbatch option for every task, e.g. --sbatch-arg=--partition=render (may repeat)")
      ->group("Farm")
      ->allow_extra_args(false);
  farm.slurm
      ->add_option("--script", s.script, "Where to write the script (default: OUTPUT's folder)")
      ->group("Farm");
  farm.slurm->add_flag("--submit", s.submit, "Submit the script with sbatch and print the job id")
      ->group("Farm");
  farm.slurm->footer(
      "The render options are those of 'kelvane render'; each task gets the ones given, as typed, "
      "with files made absolute.");

  FarmStatusOptions& t = farm.statusOptions;
  farm.status = farmCmd->add_subcommand(
      "status", "Show which frames are complete and which a re-run renders");
  farm.status->add_option("OUTPUT", t.output, "Output sequence pattern")->required();
  farm.status->add_option("--frames", t.frames, "Frames of the sequence: A-B")->required();
  farm.status->add_option("-j,--jobs", t.threads, "Files checked in parallel (default: all cores)")
      ->check(CLI::Range(0, kMaxJobs));
}

}  // namespace kelvane::cli
