// kelvane preview: the contact sheet of a grade's views for the user's own image, with the
// scopes of the image before and after below it.
#include <cstdio>

#include "tools/commands.h"
#include "tools/contact_sheet.h"
#include "tools/grade_views.h"
#include "tools/graded_still.h"
#include "tools/host_layout.h"
#include "tools/image_files.h"
#include "tools/interrupt.h"
#include "tools/interrupt_watch.h"
#include "tools/scope_sheet.h"
#include "tools/source_files.h"

namespace kelvane::cli {
namespace {

// Four scopes under three view tiles fill the same width.
constexpr int kScopeTileWidth = (kGradeSheetColumns * (kGradeTileWidth + 16) - 4 * 16) / 4;

// A preview or scope sheet never replaces the image or the preset it shows.
void RefuseOverwritingSources(const GradedStill& still, const PreviewOptions& options) {
  SourceFiles sources;
  sources.Add(still.Path());
  sources.Add(options.preset);
  sources.RefuseAsOutput(options.output, "name the sheet differently");
}

}  // namespace

int RunPreview(const CommonOptions& common, const PreviewOptions& options) {
  GradedStill still(common, options);
  RefuseOverwritingSources(still, options);
  InstallInterruptHandler();
  InterruptWatch watch(still.Session());
  std::vector<RgbaImage> rendered;
  if (!RenderGradeViews(still.Session(), still.Source(), still.HostDepth(), still.Frame(), rendered,
                        {still.UserSets("SplitLayout"), still.UserSets("SplitPercent")}))
    return InterruptExitCode();
  std::vector<RgbaImage> shown;
  for (const RgbaImage& view : rendered) shown.push_back(still.ForDisplay(view));
  const RgbaImage views = MakeContactSheet(GradeViewTiles(still.Session(), still.Frame(), shown),
                                           kGradeSheetColumns, kGradeTileWidth);
  const RgbaImage scopes = MakeScopeSheet({{"Before", &shown[0]}, {"After", &shown[1]}},
                                          ScopeSheetLayout::ScopesSideBySide, kScopeTileWidth);
  WriteImageFile(options.output, StackSheets({&views, &scopes}));
  if (!common.quiet) std::printf("kelvane preview: wrote %s\n", options.output.c_str());
  return kExitOk;
}

int RunScopes(const CommonOptions& common, const PreviewOptions& options) {
  constexpr int kTileWidth = 512;
  GradedStill still(common, options);
  RefuseOverwritingSources(still, options);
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
    columns = {{"Input", &shown[0]}, {"Output", &shown[1]}};
  }
  WriteImageFile(options.output,
                 MakeScopeSheet(columns, ScopeSheetLayout::ImagesSideBySide, kTileWidth));
  if (!common.quiet) std::printf("kelvane scopes: wrote %s\n", options.output.c_str());
  return kExitOk;
}

}  // namespace kelvane::cli
