// Stored versions: each renders as `kelvane render` makes its preset, without changing the
// grade; recalling one is a change to undo; a bad slot is named and changes nothing.
#include <gtest/gtest.h>

#include <thread>

#include "tests/cli/kelvane_runner.h"
#include "tests/serve/panel_fixture.h"
#include "tools/cli_error.h"
#include "tools/test_chart.h"

namespace kelvane::cli::serve {
namespace {

using testing::ScratchFolder;

std::uint64_t VersionOf(const Json& state) { return state["version"].get<std::uint64_t>(); }

TEST(PanelVersions, AStoredVersionRendersAsItsPresetAndLeavesTheGradeAlone) {
  ScratchFolder dir("panel_versions");
  WriteImageFile(dir / "chart.png", MakeTestChart(320, 200));
  Panel panel(dir / "chart.png");
  panel.session.Change(
      Json::parse(R"({"set": {"MasterSaturation": 150, "MasterInputBlack": 12}})"));
  // Storing must take the grade as it stands at this moment; the preset text read just after is
  // the record it is compared with.
  Json state = panel.session.StoreVersion(Json::parse(R"({"slot": "A"})"));
  EXPECT_EQ(state["versions"], Json::parse(R"(["A"])"));
  const std::string presetA = panel.session.PresetText();
  panel.session.Change(
      Json::parse(R"({"set": {"MidtoneBalanceMagnitude": 50, "MidtoneBalanceAngle": 200}})"));
  state = panel.session.StoreVersion(Json::parse(R"({"slot": "B"})"));
  EXPECT_EQ(state["versions"], Json::parse(R"(["A", "B"])"));
  const std::string presetB = panel.session.PresetText();
  // Read once both slots are filled, so storing B must not have touched A.
  EXPECT_EQ(panel.session.VersionPresetText("A"), presetA);
  EXPECT_EQ(panel.session.VersionPresetText("B"), presetB);

  // The grade moves on; the stored versions keep what they were.
  state = panel.session.Change(Json::parse(R"({"set": {"MasterHueAngle": 30}})"));
  const std::string now = panel.session.PresetText();
  // The live grade now differs from both presets by its hue angle, so a render that used it in
  // place of the stored one would not match.
  for (const auto& [slot, preset] : {std::pair("A", presetA), std::pair("B", presetB)}) {
    // The request gives version 0 and not the grade's current one, and a picture must still come
    // back: what is rendered is chosen by the slot.
    const auto shown = panel.session.RenderStored({0, false, false, 0}, slot);
    ASSERT_TRUE(shown.has_value()) << slot;
    EXPECT_EQ(*shown->rgba, Reference(dir / "chart.png", preset)) << slot;
  }
  EXPECT_EQ(panel.session.PresetText(), now);
  // The version must still be the one the last change returned, so rendering stored versions does
  // not count as a change.
  EXPECT_EQ(panel.session.Version(), VersionOf(state));
  // Rendering the live grade after the stored ones shows that no stored preset is left in force.
  const auto current = panel.session.Render({0, false, false, VersionOf(state)});
  ASSERT_TRUE(current.has_value());
  EXPECT_EQ(*current->rgba, Reference(dir / "chart.png", now));
}

// Previews, stored versions' renders and LUT bakes each take the render and the edit locks: at
// the same time they must all finish (a deadlock hangs here), and the grade stays as it was.
TEST(PanelVersions, StoredRendersPreviewsAndBakesRunTogether) {
  ScratchFolder dir("panel_versions_together");
  WriteImageFile(dir / "chart.png", MakeTestChart(96, 64));
  Panel panel(dir / "chart.png");
  panel.session.Change(Json::parse(R"({"set": {"MasterSaturation": 150}})"));
  panel.session.StoreVersion(Json::parse(R"({"slot": "A"})"));
  const std::string grade = panel.session.PresetText();
  // The threads hold the panel by reference, so they must be joined before it goes out of scope.
  std::thread previews([&] {
    // The pictures are dropped, as only finishing matters here; the one checked is rendered after
    // the joins.
    for (int i = 0; i < 60; ++i) panel.session.Render({0, false, false, panel.session.Version()});
  });
  std::thread stored([&] {
    for (int i = 0; i < 60; ++i) panel.session.RenderStored({0, false, false, 0}, "A");
  });
  // The bakes run on the test's own thread while the two others make 60 renders each.
  for (int i = 0; i < 6; ++i) panel.session.LutText(17, 0);
  // Both joins come before any assertion that can return early: destroying a thread that is still
  // joinable ends the whole program.
  previews.join();
  stored.join();
  EXPECT_EQ(panel.session.PresetText(), grade);
  const auto last = panel.session.Render({0, false, false, panel.session.Version()});
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(*last->rgba, Reference(dir / "chart.png", grade));
}

TEST(PanelVersions, RecallingAVersionIsOneChangeToUndo) {
  ScratchFolder dir("panel_recall");
  WriteImageFile(dir / "chart.png", MakeTestChart(64, 64));
  Panel panel(dir / "chart.png");
  panel.session.Change(Json::parse(R"({"set": {"MasterSaturation": 40}})"));
  panel.session.StoreVersion(Json::parse(R"({"slot": "A"})"));
  // Two parameters move away from the stored version, so the recall has to bring back both, and
  // the undo has to restore both in one step.
  panel.session.Change(
      Json::parse(R"({"set": {"MasterSaturation": 170, "MasterInputGray": 1.2}})"));
  const std::string changed = panel.session.PresetText();
  Json state = panel.session.RecallVersion(Json::parse(R"({"slot": "A", "frame": 0})"));
  EXPECT_EQ(state["values"]["MasterSaturation"], 40);
  // Comparing whole texts also covers the input grey, which the single value checked above does
  // not.
  EXPECT_EQ(panel.session.PresetText(), panel.session.VersionPresetText("A"));
  state = panel.session.Undo(Json::object());
  EXPECT_EQ(state["values"]["MasterSaturation"], 170);
  EXPECT_EQ(panel.session.PresetText(), changed);
}

TEST(PanelVersions, BadSlotsAreNamedAndChangeNothing) {
  ScratchFolder dir("panel_bad_versions");
  WriteImageFile(dir / "chart.png", MakeTestChart(64, 64));
  Panel panel(dir / "chart.png");
  // Starting from a changed grade makes a request that resets it visible, which an untouched grade
  // would hide.
  panel.session.Change(Json::parse(R"({"set": {"MasterSaturation": 40}})"));
  const std::string before = panel.session.PresetText();
  const std::uint64_t version = panel.session.Version();
  struct Case {
    const char* body;
    const char* says;
  };
  // The slot is wrong in value, in type, or absent, and then the body is no object. The last case
  // names a good slot with a bad frame, so storing must check the frame before it fills the slot.
  const Case cases[] = {
      {R"({"slot": "E"})", "unknown version 'E'"}, {R"({"slot": ""})", "unknown version ''"},
      {R"({"slot": 1})", "'slot' must be"},        {R"({})", "'slot' must be"},
      {R"([])", "expected a JSON object"},         {R"({"slot": "A", "frame": 99})", "frame 99"},
  };
  for (const Case& c : cases) {
    for (auto request : {&PanelSession::StoreVersion, &PanelSession::RecallVersion}) {
      try {
        (panel.session.*request)(Json::parse(c.body));
        ADD_FAILURE() << c.body << " was taken";
      } catch (const CliError& e) {
        EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos)
            << c.body << ": " << e.what();
      }
    }
  }
  // The callable is a template parameter because the lambdas passed below each have their own
  // type. Every call must fail with the same message, whichever method it goes through.
  const auto nothingStored = [&](auto call) {
    try {
      call();
      ADD_FAILURE() << "a version never stored was taken";
    } catch (const CliError& e) {
      EXPECT_NE(std::string(e.what()).find("no version is stored in B"), std::string::npos)
          << e.what();
    }
  };
  // B is a slot that exists but is empty, so the message differs from the "unknown version" given
  // for E.
  nothingStored([&] { panel.session.RecallVersion(Json::parse(R"({"slot": "B"})")); });
  nothingStored([&] { panel.session.RenderStored({0, false, false, 0}, "B"); });
  nothingStored([&] { panel.session.VersionPresetText("B"); });
  EXPECT_THROW(panel.session.RenderStored({0, false, true, 0}, "A"), CliError);
  EXPECT_EQ(panel.session.PresetText(), before);
  EXPECT_EQ(panel.session.Version(), version);
  // Besides the grade, the slots must be untouched: even the request to store in A with frame 99
  // left nothing there.
  EXPECT_EQ(panel.session.StateAt(0)["versions"], Json::array());
}

}  // namespace
}  // namespace kelvane::cli::serve
