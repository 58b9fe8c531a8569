// The options of `kelvane render`, declared once. `kelvane farm slurm` takes the same ones and
// hands each task the ones the user gave, as typed, so a farm renders what render renders.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "tools/commands.h"

namespace kelvane::cli {

// What `kelvane farm slurm` does with a render option.
enum class OnFarm {
  Forward,      // every task gets it as typed
  ForwardFile,  // as typed, with the file made absolute; every node must see it
  Farm,         // the farm gives it its own meaning (input, output, frames, jobs)
  Refused,      // makes no sense on a farm; the help says so and giving it is an error
};

// A --clock value: whole seconds that fit the type (the parser would let larger ones wrap round).
const CLI::Validator& WholeSeconds();

// --working-space, --input-space and --ocio, as render, preview and scopes take them.
std::vector<CLI::Option*> AddColourOptions(CLI::App& cmd, ColourOptions& colour);

class RenderOptionSet {
 public:
  // Declares the options on `cmd`, with the farm's help texts when `forFarm`.
  RenderOptionSet(CLI::App& cmd, RenderOptions& options, bool& quiet, bool forFarm);

  // After parsing: the given options a task must get, one word each (--name=value), and the
  // files among them, both with absolute paths. Throws CliError for a Refused option given.
  std::vector<std::string> TaskArgs() const;
  std::vector<std::string> TaskFiles() const;

 private:
  CLI::Option* Declare(CLI::Option* option, OnFarm use);
  const char* Help(const char* render, const char* farm) const { return forFarm_ ? farm : render; }

  struct Entry {
    CLI::Option* option;
    OnFarm use;
  };
  bool forFarm_;
  std::vector<Entry> entries_;
};

}  // namespace kelvane::cli
