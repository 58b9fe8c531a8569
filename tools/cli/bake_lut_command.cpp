// kelvane bake-lut: the deterministic part of a grade as a 3D LUT for other tools.
#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "tools/bake_plan.h"
#include "tools/cli_error.h"
#include "tools/command.h"
#include "tools/effect_session.h"
#include "tools/grade_views.h"
#include "tools/interrupt.h"
#include "tools/interrupt_watch.h"
#include "tools/lut_bake.h"
#include "tools/lut_writers.h"
#include "tools/plain_image.h"
#include "tools/render_options.h"
#include "tools/whole_file.h"

namespace kelvane::cli {
namespace {

// The header line telling a reader of a .cube what goes in and what comes out. Without colour
// spaces that is the 0..1 image the effect sees; with them, the input and output spaces are named,
// and the shaper if there is one.
std::string DomainComment(const BakePlan& plan) {
  const std::string dither =
      fmt::format("the dither is averaged out over {} renders", kLutDitherPasses);
  if (!plan.colour) return "Domain 0..1 of the display-referred image the effect sees; " + dither;
  return fmt::format("From {}{} to {}, graded in the working space; {}", plan.inputSpace,
                     plan.shaper ? " (through a shaper)" : "", plan.outputSpace, dither);
}

// Applies the grade, refuses one whose result is not a plain corrected image, then bakes and
// writes. The check needs the settings applied first, because it asks the session what it would
// render at the plan's frame.
int RunBakeLut(EffectSession& session, const BakePlan& plan, bool quiet) {
  for (const ParamSetting& setting : plan.settings) session.Apply(setting);
  // A LUT maps colours to colours: a split depends on where a pixel is, and a matte or a
  // view is not the grade.
  if (const std::optional<std::string> what = NotPlainImage(session, plan.frame))
    throw CliError(fmt::format(
        "the grade renders {} at frame {}, not the corrected image: a LUT holds only the "
        "corrected image (--set Output=Composite --set ShowSplitView=off bakes that)",
        *what, plan.frame));

  // Set up once the quick checks have passed, just before the long work. The watch stays in scope
  // until the function returns, so it covers the whole bake.
  InstallInterruptHandler();
  InterruptWatch watch(session);
  // Holds a bare pointer to the colour object that the plan owns, so the plan has to outlive the
  // bake.
  const LutSpaces spaces{plan.colour.get(), plan.inputSpace, plan.outputSpace, plan.shaper};
  const std::optional<Lut3d> lut =
      BakeLut(session, plan.size, plan.frame, plan.colour ? &spaces : nullptr);
  // No LUT means the bake was interrupted. Returning here leaves the output path unwritten.
  if (!lut) return InterruptExitCode();
  // Only the format named exactly "cube" gets the title and the comment lines; any other name goes
  // through BakedLutText, which is given just the LUT and the format.
  WriteFileWhole(plan.output, plan.format.name != "cube"
                                  ? BakedLutText(*lut, plan.format)
                                  : CubeText(*lut, "Kelvane " + plan.gradeName,
                                             {"Kelvane grade: " + plan.gradeName,
                                              fmt::format("Parameters at frame {}", plan.frame),
                                              DomainComment(plan)}));
  if (!quiet)
    std::printf("kelvane bake-lut: wrote %s (%d^3, %s)\n", plan.output.c_str(), plan.size,
                plan.format.name.c_str());
  return kExitOk;
}

// CLI11 keeps references to the option fields and fills them while parsing, after this function
// has returned. The shared pointer held by the returned run keeps them alive until then.
CommandRun DeclareBakeLut(CLI::App& cmd, CommonOptions& common) {
  auto options = std::make_shared<BakeLutOptions>();
  cmd.add_option("-o,--output", options->output,
                 "The LUT file to write; its extension chooses the format (.cube, .3dl, .csp, "
                 ".spi3d, .lut, ...). For linear or log footage (--input-space) a 4096-point 1D "
                 "shaper comes first, which " +
                     ShaperFormats() + " hold; the others are refused for it")
      ->required();
  cmd.add_option("--format", options->format,
                 "A LUT format by name, for extensions several share: resolve_cube or "
                 "iridas_cube (.cube), flame or lustre (.3dl)");
  AddGradeOptions(cmd, options->preset, options->sets, nullptr);
  AddWithViewerOption(cmd, options->withViewer);
  cmd.add_option("--size", options->size, "Lattice points per axis: 17, 33 or 65")
      ->capture_default_str();
  cmd.add_option("--frame", options->frame, "Frame at which keyframed parameters are read")
      ->capture_default_str();
  // The LUT takes --input-space values (linear or log through a shaper) and gives
  // --output-space ones (default: the input's).
  AddColourOptions(cmd, options->colour);
  cmd.add_flag("-q,--quiet", common.quiet, "Say nothing on success");
  // The effect is loaded only when the command runs, so asking for help does not need it and
  // --effect has been parsed by then. The session comes before the plan, which is checked against
  // its parameter catalog.
  return [&common, options] {
    EffectSession session(common.effectPath);
    session.SetFrameThreads(0);
    const BakePlan plan = BuildBakePlan(*options, session.Catalog());
    return RunBakeLut(session, plan, common.quiet);
  };
}

}  // namespace

// command.h declares this extern; without that declaration in view, a const at namespace scope
// would be private to this file and the table could not link to it.
const Command kBakeLutCommand{
    nullptr, "bake-lut",
    "Bake a grade into a 3D LUT (.cube, .3dl, .csp, .spi3d, ...) for editing systems, ffmpeg "
    "and OpenColorIO",
    DeclareBakeLut};

}  // namespace kelvane::cli
