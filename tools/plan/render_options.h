// The options of `kelvane render`, declared once, and the groups of them other commands share.
// `kelvane farm slurm` takes the same ones and hands each task the ones the user gave, as
// typed, so a farm renders what render renders.
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "tools/command_args.h"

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

// --preset and --set, as preview, scopes and bake-lut take them; with `picks`, --pick too.
void AddGradeOptions(CLI::App& cmd, std::string& preset, std::vector<std::string>& sets,
                     std::vector<std::string>* picks);

// --with-viewer, as render and bake-lut take it.
CLI::Option* AddWithViewerOption(CLI::App& cmd, bool& withViewer);

// --neutralise, --neutralise-white, --neutralise-black and --key-from, in the Parameters group.
std::vector<CLI::Option*> AddSolveOptions(CLI::App& cmd, SolveOptions& solves);

// A render option declared, with what the farm does with it.
struct RenderOption {
  CLI::Option* option;
  OnFarm use;
};

// Declares render's options on `cmd`, with the farm's help texts when `forFarm`.
std::vector<RenderOption> DeclareRenderOptions(CLI::App& cmd, RenderOptions& options, bool& quiet,
                                               bool forFarm);

// After parsing: the given options a task must get, one word each (--name=value), and the
// files among them, both with absolute paths. Throws CliError for a Refused option given.
std::vector<std::string> TaskArgs(const std::vector<RenderOption>& declared);
std::vector<std::string> TaskFiles(const std::vector<RenderOption>& declared);

}  // namespace kelvane::cli
