// kelvane serve: a grading panel in the browser, rendering through the effect as `kelvane
// render` does.
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/commands.h"

namespace kelvane::cli {

struct ServeOptions {
  std::string input;
  std::string preset;
  int port = 8470;
  std::string listen = "127.0.0.1";
  std::optional<long long> clock;
  long long seed = 0;
};

CLI::App* AddServeCommand(CLI::App& app, ServeOptions& options);
int RunServe(const CommonOptions& common, const ServeOptions& options);

}  // namespace kelvane::cli
