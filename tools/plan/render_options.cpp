/*
 * Declares command-line options with CLI11, bound to variables the caller owns, and turns the
 * parsed result into arguments for farm tasks. The Add functions each declare a group of options;
 * DeclareRenderOptions combines some of them with its own and pairs every option with an OnFarm
 * use. After parsing, TaskArgs reads those pairs to build the words a task's command line repeats,
 * and TaskFiles lists the files those words name. The bound variables must outlive the parsing,
 * which writes into them.
 */
#include "tools/render_options.h"

#include <charconv>
#include <climits>
#include <filesystem>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/dither_seed.h"

namespace kelvane::cli {

const CLI::Validator& WholeSeconds() {
  static const CLI::Validator validator(
      [](std::string& text) -> std::string {
        // CLI11 takes an empty result as valid and other text as the error message. The end test
        // makes the whole text count: "12.5" stops at the point and is refused, as are "+5", an
        // empty value and a number beyond long long.
        long long value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec == std::errc() && end == text.data() + text.size()) return "";
        return "expected whole seconds between " + std::to_string(LLONG_MIN) + " and " +
               std::to_string(LLONG_MAX);
      },
      "SECONDS");
  return validator;
}

// The order of the returned list matters: DeclareRenderOptions picks the options by position and
// treats the last, --ocio, as a file. An option inserted before it needs the indices there changed
// too.
std::vector<CLI::Option*> AddColourOptions(CLI::App& cmd, ColourOptions& colour) {
  return {
      cmd.add_option("--working-space", colour.workingSpace,
                     "Grade in this colour space: the input is converted into it and the output "
                     "back (e.g. sRGB)")
          ->group("Colour management"),
      cmd.add_option("--input-space", colour.inputSpace,
                     "The input's colour space when its files do not say (needs --working-space)")
          ->group("Colour management"),
      cmd.add_option("--output-space", colour.outputSpace,
                     "Write the output in this colour space (default: the input's; an 8 or "
                     "16-bit PNG, JPEG or TIFF from a linear or scene-referred input: sRGB)")
          ->group("Colour management"),
      cmd.add_option(
             "--ocio", colour.ocioConfig,
             "OpenColorIO configuration for the colour spaces (default: $OCIO, else the built-in "
             "linear, sRGB and Rec709)")
          ->group("Colour management"),
  };
}

void AddGradeOptions(CLI::App& cmd, std::string& preset, std::vector<std::string>& sets,
                     std::vector<std::string>* picks) {
  cmd.add_option("--preset", preset, "JSON preset of parameter values and keyframes")
      ->group("Parameters");
  // Without allow_extra_args(false) a vector option takes all the plain words that follow it. With
  // it, each --set takes one value, and in "--set A=1 shot.exr" the file name stays a separate
  // argument.
  cmd.add_option("--set", sets,
                 "Set a parameter: NAME=VALUE (names as in 'kelvane params'; may repeat)")
      ->group("Parameters")
      ->allow_extra_args(false);
  // A null picks leaves --pick undeclared, so a command line that uses it is rejected.
  if (picks)
    cmd.add_option("--pick", *picks,
                   "Pick a balance colour or level picker: NAME=R,G,B (8-bit), NAME=@X,Y or "
                   "NAME=@X,Y,N (the image's pixels), as render takes it (may repeat; after "
                   "--preset and --set)")
        ->group("Parameters")
        ->allow_extra_args(false);
}

CLI::Option* AddWithViewerOption(CLI::App& cmd, bool& withViewer) {
  return cmd
      .add_flag("--with-viewer", withViewer,
                "Apply the preset's \"viewer\" section (the panel's Output view and split view, "
                "saved with \"with view\"): after the preset's values, before --set; without it "
                "the section is ignored")
      ->group("Parameters");
}

