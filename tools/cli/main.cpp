// kelvane: colour-corrects image files through the Kelvane effect, as a host renders them.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <string>

#include "host/effect_path.h"
#include "tools/cli_error.h"
#include "tools/commands.h"
#include "tools/dither_seed.h"
#include "tools/farm_options.h"
#include "tools/render_options.h"
#include "tools/serve/serve_command.h"
#include "version/kelvane_version.h"

using namespace kelvane::cli;

namespace {

void AddGradeOptions(CLI::App& cmd, std::string& preset, std::vector<std::string>& sets) {
  cmd.add_option("--preset", preset, "JSON preset of parameter values and keyframes")
      ->group("Parameters");
  cmd.add_option("--set", sets,
                 "Set a parameter: NAME=VALUE (names as in 'kelvane params'; may repeat)")
      ->group("Parameters")
      ->allow_extra_args(false);
}

void AddPreviewOptions(CLI::App& cmd, PreviewOptions& options, bool& quiet) {
  cmd.add_option("INPUT", options.input, "Input image, or a sequence pattern (shot.####.exr)")
      ->required();
  cmd.add_option("-o,--output", options.output, "The PNG to write")->required();
  AddGradeOptions(cmd, options.preset, options.sets);
  cmd.add_option("--frame", options.frame,
                 "Frame of a sequence (default: the first found); keyframes are read there")
      ->group("Rendering");
  cmd.add_option("--seed", options.seed, kSeedHelp)->group("Rendering")->check(WholeSeconds());
  cmd.add_option("--clock", options.clock, kClockHelp)->group("Rendering")->check(WholeSeconds());
  AddColourOptions(cmd, options.colour);
  cmd.add_flag("-q,--quiet", quiet, "Say nothing on success");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{std::string("kelvane ") + kelvane::kVersionText +
                   ": grade images and image sequences with the Kelvane effect, exactly as a "
                   "host renders them.",
               "kelvane"};
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("kelvane ") + kelvane::kVersionText);

  CommonOptions common;
  common.effectPath = kelvane::host::DefaultEffectPath();
  app.add_option("--effect", common.effectPath, "The effect library to load")
      ->group("Host")
      ->capture_default_str();

  RenderOptions render;
  CLI::App* renderCmd =
      app.add_subcommand("render", "Colour-correct an image or an image sequence");
  const RenderOptionSet renderOptions(*renderCmd, render, common.quiet, false);
  renderCmd->footer(
      "Frame patterns: '#' (one per digit, shot.####.exr) or '%d'/'%04d' stand for the frame "
      "number. An "
      "input that exists under its own name is that file, so a still may be called 'take #2.png'; "
      "the "
      "output is a pattern only when frames are numbered (a sequence input or --frames), otherwise "
      "it is "
      "the file it names. An output that is an input is refused unless --overwrite-input; an "
      "output that "
      "is a symlink is written through.");

  PreviewOptions preview;
  CLI::App* previewCmd = app.add_subcommand("preview",
                                            "Contact sheet of a grade on your image: before, "
                                            "after, split, luma, mask, tonal range, and scopes");
  AddPreviewOptions(*previewCmd, preview, common.quiet);

  PreviewOptions scopes;
  CLI::App* scopesCmd = app.add_subcommand(
      "scopes",
      "Luma waveform, RGB parade, vectorscope and histogram of an image and of its graded output");
  AddPreviewOptions(*scopesCmd, scopes, common.quiet);

  BakeLutOptions bake;
  CLI::App* bakeCmd = app.add_subcommand("bake-lut",
                                         "Bake a grade into a 3D LUT (.cube, .3dl, .csp, .spi3d, "
                                         "...) for editing systems, ffmpeg and OpenColorIO");
  bakeCmd
      ->add_option("-o,--output", bake.output,
                   "The LUT file to write; its extension chooses the format (.cube, .3dl, "
                   ".csp, .spi3d, ...)")
      ->required();
  bakeCmd->add_option("--format", bake.format,
                      "A LUT format by name, for extensions several share: resolve_cube or "
                      "iridas_cube (.cube), flame or lustre (.3dl)");
  AddGradeOptions(*bakeCmd, bake.preset, bake.sets);
  bakeCmd->add_option("--size", bake.size, "Lattice points per axis: 17, 33 or 65")
      ->capture_default_str()
      ->check(CLI::IsMember({17, 33, 65}));
  bakeCmd->add_option("--frame", bake.frame, "Frame at which keyframed parameters are read")
      ->capture_default_str();
  bakeCmd->add_flag("-q,--quiet", common.quiet, "Say nothing on success");

  ParamsOptions params;
  CLI::App* paramsCmd = app.add_subcommand(
      "params", "List the parameters as the effect registers them, with what each does");
  paramsCmd->add_flag("--json", params.json, "As JSON");
  paramsCmd->add_option("NAME", params.name,
                        "One parameter in full: what it does, its unit and convention");

  CLI::App* aboutCmd = app.add_subcommand("about", "Show the effect's about text");

  DemoOptions demo;
  CLI::App* demoCmd = app.add_subcommand(
      "demo", "Render the built-in test chart through a sample grade and write a contact sheet");
  demoCmd->add_option("-o,--output", demo.outputDir, "Folder for the images")
      ->capture_default_str();
  demoCmd->add_flag("-q,--quiet", common.quiet, "Say nothing on success");

  PiplOptions pipl;
  CLI::App* piplCmd =
      app.add_subcommand("pipl", "Print the property list resource of a Windows effect DLL");
  piplCmd->add_option("PATH", pipl.path, "The DLL, e.g. build/windows/Kelvane.dll")->required();

  FarmCommands farm;
  AddFarmCommands(app, farm);
  ServeOptions serve;
  CLI::App* serveCmd = AddServeCommand(app, serve);

  CLI11_PARSE(app, argc, argv);

  try {
    if (renderCmd->parsed()) return RunRender(common, render);
    if (paramsCmd->parsed()) return RunParams(common, params);
    if (aboutCmd->parsed()) return RunAbout(common);
    if (demoCmd->parsed()) return RunDemo(common, demo);
    if (piplCmd->parsed()) return RunPipl(pipl);
    if (previewCmd->parsed()) return RunPreview(common, preview);
    if (scopesCmd->parsed()) return RunScopes(common, scopes);
    if (bakeCmd->parsed()) return RunBakeLut(common, bake);
    if (farm.slurm->parsed()) {
      farm.slurmOptions.taskArgs = farm.slurmRender->TaskArgs();
      farm.slurmOptions.taskFiles = farm.slurmRender->TaskFiles();
      return RunFarmSlurm(common, farm.slurmOptions);
    }
    if (farm.status->parsed()) return RunFarmStatus(farm.statusOptions);
    if (serveCmd->parsed()) return RunServe(common, serve);
  } catch (const CliError& e) {
    std::fprintf(stderr, "kelvane: error: %s\n", e.what());
    return kExitFailure;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "kelvane: error: not enough memory\n");
    return kExitFailure;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelvane: error: %s\n", e.what());
    return kExitFailure;
  }
  return kExitFailure;
}
