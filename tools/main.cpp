// kelvane: colour-corrects image files through the Kelvane effect, as a host renders them.
#include <CLI/CLI.hpp>

#include <charconv>
#include <climits>
#include <cstdio>
#include <string>
#include <exception>

#include "host/effect_path.h"
#include "tools/cli_error.h"
#include "tools/commands.h"
#include "tools/farm_options.h"
#include "tools/serve/serve_command.h"

using namespace kelvane::cli;

namespace {

// The option parser would let a number too large for the type wrap round.
const CLI::Validator kWholeSeconds(
    [](std::string& text) -> std::string {
      // The text is only checked here, not changed. It passes when from_chars reads a number that
      // fits and stops exactly at the end: "12s" stops at the "s" and is refused, and a number
      // beyond the range sets ec. CLI11 takes an empty result as success and any other text as the
      // error message.
      long long value = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      if (ec == std::errc() && end == text.data() + text.size()) return "";
      return "expected whole seconds between " + std::to_string(LLONG_MIN) + " and " + std::to_string(LLONG_MAX);
    },
    "SECONDS");

// Render, preview and scopes share these options. CLI11 keeps references to the fields and writes
// to them during the parse, so the struct passed in has to outlive the parse; the same holds for
// the two helpers below.
void AddColourOptions(CLI::App& cmd, ColourOptions& colour) {
  cmd.add_option("--working-space", colour.workingSpace,
                 "Grade in this colour space: the input is converted into it and the output back (e.g. sRGB)")
      ->group("Colour management");
  cmd.add_option("--input-space", colour.inputSpace,
                 "The input's colour space when its files do not say (needs --working-space)")
      ->group("Colour management");
  cmd.add_option("--ocio", colour.ocioConfig,
                 "OpenColorIO configuration for the colour spaces (default: $OCIO, else the built-in "
                 "linear, sRGB and Rec709)")
      ->group("Colour management");
}

// Turning extra arguments off makes each --set take exactly one value. Otherwise a list option
// would go on collecting, and in "--set NAME=VALUE shot.exr" it could swallow the input file.
// Render registers its own --preset and --set, because its help also mentions --pick.
void AddGradeOptions(CLI::App& cmd, std::string& preset, std::vector<std::string>& sets) {
  cmd.add_option("--preset", preset, "JSON preset of parameter values and keyframes")->group("Parameters");
  cmd.add_option("--set", sets, "Set a parameter: NAME=VALUE (names as in 'kelvane params'; may repeat)")
      ->group("Parameters")
      ->allow_extra_args(false);
}

// Preview and scopes take the same options through this helper, so a change here alters both
// commands. The quiet flag is passed apart from the options because it belongs to the settings
// common to the commands.
void AddPreviewOptions(CLI::App& cmd, PreviewOptions& options, bool& quiet) {
  cmd.add_option("INPUT", options.input, "Input image, or a sequence pattern (shot.####.exr)")->required();
  cmd.add_option("-o,--output", options.output, "The PNG to write")->required();
  AddGradeOptions(cmd, options.preset, options.sets);
  cmd.add_option("--frame", options.frame, "Frame of a sequence (default: the first found); keyframes are read there")
      ->group("Rendering");
  cmd.add_option("--clock", options.clock, "Pin the time the effect seeds its dither with (seconds)")
      ->group("Rendering")
      ->capture_default_str()
      ->check(kWholeSeconds);
  AddColourOptions(cmd, options.colour);
  cmd.add_flag("-q,--quiet", quiet, "Say nothing on success");
}

}  // namespace