// DeclareRenderOptions gives every option returned here the use Forward, so a new one reaches the
// farm's tasks with no further change. An option that holds a file path does not belong in this
// list, since its path would be forwarded as typed.
std::vector<CLI::Option*> AddSolveOptions(CLI::App& cmd, SolveOptions& solves) {
  return {
      cmd.add_option("--neutralise", solves.neutralise,
                     "Make the sample @X,Y or @X,Y,N grey at its own luma: the tool sets the "
                     "balance of the master and of the sample's band, rendering the sample "
                     "through the effect (may repeat; after --pick)")
          ->group("Parameters")
          ->allow_extra_args(false),
      cmd.add_option("--neutralise-white", solves.neutraliseWhite,
                     "Make the sample @X,Y or @X,Y,N (a white card) render white and neutral: "
                     "the master's input white level and the balance")
          ->group("Parameters"),
      cmd.add_option("--neutralise-black", solves.neutraliseBlack,
                     "Make the sample @X,Y or @X,Y,N (a black card) render black and neutral: "
                     "the master's input black level and the balance")
          ->group("Parameters"),
      cmd.add_option("--key-from", solves.keyFrom,
                     "Set the secondary key's hue, saturation and luma windows around the colours "
                     "of a region: @X,Y, @X,Y,N or the rectangle @X,Y,W,H (after --pick)")
          ->group("Parameters"),
  };
}

