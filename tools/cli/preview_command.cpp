// kelvane preview: the contact sheet of a grade's views for the user's own image, with the
// scopes of the image before and after below it; kelvane scopes: the scopes alone.
#include <cstdio>
#include <memory>

#include "tools/command.h"
#include "tools/contact_sheet.h"
#include "tools/dither_seed.h"
#include "tools/grade_views.h"
#include "tools/graded_still.h"
#include "tools/host_layout.h"
#include "tools/image_files.h"
#include "tools/interrupt.h"
#include "tools/interrupt_watch.h"
#include "tools/render_options.h"
#include "tools/scope_sheet.h"
#include "tools/still_plan.h"

namespace kelvane::cli {
namespace {

// Four scopes under three view tiles fill the same width.
constexpr int kScopeTileWidth = (kGradeSheetColumns * (kGradeTileWidth + 16) - 4 * 16) / 4;

// Shared by preview and scopes, so the same options give scopes of the same scale and zoom in both
// sheets.
ScopeStyle SheetScopeStyle(const StillPlan& plan) {
  ScopeStyle style;
  style.units = plan.scopePercent ? ScopeUnits::Percent : ScopeUnits::CodeValues;
  style.vectorscopeZoom = plan.vectorscopeZoom;
  return style;
}

// Renders the grade's views, converts each for display, and stacks the tile sheet above the before
// and after scopes. The file is written last, so an interrupted run returns without writing the
// output.
int RunPreview(EffectSession& session, const StillPlan& plan, bool quiet) {
  GradedStill still(session, plan, quiet);
  InstallInterruptHandler();
  // Declared after still, whose session it watches, so it is destroyed first; it has to stay in
  // scope for the whole render.
  InterruptWatch watch(still.Session());
  std::vector<RgbaImage> rendered;
  // The two flags tell the view renderer whether the user set the split parameters. A false result
  // is taken as an interrupt and ends the command with that exit code.
  if (!RenderGradeViews(still.Session(), still.Source(), still.HostDepth(), still.Frame(), rendered,
                        {still.UserSets("SplitLayout"), still.UserSets("SplitPercent")}))
    return InterruptExitCode();
  std::vector<RgbaImage> shown;
  for (const RgbaImage& view : rendered) shown.push_back(still.ForDisplay(view));
  const RgbaImage views = MakeContactSheet(GradeViewTiles(still.Session(), still.Frame(), shown),
                                           kGradeSheetColumns, kGradeTileWidth);
  // Relies on the order of the rendered views: index 0 must be the image before the grade and
  // index 1 the one after. The scopes measure the display versions, the same pixels as the tiles
  // above. The pointers stay valid because shown no longer grows.
  const RgbaImage scopes =
      MakeScopeSheet({{"Before", &shown[0]}, {"After", &shown[1]}},
                     ScopeSheetLayout::ScopesSideBySide, kScopeTileWidth, SheetScopeStyle(plan));
  WriteImageFile(plan.output, StackSheets({&views, &scopes}));
  if (!quiet) std::printf("kelvane preview: wrote %s\n", plan.output.c_str());
  return kExitOk;
}

// Without a grade the sheet has just the Input column, and neither the interrupt handler nor a
// render is needed. With one, the source is converted to the host's layout and depth, rendered,
// and converted back for the Output column.
int RunScopes(EffectSession& session, const StillPlan& plan, bool quiet) {
  constexpr int kTileWidth = 512;
  GradedStill still(session, plan, quiet);
  std::vector<RgbaImage> shown{still.ForDisplay(still.Source())};
  std::vector<NamedImage> columns{{"Input", &shown[0]}};
  if (still.HasGrade()) {
    InstallInterruptHandler();
    InterruptWatch watch(still.Session());
    HostPixels output;
    if (!still.Session().Render(ToHostLayout(still.Source(), still.HostDepth()), still.Frame(),
                                RenderVia::Render, output))
      return InterruptExitCode();
    shown.push_back(still.ForDisplay(FromHostLayout(output)));
    // Both columns are set again, not just the second added: push_back may have moved the images,
    // which would leave the earlier pointer to shown[0] dangling.
    columns = {{"Input", &shown[0]}, {"Output", &shown[1]}};
  }
  WriteImageFile(plan.output, MakeScopeSheet(columns, ScopeSheetLayout::ImagesSideBySide,
                                             kTileWidth, SheetScopeStyle(plan)));
  if (!quiet) std::printf("kelvane scopes: wrote %s\n", plan.output.c_str());
  return kExitOk;
}

using StillRun = int (*)(EffectSession&, const StillPlan&, bool);

// Preview and scopes take the same options; they differ in the sheet they make.
CommandRun DeclareStill(CLI::App& cmd, CommonOptions& common, StillRun run) {
  // Held by shared_ptr because CLI11 fills the fields during parsing, after this function has
  // returned; the callable below keeps them alive until the command runs.
  auto options = std::make_shared<PreviewOptions>();
  cmd.add_option("INPUT", options->input, "Input image, or a sequence pattern (shot.####.exr)")
      ->required();
  cmd.add_option("-o,--output", options->output, "The PNG to write")->required();
  AddGradeOptions(cmd, options->preset, options->sets, &options->picks);
  AddSolveOptions(cmd, options->solves);
  cmd.add_option("--scope-scale", options->scopeScale,
                 "The scopes' numbers: code (8-bit code values 0-255) or percent")
      ->group("Scopes")
      ->capture_default_str();
  cmd.add_option("--vectorscope-zoom", options->vectorscopeZoom,
                 "Vectorscope zoom: 1, 2 or 4 (a cast is a few pixels at the centre at 1)")
      ->group("Scopes")
      ->capture_default_str();
  cmd.add_option("--frame", options->frame,
                 "Frame of a sequence (default: the first found); keyframes are read and picks "
                 "made there")
      ->group("Rendering");
  cmd.add_option("--seed", options->seed, kSeedHelp)->group("Rendering")->check(WholeSeconds());
  cmd.add_option("--clock", options->clock, kClockHelp)->group("Rendering")->check(WholeSeconds());
  cmd.add_option("--part", options->part,
                 "Of a file holding several images (EXR parts, TIFF pages): the one to show, by "
                 "number from 0 or by name")
      ->group("Files");
  AddColourOptions(cmd, options->colour);
  // Bound to the shared CommonOptions rather than to PreviewOptions, so the callable reads it
  // through common.
  cmd.add_flag("-q,--quiet", common.quiet, "Say nothing on success");
  // Runs after parsing, when the effect path and the options are known. The session opens first
  // because the plan is built against its parameter catalog, and run is either RunPreview or
  // RunScopes.
  return [&common, options, run] {
    EffectSession session(common.effectPath);
    session.SetFrameThreads(0);
    const StillPlan plan = BuildStillPlan(*options, session.Catalog());
    return run(session, plan, common.quiet);
  };
}

CommandRun DeclarePreview(CLI::App& cmd, CommonOptions& common) {
  return DeclareStill(cmd, common, RunPreview);
}

CommandRun DeclareScopes(CLI::App& cmd, CommonOptions& common) {
  return DeclareStill(cmd, common, RunScopes);
}

}  // namespace

const Command kPreviewCommand{nullptr, "preview",
                              "Contact sheet of a grade on your image: before, after, split, "
                              "luma, mask, tonal range, and scopes",
                              DeclarePreview};
const Command kScopesCommand{
    nullptr, "scopes",
    "Luma waveform, RGB parade, vectorscope and histogram of an image and of its graded output",
    DeclareScopes};

}  // namespace kelvane::cli
