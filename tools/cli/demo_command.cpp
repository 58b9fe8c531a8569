// kelvane demo: the built-in chart through the sample grade, each output mode as an image,
// and a contact sheet of them all.
#include <cstdio>
#include <filesystem>
#include <memory>

#include "tools/cli_error.h"
#include "tools/command.h"
#include "tools/contact_sheet.h"
#include "tools/demo_grade.h"
#include "tools/effect_session.h"
#include "tools/grade_views.h"
#include "tools/image_files.h"
#include "tools/interrupt.h"
#include "tools/interrupt_watch.h"
#include "tools/partial_files.h"
#include "tools/test_chart.h"
#include "tools/whole_file.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

// Writes everything into one folder: the grade as JSON, one image per view and the contact sheet.
// Existing folders are fine, as the outcome is judged by whether a folder is there and not by the
// error code of creating it.
int RunDemo(const CommonOptions& common, const DemoOptions& options) {
  std::error_code ec;
  fs::create_directories(options.outputDir, ec);
  if (!fs::is_directory(options.outputDir, ec))
    throw CliError("cannot create the folder " + options.outputDir);
  RemoveDeadPartials(options.outputDir);  // what a killed run left
  const fs::path dir(options.outputDir);

  EffectSession session(common.effectPath);
  session.SetFrameThreads(0);
  session.PinClock(kDemoClock);
  const std::string gradePath = (dir / "grade.json").string();
  for (const ParamSetting& setting : ParsePreset(kDemoGradeJson, "demo grade", session.Catalog()))
    session.Apply(setting);
  // Written once the text has parsed and been applied, so the file holds the very grade the images
  // show.
  WriteFileWhole(gradePath, kDemoGradeJson);

  InstallInterruptHandler();
  InterruptWatch watch(session);
  const RgbaImage chart = MakeTestChart();
  std::vector<RgbaImage> images;
  // False means the run was interrupted: no image is written, though grade.json is already in the
  // folder.
  if (!RenderGradeViews(session, chart, SampleDepth::k8, 0, images)) return InterruptExitCode();
  // Images and kGradeViews are matched by index, so both must keep the same order.
  for (std::size_t i = 0; i < images.size(); ++i)
    WriteImageFile((dir / kGradeViews[i].file).string(), images[i]);
  const std::string sheetPath = (dir / "contact-sheet.png").string();
  // Built from the images still in memory, not read back from the files.
  WriteImageFile(sheetPath, MakeContactSheet(GradeViewTiles(session, 0, images), kGradeSheetColumns,
                                             kGradeTileWidth));
  if (!common.quiet)
    std::printf("kelvane demo: wrote %s, the grade %s and %zu images in %s\n", sheetPath.c_str(),
                gradePath.c_str(), images.size(), options.outputDir.c_str());
  return kExitOk;
}

// The shared pointer keeps the folder option alive from declaration through parsing to the run.
CommandRun DeclareDemo(CLI::App& cmd, CommonOptions& common) {
  auto options = std::make_shared<DemoOptions>();
  cmd.add_option("-o,--output", options->outputDir, "Folder for the images")->capture_default_str();
  cmd.add_flag("-q,--quiet", common.quiet, "Say nothing on success");
  return [&common, options] { return RunDemo(common, *options); };
}

}  // namespace

const Command kDemoCommand{
    nullptr, "demo",
    "Render the built-in test chart through a sample grade and write a contact sheet", DeclareDemo};

}  // namespace kelvane::cli
