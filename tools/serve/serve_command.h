// kelvane serve: a grading panel in the browser, rendering through the effect as `kelvane
// render` does.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/colour_management.h"
#include "tools/command_args.h"

namespace kelvane::cli {

struct ServeOptions {
  std::string input;
  std::string preset;
  int port = 8470;
  std::string listen = "127.0.0.1";
  std::optional<long long> clock;
  long long seed = 0;
  ColourOptions colour;  // the grade in the working space, shown in --output-space
  std::string display;   // the configuration's display and view the page starts with
  std::string view;
};

// Declares serve's options on `cmd`; the returned function runs the panel with them.
std::function<int()> DeclareServeCommand(CLI::App& cmd, CommonOptions& common);

}  // namespace kelvane::cli