// The flag forFarm changes help texts only: the options, their bindings and their OnFarm uses are
// the same either way. The result points at options owned by cmd, so cmd must outlive it. The
// order of the declarations here is also the order in which TaskArgs writes its words. An option
// added to cmd without Declare would parse, but TaskArgs would neither forward nor refuse it.
std::vector<RenderOption> DeclareRenderOptions(CLI::App& cmd, RenderOptions& o, bool& quiet,
                                               bool forFarm) {
  std::vector<RenderOption> declared;
  const auto Declare = [&](CLI::Option* option, OnFarm use) { declared.push_back({option, use}); };
  const auto Help = [forFarm](const char* render, const char* farm) {
    return forFarm ? farm : render;
  };
  // A positional has neither a long nor a short name, so LongName cannot be called on it. The use
  // Farm makes TaskArgs skip it before it gets that far.
  Declare(
      cmd.add_option(
             "INPUT", o.input,
             Help("Input image, video file, or a sequence pattern (shot.####.exr, shot.%04d.exr)",
                  "Input sequence pattern (shot.####.exr), on storage every node sees"))
          ->required(),
      OnFarm::Farm);
  Declare(cmd.add_option("-o,--output", o.output,
                         Help("Output image, sequence pattern or video file",
                              "Output sequence pattern, on storage every node sees"))
              ->required(),
          OnFarm::Farm);

  // ForwardFile rather than Forward: the path is made absolute, so it does not depend on the
  // directory a task starts in.
  Declare(cmd.add_option("--preset", o.preset, "JSON preset of parameter values and keyframes")
              ->group("Parameters"),
          OnFarm::ForwardFile);
  Declare(cmd.add_option("--set", o.sets,
                         "Set a parameter: NAME=VALUE (names as in 'kelvane params'; may repeat; "
                         "colours take --pick)")
              ->group("Parameters")
              ->allow_extra_args(false),
          OnFarm::Forward);
  Declare(
      cmd.add_option(
             "--pick", o.picks,
             "Pick a balance colour or level picker, as an eyedropper does: NAME=R,G,B (8-bit), "
             "NAME=@X,Y (the input's pixel) or NAME=@X,Y,N (the mean of N x N pixels around it), "
             "at the pick frame; the effect derives the levels or wheel values "
             "from it (may repeat; applied in order: the preset, its viewer section with "
             "--with-viewer, then --set, then --pick, each over the one before)")
          ->group("Parameters")
          ->allow_extra_args(false),
      OnFarm::Forward);
  Declare(cmd.add_flag("--repick", o.repick,
                       "Make the preset's recorded picks again (sampled where they were taken, "
                       "at the pick frame), after its values and before --set; without it the "
                       "preset's values hold what its picks set")
              ->group("Parameters"),
          OnFarm::Forward);
  Declare(AddWithViewerOption(cmd, o.withViewer), OnFarm::Forward);
  for (CLI::Option* solve : AddSolveOptions(cmd, o.solves)) Declare(solve, OnFarm::Forward);
  // Not copied to the tasks as typed or left to their default: render takes the first frame asked
  // for, which would differ between tasks that render different frames, while the picks must be
  // made at one frame for the whole job.
  Declare(cmd.add_option(
                 "--pick-frame", o.pickFrame,
                 Help("Frame at which the picks are made (default: the first frame asked for)",
                      "Frame at which the picks are made, the same for every task (default: the "
                      "job's first frame)"))
              ->group("Parameters"),
          OnFarm::Farm);
  // TaskArgs uses an option's description as the error text when it refuses it, so the farm
  // wording has to read as the reason after "--save-preset: ".
  Declare(
      cmd.add_option("--save-preset", o.savePreset,
                     Help("Write every value the render uses, picks resolved into them, as a "
                          "preset that renders the same; each pick is kept as a record of where "
                          "it was taken (made again only with --repick)",
                          "Refused on a farm, where every task would write it: run kelvane render "
                          "--save-preset on the first frame"))
          ->group("Parameters"),
      OnFarm::Refused);

  Declare(
      cmd.add_option(
             "-d", o.outputDepth,
             "Output file depth: uint8, uint16, half or float (default: the input's; channels and "
             "colour-space metadata always follow the input)")
          ->group("Files"),
      OnFarm::Forward);
  Declare(
      cmd.add_option(
             "--compression", o.compression,
             "Output compression as OpenImageIO names it: zip:LEVEL, piz, lzw, none, ... (default: "
             "fast ones, PNG level 1 with the SUB row filter, EXR and TIFF zip:1)")
          ->group("Files"),
      OnFarm::Forward);
  Declare(cmd.add_option("--codec", o.codec,
                         "Video output codec: prores (422 HQ), prores4444, prores4444xq, "
                         "dnxhr-hqx, ffv1, h264, h265 (default by extension: .mov prores, .mkv "
                         "ffv1, .mp4 h264)")
              ->group("Files"),
          OnFarm::Forward);
  Declare(
      cmd.add_option(
             "--depth", o.depth,
             "Host image depth: 8, 16 or 32 (default: 8 for 8-bit files, 32 for the rest, where a "
             "16-bit file's values survive exactly; 16 takes the host's own 0..32768 path)")
          ->group("Rendering"),
      OnFarm::Forward);
  // capture_default_str reads the bound variable at this moment for the help text, so o.via must
  // already hold its default. The same goes for o.maxPixels below.
  Declare(cmd.add_option("--via", o.via,
                         "How the host renders: 'render' (plain render) or 'checkout' (pre-render, "
                         "then checkout render)")
              ->group("Rendering")
              ->capture_default_str(),
          OnFarm::Forward);
  Declare(cmd.add_option("--frames", o.frames,
                         Help("Frames to render from a sequence, or from a video counting its "
                              "pictures from 0: A-B",
                              "Frames to render: A-B (default: the input frames found)"))
              ->group("Rendering"),
          OnFarm::Farm);
  Declare(
      cmd.add_option(
             "-j,--jobs", o.threads,
             Help("Frames rendered in parallel (default: all cores)",
                  "Frames each task renders in parallel (default: the CPUs Slurm gives the task)"))
          ->group("Rendering")
          ->check(CLI::Range(0, kMaxJobs)),
      OnFarm::Farm);
  Declare(
      cmd.add_flag(
             "--skip-existing", o.skipExisting,
             Help(
                 "Leave frames whose output file is already complete and readable; render the rest",
                 "Always on: every task leaves frames that are already complete alone"))
          ->group("Rendering"),
      OnFarm::Farm);
  Declare(cmd.add_option("--seed", o.seed, kSeedHelp)->group("Rendering")->check(WholeSeconds()),
          OnFarm::Forward);
  Declare(cmd.add_option("--clock", o.clock, kClockHelp)->group("Rendering")->check(WholeSeconds()),
          OnFarm::Forward);

  Declare(
      cmd.add_option(
             "--fail-host-call", o.hostFaults,
             "Make every call of a host callback fail: NAME=CODE (e.g. checkoutParam=5), to see "
             "how the effect reports it")
          ->group("Host")
          ->allow_extra_args(false),
      OnFarm::Forward);
  Declare(cmd.add_flag("--overwrite-input", o.overwriteInput,
                       "Allow an output to replace an input file (refused otherwise)")
              ->group("Files"),
          OnFarm::Forward);
  Declare(cmd.add_option("--max-pixels", o.maxPixels, "Largest input image in pixels")
              ->group("Files")
              ->capture_default_str()
              ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{1} << 48)),
          OnFarm::Forward);
  Declare(cmd.add_option("--part", o.part,
                         "Of a file holding several images (EXR parts, TIFF pages): the one to "
                         "grade, by number from 0 or by name")
              ->group("Files"),
          OnFarm::Forward);
  const std::vector<CLI::Option*> colour = AddColourOptions(cmd, o.colour);
  Declare(colour[0], OnFarm::Forward);
  Declare(colour[1], OnFarm::Forward);
  Declare(colour[2], OnFarm::Forward);
  Declare(colour[3], OnFarm::ForwardFile);
  Declare(cmd.add_flag("-q,--quiet", quiet,
                       Help("No progress bar", "Tasks log errors and warnings only")),
          OnFarm::Forward);
  return declared;
}

