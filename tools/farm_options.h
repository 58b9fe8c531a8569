// The command-line options of `kelvane farm slurm` and `kelvane farm status`.
#pragma once

#include <CLI/CLI.hpp>

#include "tools/commands.h"

namespace kelvane::cli {

struct FarmCommands {
  CLI::App* slurm = nullptr;
  CLI::App* status = nullptr;
  FarmSlurmOptions slurmOptions;
  FarmStatusOptions statusOptions;
};

void AddFarmCommands(CLI::App& app, FarmCommands& farm);

}  // namespace kelvane::cli
