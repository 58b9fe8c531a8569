// The panel on a linear file: the grade runs in the working space and the page shows the
// picture through the display transform, as `kelvane render` writes it for display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "host/effect_path.h"
#include "tests/cli/kelvane_runner.h"
#include "tools/colour_management.h"
#include "tools/effect_session.h"
#include "tools/image_files.h"
#include "tools/serve/frame_inputs.h"
#include "tools/serve/panel_session.h"
#include "tools/test_chart.h"

namespace kelvane::cli::serve {
namespace {

using testing::Quote;
using testing::ScratchFolder;

// Checks the panel's 8-bit preview of a linear EXR against the float file `kelvane render` writes,
// turned into sRGB by oiiotool. The same grade text goes to both sides, through LoadPreset and
// through --preset. Oiiotool passes its words to a shell, so paths need quoting, and its ASSERT on
// failure leaves only this helper, not the test that called it.
void Oiiotool(const std::string& args) {
  ASSERT_EQ(std::system(("oiiotool " + args).c_str()), 0) << args;
}

TEST(PanelColour, ALinearExrIsShownAsTheSrgbDisplayOfTheFloatRender) {
  ScratchFolder dir("panel_colour");
  WriteImageFile(dir / "chart.png", MakeTestChart(320, 200));
  Oiiotool(Quote(dir / "chart.png") + " --colorconvert sRGB linear -d half -o " +
           Quote(dir / "shot.exr"));
  const std::string grade = R"({"MasterSaturation": 130, "MasterInputBlack": 6,
    "MidtoneBalanceMagnitude": 25, "MidtoneBalanceAngle": 200})";
  dir.Write("grade.json", grade);

  ColourOptions options;
  options.workingSpace = "sRGB";
  const auto colour = MakeColourManagement(options);
  // The inputs get a plain pointer, so colour is declared before them and destroyed after them.
  FrameInputs inputs(dir / "shot.exr", colour.get());
  EffectSession effect(host::DefaultEffectPath());
  PanelSession session(effect, inputs);
  const Json state = session.LoadPreset(grade, 0);
  // The request carries the version LoadPreset returned; a preview of an older version is not
  // rendered.
  const auto preview = session.Render({0, false, false, state["version"].get<std::uint64_t>()});
  ASSERT_TRUE(preview.has_value());

  const testing::RunResult run =
      dir.Kelvane({"render", dir / "shot.exr", "-o", dir / "float.exr", "-d", "float",
                   "--working-space", "sRGB", "--preset", dir / "grade.json", "-q"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  Oiiotool(Quote(dir / "float.exr") + " --colorconvert linear sRGB -d uint8 --ch R,G,B,A=1 -o " +
           Quote(dir / "display.png"));
  const RgbaImage display = ReadImageFile(dir / "display.png");
  ASSERT_EQ(preview->width, display.width);
  // The loop below indexes the preview by the file's sample count, so the sizes have to agree
  // first.
  ASSERT_EQ(preview->rgba->size(), display.SampleCount());
  const auto* expected = display.As<std::uint8_t>();
  int largest = 0;
  for (std::size_t i = 0; i < display.SampleCount(); ++i)
    largest = std::max(largest, std::abs(int((*preview->rgba)[i]) - int(expected[i])));
  // Both sides round to 8 bits on their own, so they may differ by one step.
  EXPECT_LE(largest, 1);
}

}  // namespace
}  // namespace kelvane::cli::serve