// Runs in three stages: register every subcommand with its option struct, parse once, then call
// the one command that was named. The structs are locals of main because the parser fills them by
// reference and the command reads them afterwards.
int main(int argc, char** argv) {
  CLI::App app{"kelvane: grade images and image sequences with the Kelvane effect, exactly as a host "
               "renders them.",
               "kelvane"};
  // Exactly one subcommand must be given, so at most one branch of the dispatch below can match.
  app.require_subcommand(1);
  app.set_version_flag("--version", "kelvane 1.0.0.2");

  CommonOptions common;
  // The default has to be in place before the option is registered, because capture_default_str
  // copies the value the variable holds at that moment into the help text.
  common.effectPath = kelvane::host::DefaultEffectPath();
  app.add_option("--effect", common.effectPath, "The effect library to load")
      ->group("Host")
      ->capture_default_str();

  RenderOptions render;
  CLI::App* renderCmd = app.add_subcommand("render", "Colour-correct an image or an image sequence");
  renderCmd->add_option("INPUT", render.input,
                        "Input image, or a sequence pattern (shot.####.exr, shot.%04d.exr)")
      ->required();
  renderCmd->add_option("-o,--output", render.output, "Output image or sequence pattern")->required();
  renderCmd->add_option("--preset", render.preset, "JSON preset of parameter values and keyframes")
      ->group("Parameters");
  renderCmd->add_option("--set", render.sets,
                        "Set a parameter: NAME=VALUE (names as in 'kelvane params'; may repeat; colours take --pick)")
      ->group("Parameters")
      ->allow_extra_args(false);
  // Like --set, each --pick takes a single value and is repeated for more, so a following file
  // name is not read as another pick. The texts are only collected here; ParsePick defines the
  // forms they may take.
  renderCmd->add_option("--pick", render.picks,
                        "Pick a balance colour or level picker, as an eyedropper does: NAME=R,G,B (8-bit), "
                        "NAME=@X,Y (the input's pixel) or NAME=@X,Y,N (the mean of N x N pixels around it), "
                        "at the first frame rendered; the effect derives the levels or wheel values "
                        "from it (may repeat; applied in order, after --preset and --set)")
      ->group("Parameters")
      ->allow_extra_args(false);
  renderCmd->add_option("--save-preset", render.savePreset,
                        "Write every value the render uses, picks resolved, as a preset that renders the same")
      ->group("Parameters");
  renderCmd->add_option("-d", render.outputDepth,
                        "Output file depth: uint8, uint16, half or float (default: the input's; channels and "
                        "colour-space metadata always follow the input)")
      ->group("Files");
  renderCmd->add_option("--compression", render.compression,
                        "Output compression as OpenImageIO names it: zip:LEVEL, piz, lzw, none, ... (default: "
                        "fast ones, PNG level 3 with the SUB row filter, EXR and TIFF zip:1)")
      ->group("Files");
  // This is independent of -d: --depth sets the depth of the images the host renders with, and -d
  // the depth of the file written. An 8-bit file can thus be rendered at 32 and still be saved as
  // uint8.
  renderCmd->add_option("--depth", render.depth,
                        "Host image depth: 8, 16 or 32 (default: 8 for 8-bit files, 32 for the rest, where a "
                        "16-bit file's values survive exactly; 16 takes the host's own 0..32768 path)")
      ->group("Rendering");
  renderCmd->add_option("--via", render.via,
                        "How the host renders: 'render' (plain render) or 'checkout' (pre-render, "
                        "then checkout render)")
      ->group("Rendering")
      ->capture_default_str();
  renderCmd->add_option("--frames", render.frames, "Frames to render from a sequence: A-B")->group("Rendering");
  // A count above kMaxJobs or below 0 is refused during the parse, before any frame is touched; 0
  // itself is accepted.
  renderCmd->add_option("-j,--jobs", render.threads, "Frames rendered in parallel (default: all cores)")
      ->group("Rendering")
      ->check(CLI::Range(0, kMaxJobs));
  renderCmd->add_flag("--skip-existing", render.skipExisting,
                      "Leave frames whose output file is already complete and readable; render the rest")
      ->group("Rendering");
  // The check is the same as for the preview's --clock, but no default is captured, so the help
  // shows no preset value here.
  renderCmd->add_option("--clock", render.clock,
                        "Pin the time the effect seeds its dither with (seconds), for repeatable renders")
      ->group("Rendering")
      ->check(kWholeSeconds);
  renderCmd->add_option("--fail-host-call", render.hostFaults,
                        "Make every call of a host callback fail: NAME=CODE (e.g. checkoutParam=5), to see "
                        "how the effect reports it")
      ->group("Host")
      ->allow_extra_args(false);
  renderCmd->add_flag("--overwrite-input", render.overwriteInput,
                      "Allow an output to replace an input file (refused otherwise)")
      ->group("Files");
  // Both bounds are written as 64-bit values so that the range is checked in that type; 1 << 48
  // does not fit a 32-bit int. A limit of 0 is refused.
  renderCmd->add_option("--max-pixels", render.maxPixels, "Largest input image in pixels")
      ->group("Files")
      ->capture_default_str()
      ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{1} << 48));
  AddColourOptions(*renderCmd, render.colour);
  // The -q of each command registered in this function writes to the same common.quiet. They
  // cannot disturb one another, as only one subcommand is accepted per run.
  renderCmd->add_flag("-q,--quiet", common.quiet, "No progress bar");
  renderCmd->footer(
      "Frame patterns: '#' (one per digit, shot.####.exr) or '%d'/'%04d' stand for the frame number. An "
      "input that exists under its own name is that file, so a still may be called 'take #2.png'; the "
      "output is a pattern only when frames are numbered (a sequence input or --frames), otherwise it is "
      "the file it names. An output that is an input is refused unless --overwrite-input; an output that "
      "is a symlink is written through.");

  PreviewOptions preview;
  CLI::App* previewCmd = app.add_subcommand(
      "preview", "Contact sheet of a grade on your image: before, after, split, luma, mask, tonal range, and scopes");
  AddPreviewOptions(*previewCmd, preview, common.quiet);

  // A struct of its own, although the type is the same as for preview, keeps each command's
  // registered options bound to separate variables.
  PreviewOptions scopes;
  CLI::App* scopesCmd = app.add_subcommand(
      "scopes", "Luma waveform, RGB parade, vectorscope and histogram of an image and of its graded output");
  AddPreviewOptions(*scopesCmd, scopes, common.quiet);

  BakeLutOptions bake;
  CLI::App* bakeCmd =
      app.add_subcommand("bake-lut", "Bake a grade into a .cube 3D LUT for editing systems, ffmpeg and OpenColorIO");
  bakeCmd->add_option("-o,--output", bake.output, "The .cube file to write")->required();
  AddGradeOptions(*bakeCmd, bake.preset, bake.sets);
  // BuildBakePlan checks the size again against kLutSizes, so a new lattice size has to be added
  // there as well as to this set and its help text.
  bakeCmd->add_option("--size", bake.size, "Lattice points per axis: 17, 33 or 65")
      ->capture_default_str()
      ->check(CLI::IsMember({17, 33, 65}));
  bakeCmd->add_option("--frame", bake.frame, "Frame at which keyframed parameters are read")->capture_default_str();
  bakeCmd->add_flag("-q,--quiet", common.quiet, "Say nothing on success");

  ParamsOptions params;
  CLI::App* paramsCmd = app.add_subcommand("params", "List the parameters as the effect registers them, with what each does");
  paramsCmd->add_flag("--json", params.json, "As JSON");
  paramsCmd->add_option("NAME", params.name, "One parameter in full: what it does, its unit and convention");

  CLI::App* aboutCmd = app.add_subcommand("about", "Show the effect's about text");

  DemoOptions demo;
  CLI::App* demoCmd = app.add_subcommand(
      "demo", "Render the built-in test chart through a sample grade and write a contact sheet");
  demoCmd->add_option("-o,--output", demo.outputDir, "Folder for the images")->capture_default_str();
  demoCmd->add_flag("-q,--quiet", common.quiet, "Say nothing on success");

  // This command gets only its own options at the dispatch, not the common ones, so --effect has
  // no influence on it: the DLL to read is the required PATH.
  PiplOptions pipl;
  CLI::App* piplCmd = app.add_subcommand("pipl", "Print the property list resource of a Windows effect DLL");
  piplCmd->add_option("PATH", pipl.path, "The DLL, e.g. build/windows/Kelvane.dll")->required();

  // The struct carries the farm subcommand pointers as well as their options. The dispatch
  // dereferences farm.slurm and farm.status without a null test, so both must be set before the
  // parse.
  FarmCommands farm;
  AddFarmCommands(app, farm);
  ServeOptions serve;
  CLI::App* serveCmd = AddServeCommand(app, serve);

  // On a parse error the macro prints the message and returns from main with CLI11's exit code;
  // --help and --version leave here too. Nothing below therefore runs with options that failed
  // their checks, and the handlers below deal only with errors from the commands themselves.
  CLI11_PARSE(app, argc, argv);

  // Each command's return value becomes the exit code of the process. Exceptions derived from
  // std::exception end as one line on stderr and kExitFailure, so commands can throw from any
  // depth to stop.
  try {
    if (renderCmd->parsed()) return RunRender(common, render);
    if (paramsCmd->parsed()) return RunParams(common, params);
    if (aboutCmd->parsed()) return RunAbout(common);
    if (demoCmd->parsed()) return RunDemo(common, demo);
    if (piplCmd->parsed()) return RunPipl(pipl);
    if (previewCmd->parsed()) return RunPreview(common, preview);
    if (scopesCmd->parsed()) return RunScopes(common, scopes);
    if (bakeCmd->parsed()) return RunBakeLut(common, bake);
    if (farm.slurm->parsed()) return RunFarmSlurm(common, farm.slurmOptions);
    if (farm.status->parsed()) return RunFarmStatus(farm.statusOptions);
    if (serveCmd->parsed()) return RunServe(common, serve);
  } catch (const CliError& e) {
    std::fprintf(stderr, "kelvane: error: %s\n", e.what());
    return kExitFailure;
  } catch (const std::bad_alloc&) {
    // This handler has to stand before the one for std::exception, its base class, which would
    // otherwise catch it and print the library's own wording.
    std::fprintf(stderr, "kelvane: error: not enough memory\n");
    return kExitFailure;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kelvane: error: %s\n", e.what());
    return kExitFailure;
  }
  // Reached only when the parsed subcommand has no branch above. A newly registered command needs
  // its own line there, or it exits with failure and no message.
  return kExitFailure;
}