namespace {

// Falls back to the short name, as for -d. The option must have one or the other, because front()
// on an empty list is undefined.
std::string LongName(const CLI::Option& option) {
  return option.get_lnames().empty() ? "-" + option.get_snames().front()
                                     : "--" + option.get_lnames().front();
}

// One word: --name=value, or -dvalue for an option with a short name only.
std::string OptionWord(const CLI::Option& option, const std::string& value) {
  // So -d with half becomes "-dhalf", and --depth with 32 becomes "--depth=32".
  return option.get_lnames().empty() ? LongName(option) + value : LongName(option) + "=" + value;
}

// Resolves against the current directory of this process: from /shots/a, "../p.json" becomes
// "/shots/p.json". The ".." is removed in the text alone, without following links or checking that
// the file exists. An empty value stays empty instead of turning into a directory.
std::string AbsoluteFile(const std::string& path) {
  if (path.empty()) return path;
  return std::filesystem::absolute(path).lexically_normal().string();
}

}  // namespace

// Call it after parsing, since before that every count is 0 and the result is empty. Words come
// out in order of declaration, with the values of one option in the order typed: "--pick P=1,2,3
// --set A=1 --set B=2" gives --set=A=1, --set=B=2, --pick=P=1,2,3. That changes nothing in the
// grade, because --set is applied before --pick wherever they stand.
std::vector<std::string> TaskArgs(const std::vector<RenderOption>& declared) {
  std::vector<std::string> args;
  for (const RenderOption& entry : declared) {
    const CLI::Option& option = *entry.option;
    // Options not given are left out, so a task falls back on its own defaults. The count is
    // tested first, which lets a Refused option pass as long as nobody used it.
    if (option.count() == 0 || entry.use == OnFarm::Farm) continue;
    if (entry.use == OnFarm::Refused)
      throw CliError(fmt::format("{}: {}", LongName(option), option.get_description()));
    // As typed, in one word, so that a value starting with '-' stays a value (a flag's value
    // is what the parser made of it: --quiet=true).
    for (const std::string& value : option.results())
      args.push_back(
          OptionWord(option, entry.use == OnFarm::ForwardFile ? AbsoluteFile(value) : value));
  }
  return args;
}

// Paths go through AbsoluteFile just as in TaskArgs, so each one listed here is spelt exactly as
// in the task's words. Options not given have no results and add nothing; input and output are
// Farm and do not appear.
std::vector<std::string> TaskFiles(const std::vector<RenderOption>& declared) {
  std::vector<std::string> files;
  for (const RenderOption& entry : declared)
    if (entry.use == OnFarm::ForwardFile)
      for (const std::string& value : entry.option->results()) files.push_back(AbsoluteFile(value));
  return files;
}

}  // namespace kelvane::cli
