// One command of the tool, declared in one place: its name and help, the options it takes and
// what it runs with them. Each command's file defines its entry; command_table.cpp lists them.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>

#include "tools/command_args.h"

namespace kelvane::cli {

// Runs the command after the command line parsed; returns the exit code, throws CliError.
using CommandRun = std::function<int()>;

struct Command {
  const char* group;  // the command it sits under ("farm"), or nullptr
  const char* name;
  const char* help;
  // Declares the options on `cmd`, bound to the command's own state, which the returned run
  // reads. `common` holds the tool's own options once parsed.
  CommandRun (*declare)(CLI::App& cmd, CommonOptions& common);
};

extern const Command kRenderCommand;
extern const Command kPreviewCommand;
extern const Command kScopesCommand;
extern const Command kBakeLutCommand;
extern const Command kParamsCommand;
extern const Command kAboutCommand;
extern const Command kDemoCommand;
extern const Command kPiplCommand;
extern const Command kFarmSlurmCommand;
extern const Command kFarmStatusCommand;
extern const Command kServeCommand;

// Parses the command line, runs the command it names and prints a failure once.
int RunCommandLine(int argc, char** argv);

}  // namespace kelvane::cli
