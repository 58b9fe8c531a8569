// Hands a script to sbatch, run directly (no shell), and reads back the job id.
#pragma once

#include <string>

namespace kelvane::cli {

// Runs `sbatch --parsable SCRIPT`; returns the job id. sbatch's own messages go to stderr.
// Throws CliError when sbatch is missing or refuses the job.
std::string SubmitToSlurm(const std::string& script);

}  // namespace kelvane::cli
