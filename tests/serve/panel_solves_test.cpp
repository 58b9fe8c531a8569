// The panel's solving eyedroppers over the grade: "make neutral" brings a cast sample to grey
// as one change to undo, the key from an area sets what the key solver finds, and bad
// requests are named and change nothing.
#include <gtest/gtest.h>

#include "tests/cli/kelvane_runner.h"
#include "tests/serve/panel_fixture.h"
#include "tools/cli_error.h"
#include "tools/key_from.h"
#include "tools/test_chart.h"

namespace kelvane::cli::serve {
namespace {

using testing::ScratchFolder;

// A cast grey patch (as fog photographs) at 40..79, 40..79 on a darker surround.
RgbaImage FogPicture() {
  RgbaImage image(120, 120, SampleDepth::k8);
  auto* p = image.As<std::uint8_t>();
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x) {
      // Both upper bounds are exclusive, so the patch covers pixels 40 to 79 each way, 40x40 of
      // them. Areas sampled by the tests below must stay inside it, or the darker surround would
      // enter the sample.
      const bool patch = x >= 40 && x < 80 && y >= 40 && y < 80;
      const std::uint8_t rgb[3] = {std::uint8_t(patch ? 182 : 60), std::uint8_t(patch ? 167 : 90),
                                   std::uint8_t(patch ? 142 : 30)};
      // Four interleaved bytes per pixel, row after row without padding: pixel (40, 40) starts at
      // byte (40 * 120 + 40) * 4 = 19360.
      std::uint8_t* px = p + (std::size_t(y) * 120 + x) * 4;
      px[0] = rgb[0], px[1] = rgb[1], px[2] = rgb[2], px[3] = 255;
    }
  return image;
}

TEST(PanelSolves, MakeNeutralGreysTheSampleAsOneChangeToUndo) {
  ScratchFolder dir("panel_neutral");
  WriteImageFile(dir / "fog.png", FogPicture());
  Panel panel(dir / "fog.png");
  // A change made before the solve gives the later undo something to stop at: it must come back to
  // this grade, not to the untouched one.
  const Json changed = panel.session.Change(Json::parse(R"({"set": {"MasterSaturation": 120}})"));
  const std::string before = panel.session.PresetText();
  // The last preview showed the key's mask: the solver still works on the grade's output.
  PreviewRequest mask{0, false, false, changed["version"].get<std::uint64_t>()};
  mask.output = 3;
  // The request carries the version the change returned. The mask has to be really rendered, hence
  // the assertion, or the solve below would not follow a mask preview at all.
  ASSERT_TRUE(panel.session.Render(mask).has_value());
  const Json state = panel.session.Neutralise(
      Json::parse(R"({"area": {"x0": 45, "y0": 45, "x1": 74, "y1": 74}, "target": "grey"})"));
  const Json& solved = state["solved"];
  EXPECT_TRUE(solved["reached"].get<bool>()) << solved["message"];
  EXPECT_LE(solved["error"].get<double>(), 0.5);
  // The area's corners are inclusive, so 45 to 74 is 30 pixels wide, and its centre (45 + 74) / 2
  // is 59 in whole numbers.
  EXPECT_EQ(solved["sample"], Json::parse(R"({"x": 59, "y": 59, "size": 30})"));
  EXPECT_EQ(state["values"]["MasterSaturation"], 120);
  // The solve has to reach grey by moving the balance, while the saturation checked above stays as
  // the user set it.
  EXPECT_NE(state["values"]["MasterBalanceMagnitude"], 0);
  // The solve made a new version, so the render asks for the one in its reply. This request leaves
  // the output at its default, which brings the graded picture back after the mask.
  const auto shown = panel.session.Render({0, false, false, state["version"].get<std::uint64_t>()});
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(*shown->rgba, Reference(dir / "fog.png", panel.session.PresetText()));
  // Pixel (60, 60) lies within both the patch and the sampled area, so it shows the solved colour.
  const std::uint8_t* centre = shown->rgba->data() + (std::size_t(60) * 120 + 60) * 4;
  // The spread between the largest and smallest channel was 182 - 142 = 40 in the source patch.
  // One level is left for rounding to 8 bits.
  EXPECT_LE(
      std::max({centre[0], centre[1], centre[2]}) - std::min({centre[0], centre[1], centre[2]}), 1);
  // A single undo must restore the text taken before the solve. If the solver recorded one step
  // for each parameter it sets, this would stop part of the way back.
  panel.session.Undo(Json::object());
  EXPECT_EQ(panel.session.PresetText(), before);
}

TEST(PanelSolves, TheKeyFromAnAreaSetsWhatTheKeySolverFinds) {
  ScratchFolder dir("panel_key_from");
  WriteImageFile(dir / "chart.png", MakeTestChart(128, 96));
  Panel panel(dir / "chart.png");
  const Json state =
      panel.session.KeyFrom(Json::parse(R"({"area": {"x0": 10, "y0": 20, "x1": 29, "y1": 29}})"));
  // Inclusive corners become a size by adding one: 29 - 10 + 1 = 20 wide and 29 - 20 + 1 = 10
  // high.
  EXPECT_EQ(state["solved"]["region"],
            Json::parse(R"({"x": 10, "y": 20, "width": 20, "height": 10})"));
  // The solver is run directly on the same file and region, so the test holds the panel to the
  // solver's answer and not to numbers written down here.
  const KeyFromResult expected = KeyFromRegion(panel.effect.Catalog(), panel.inputs.At(0)->file,
                                               PixelRegion{10, 20, 20, 10}, 0);
  // Without a fixed count, an empty result would let the loop below pass having compared nothing.
  ASSERT_EQ(expected.settings.size(), 12u);
  for (const ParamSetting& s : expected.settings) {
    // The solver names a parameter by index but the panel's state is keyed by its command-line
    // name, so the catalogue translates. It looks parameters up by text, hence the conversion.
    const ParamInfo& p = panel.effect.Catalog().Resolve(std::to_string(s.index));
    EXPECT_FLOAT_EQ(state["values"][p.cliName].get<float>(), s.keys.front().value.number)
        << p.cliName;
  }
  EXPECT_TRUE(state["canUndo"].get<bool>());
}

TEST(PanelSolves, BadRequestsAreNamedAndChangeNothing) {
  ScratchFolder dir("panel_bad_solves");
  WriteImageFile(dir / "fog.png", FogPicture());
  Panel panel(dir / "fog.png");
  const std::string before = panel.session.PresetText();
  const std::uint64_t version = panel.session.Version();
  struct Case {
    const char* body;
    const char* says;
  };
  // Each fragment must appear in the error. As corners are inclusive, x1 = 120 is one past the
  // last column, 119; the second case has its corners the wrong way round, 9 before 5.
  const Case cases[] = {
      {R"({"area": {"x0": 0, "y0": 0, "x1": 120, "y1": 5}})", "not inside the 120x120 picture"},
      {R"({"area": {"x0": 9, "y0": 0, "x1": 5, "y1": 5}})", "not inside"},
      {R"({"area": {"x0": 0, "y0": 0, "x1": 5}})", "'y1' must be a whole number"},
      {R"({"area": {"x0": 0, "y0": 0, "x1": 5, "y1": 5}, "frame": 3})", "frame 3"},
      {R"({"area": {"x0": 0, "y0": 0, "x1": 5, "y1": 5}, "target": "pink"})",
       "'target' must be grey"},
  };
  for (const Case& c : cases) {
    // Both methods share one signature, so a single list of member pointers can run every body
    // through each of them.
    for (auto request : {&PanelSession::Neutralise, &PanelSession::KeyFrom}) {
      if (request == &PanelSession::KeyFrom &&
          std::string(c.says).find("target") != std::string::npos)
        continue;  // the key has no target
      try {
        (panel.session.*request)(Json::parse(c.body));
        // This records a failure without throwing, so the remaining cases still run. An exception
        // of another type is not caught here and fails the test.
        ADD_FAILURE() << c.body << " was taken";
      } catch (const CliError& e) {
        EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
            << c.body << ": " << e.what();
      }
    }
  }
  // One panel serves all nine requests, so a change left behind by whichever of them shows here.
  EXPECT_EQ(panel.session.PresetText(), before);
  EXPECT_EQ(panel.session.Version(), version);
}

}  // namespace
}  // namespace kelvane::cli::serve
