// The command-line options of `kelvane farm slurm` and `kelvane farm status`.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>

#include "tools/commands.h"
#include "tools/render_options.h"

namespace kelvane::cli {

struct FarmCommands {
  CLI::App* slurm = nullptr;
  CLI::App* status = nullptr;
  FarmSlurmOptions slurmOptions;
  std::unique_ptr<RenderOptionSet> slurmRender;  // declares slurmOptions.render
  bool quiet = false;                            // the tasks' -q
  FarmStatusOptions statusOptions;
};

void AddFarmCommands(CLI::App& app, FarmCommands& farm);

}  // namespace kelvane::cli
