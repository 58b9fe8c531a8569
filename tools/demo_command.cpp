// kelvane demo: the built-in chart through the sample grade, each output mode as an image,
// and a contact sheet of them all.
#include <cstdio>
#include <filesystem>

#include "tools/cli_error.h"
#include "tools/commands.h"
#include "tools/contact_sheet.h"
#include "tools/demo_grade.h"
#include "tools/effect_session.h"
#include "tools/host_layout.h"
#include "tools/image_files.h"
#include "tools/interrupt.h"
#include "tools/interrupt_watch.h"
#include "tools/param_value.h"
#include "tools/test_chart.h"
#include "tools/whole_file.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr int kSheetColumns = 3;
constexpr int kTileWidth = 480;

struct DemoView {
  const char* file;
  const char* label;
  const char* output;  // Output popup item; nullptr for the untouched chart
  bool split;
};

// Order matters here: RunDemo pairs images[i] with kViews[i].label, and the contact sheet takes
// its tiles in this order. Six views at three columns make two rows.
constexpr DemoView kViews[] = {
    {"before.png", "Before", nullptr, false},
    {"after.png", "After", "Composite", false},
    {"split.png", "Split view (left corrected)", "Composite", true},
    {"luma.png", "Luma", "Luma", false},
    {"mask.png", "Mask (secondary key)", "Mask", false},
    {"tonal-range.png", "Tonal range", "Tonal Range", false},
};

// Resolves the name in the session's catalog and parses the text against that parameter, so the
// strings in kViews go through the same parser whether they name a popup item or an on/off switch.
void Set(EffectSession& session, const char* name, const char* value) {
  const ParamInfo& param = session.Catalog().Resolve(name);
  session.Apply({param.index, false, {{0, ParseParamValue(param, value)}}});
}

}  // namespace

int RunDemo(const CommonOptions& common, const DemoOptions& options) {
  std::error_code ec;
  fs::create_directories(options.outputDir, ec);
  // The error code from create_directories is not consulted; this test decides. A folder that
  // already exists passes, while a plain file of that name fails.
  if (!fs::is_directory(options.outputDir, ec)) throw CliError("cannot create the folder " + options.outputDir);
  const fs::path dir(options.outputDir);

  EffectSession session(common.effectPath);
  session.PinClock(kDemoClock);
  const std::string gradePath = (dir / "grade.json").string();
  // The grade is applied once, before the loop. The views then change only the output mode and the
  // split settings, so it stays in force for each render.
  for (const ParamSetting& setting : ParsePreset(kDemoGradeJson, "demo grade", session.Catalog()))
    session.Apply(setting);
  WriteFileWhole(gradePath, kDemoGradeJson);

  InstallInterruptHandler();
  InterruptWatch watch(session);
  const RgbaImage chart = MakeTestChart();
  const HostPixels input = ToHostLayout(chart, SampleDepth::k8);
  std::vector<RgbaImage> images;
  for (const DemoView& view : kViews) {
    if (view.output == nullptr) {
      images.push_back(chart);
    } else {
      // The session keeps its values between renders, so each view sets the split switch as well
      // as the mode. Otherwise "Luma", which follows the split view, would still be split.
      Set(session, "Output", view.output);
      Set(session, "ShowSplitView", view.split ? "on" : "off");
      Set(session, "SplitLayout", "Vertical");
      HostPixels output;
      // A false return means the render was interrupted: images written so far stay on disk, and
      // no contact sheet is made.
      if (!session.Render(input, 0, RenderVia::Render, output))
        return InterruptExitCode();
      images.push_back(FromHostLayout(output));
    }
    WriteImageFile((dir / view.file).string(), images.back());
  }
  std::vector<LabelledImage> tiles;
  // Each tile points into `images`, so the vector must not grow or move from here until the sheet
  // is drawn.
  for (std::size_t i = 0; i < images.size(); ++i) tiles.push_back({kViews[i].label, &images[i]});
  const std::string sheetPath = (dir / "contact-sheet.png").string();
  WriteImageFile(sheetPath, MakeContactSheet(tiles, kSheetColumns, kTileWidth));
  if (!common.quiet)
    std::printf("kelvane demo: wrote %s, the grade %s and %zu images in %s\n", sheetPath.c_str(), gradePath.c_str(),
                images.size(), options.outputDir.c_str());
  return kExitOk;
}

}  // namespace kelvane::cli
