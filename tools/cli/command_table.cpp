/*
 * Turns a command line into the run of one command. Each table entry declares its options on a
 * CLI11 subcommand and hands back a function; after parsing, the function of the subcommand that
 * was named runs and gives the exit code. The options are bound to state the functions read later,
 * so declaring, parsing and running happen in one scope. An exception from a run becomes one
 * printed error and the failure code.
 */
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "host/effect_path.h"
#include "tools/cli_error.h"
#include "tools/command.h"
#include "tools/report.h"
#include "tools/serve/serve_command.h"
#include "version/kelvane_version.h"

namespace kelvane::cli {

const Command kServeCommand{nullptr, "serve",
                            "Grade in a browser: the effect's controls beside a live preview",
                            DeclareServeCommand};

namespace {

// In the order `kelvane --help` lists them.
const Command* const kCommands[] = {
    &kRenderCommand,    &kPreviewCommand,    &kScopesCommand, &kBakeLutCommand,
    &kParamsCommand,    &kAboutCommand,      &kDemoCommand,   &kPiplCommand,
    &kFarmSlurmCommand, &kFarmStatusCommand, &kServeCommand,
};

struct Group {
  std::string_view name;
  const char* help;
};
const Group kGroups[] = {{"farm", "Render a sequence on a cluster with Slurm"}};

// Finds the subcommand that holds a group, making it the first time a command asks for it; later
// commands of the group share it. Without a group, the command sits directly under the program.
CLI::App& Parent(CLI::App& app, const char* group) {
  if (!group) return app;
  for (CLI::App* existing : app.get_subcommands({}))
    if (existing->get_name() == group) return *existing;
  const char* help = "";
  for (const Group& g : kGroups)
    if (g.name == group) help = g.help;
  CLI::App* made = app.add_subcommand(group, help);
  // Naming the group alone, as in "kelvane farm", is a usage mistake.
  made->require_subcommand(1);
  return *made;
}

void PrintError(const char* what) { Report(ReportKind::Error, what); }

}  // namespace

int RunCommandLine(int argc, char** argv) {
  CLI::App app{std::string("kelvane ") + kVersionText +
                   ": grade images and image sequences with the Kelvane effect, exactly as a "
                   "host renders them.",
               "kelvane"};
  app.require_subcommand(1);
  // A usage mistake in one line, as every other error is.
  app.failure_message([](const CLI::App*, const CLI::Error& e) {
    return "kelvane: error: " + std::string(e.what()) + " (see --help)\n";
  });
  app.set_version_flag("--version", std::string("kelvane ") + kVersionText);

  // The declared runs keep references to this, so it has to live until the chosen one has
  // finished.
  CommonOptions common;
  common.effectPath = host::DefaultEffectPath();
  app.add_option("--effect", common.effectPath, "The effect library to load")
      ->group("Host")
      ->capture_default_str();

  struct Declared {
    CLI::App* cmd;
    CommandRun run;
  };
  std::vector<Declared> declared;
  for (const Command* command : kCommands) {
    CLI::App* cmd = Parent(app, command->group).add_subcommand(command->name, command->help);
    declared.push_back({cmd, command->declare(*cmd, common)});
  }

  // The macro returns from this function itself on --help, --version or a usage mistake.
  CLI11_PARSE(app, argc, argv);

  try {
    for (const Declared& d : declared)
      if (d.cmd->parsed()) return d.run();
  } catch (const CliError& e) {
    PrintError(e.what());
  } catch (const std::bad_alloc&) {
    PrintError("not enough memory");
  } catch (const std::exception& e) {
    PrintError(e.what());
  }
  return kExitFailure;
}

}  // namespace kelvane::cli
