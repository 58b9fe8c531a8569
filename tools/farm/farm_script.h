// The sbatch script of a farm render: one array task per chunk of frames, each running
// `kelvane render --skip-existing` on its chunk, so a re-queued task or a resubmitted job only
// renders what is missing. The script also runs by hand, without Slurm.
#pragma once

#include <string>
#include <vector>

#include "tools/frame_pattern.h"  // FrameRange

namespace kelvane::cli {

struct FarmJob {
  std::string kelvane;  // absolute paths, as every node must see them
  std::string effect;
  std::string input;  // sequence patterns
  std::string output;
  std::vector<std::string> renderArgs;  // more arguments of `kelvane render`, e.g. --preset P
  std::vector<std::string> nodeFiles;   // further files each task must be able to read
  FrameRange frames;
  int chunk = 1;  // frames per array task
  int jobs = 0;   // frames each task renders at once; 0: its CPUs
  std::string jobName;
  std::string logPattern;               // Slurm --output pattern of the task logs
  std::vector<std::string> sbatchArgs;  // the user's sbatch options, one directive each
};

// Array tasks the job needs: the frames split into chunks, the last one possibly short.
int ChunkCount(const FarmJob& job);

// The script text. Every value is quoted for the shell or for sbatch, so no path or argument
// can add a command or a directive. Throws CliError for values that cannot be quoted.
std::string SbatchScript(const FarmJob& job);

}  // namespace kelvane::cli
