// The panel's requests against the real effect: every preview equals a render of the same
// values, picks take what the effect derives, bad requests change nothing, keyframes
// interpolate as presets do.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>

#include "host/effect_clock.h"
#include "host/effect_path.h"
#include "tests/cli/kelvane_runner.h"
#include "tests/serve/panel_fixture.h"
#include "tools/cli_error.h"
#include "tools/image_files.h"
#include "tools/serve/panel_server.h"
#include "tools/serve/panel_session.h"
#include "tools/serve/preview_image.h"
#include "tools/test_chart.h"

namespace kelvane::cli::serve {
namespace {

using testing::ScratchFolder;

// Drives a PanelSession on the real effect and compares its pictures with renders made apart from
// it. Change, Pick, Keyframe, Undo and LoadPreset return a JSON state; its version goes into the
// next preview request, and a request for an older version gets no picture. Reference renders a
// preset in a fresh effect session, so nothing the panel keeps or renders ahead can leak into the
// expected bytes. Scopes draw from the picture shown last, at its full size. The final test takes
// two servers and one port.
TEST(PanelSession, PreviewsEqualRendersOfTheSameValues) {
  ScratchFolder dir("panel_preview");
  WriteImageFile(dir / "chart.png", MakeTestChart(320, 200));
  Panel panel(dir / "chart.png");
  const Json state =
      panel.session.Change(Json::parse(R"({"set": {"MasterSaturation": 143.5, "Output": 2,
      "MidtoneBalanceMagnitude": 40, "MidtoneBalanceAngle": 120.5}})"));
  // The grade's own Output, shown through the viewer's Luma view.
  PreviewRequest luma{0, false, false, state["version"].get<std::uint64_t>()};
  // The grade sets Output to 2 as well, so the view asked for and the saved preset, which names
  // Luma, describe the same picture.
  luma.output = 2;
  const auto preview = panel.session.Render(luma);
  ASSERT_TRUE(preview.has_value());
  EXPECT_EQ(*preview->rgba, Reference(dir / "chart.png", panel.session.PresetText()));
  EXPECT_EQ(panel.session.PresetText().find("\"Output\": \"Luma\"") != std::string::npos, true);
  // A preview of an older version is not rendered.
  EXPECT_FALSE(panel.session.Render({0, false, false, state["version"].get<std::uint64_t>() - 1})
                   .has_value());
  // The second field asks for the proxy; at 320 wide the answer keeps its full size.
  const auto proxy = panel.session.Render({0, true, false, state["version"].get<std::uint64_t>()});
  ASSERT_TRUE(proxy.has_value());
  EXPECT_EQ(proxy->width, 320);  // small pictures need no proxy
}

// Mask, Luma, Tonal Range and the split are the viewer's: a preview shows them, and the saved
// preset renders the plain corrected image, unless the view is asked for (apart, ignored).
TEST(PanelSession, TheViewIsShownNotSavedAsGrade) {
  ScratchFolder dir("panel_view");
  WriteImageFile(dir / "chart.png", MakeTestChart(320, 200));
  Panel panel(dir / "chart.png");
  const Json state = panel.session.Change(
      Json::parse(R"({"set": {"MasterSaturation": 150, "KeyLumaStartThreshold": 40}})"));
  const std::uint64_t version = state["version"].get<std::uint64_t>();
  // The braces give the frame, the proxy flag, the flag for the picture before the grade, and the
  // version. The view goes into the request alone, never through Change.
  PreviewRequest view{0, false, false, version};
  view.output = 3;
  view.split = true;
  const auto mask = panel.session.Render(view);
  ASSERT_TRUE(mask.has_value());
  const std::string saved = panel.session.PresetText();
  EXPECT_EQ(saved.find("Output"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("ShowSplitView"), std::string::npos) << saved;
  // The same view written into a preset as parameters gives the same bytes as the view in the
  // request.
  EXPECT_EQ(*mask->rgba, Reference(dir / "chart.png", R"({"MasterSaturation": 150,
      "KeyLumaStartThreshold": 40, "Output": "Mask", "ShowSplitView": true})"));
  const auto plain = panel.session.Render({0, false, false, version});
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(*plain->rgba, Reference(dir / "chart.png", saved));
  // Without this a view that was ignored on both sides would go unnoticed.
  EXPECT_NE(*plain->rgba, *mask->rgba);
  // Asked for, the view is saved apart, and a render of that preset is still the plain image.
  const std::string withView =
      panel.session.PresetText(R"({"Output": "Mask", "ShowSplitView": true})");
  EXPECT_NE(withView.find("\"viewer\""), std::string::npos);
  // The "viewer" section has no effect on a render: the picture is still the plain one.
  EXPECT_EQ(Reference(dir / "chart.png", withView), *plain->rgba);
}

TEST(PanelSession, AFittedPreviewSendsWhatTheBoxShowsAndItsScopesSeeTheWholeFrame) {
  ScratchFolder dir("panel_fit");
  WriteImageFile(dir / "chart.png", MakeTestChart(640, 400));
  Panel panel(dir / "chart.png");
  const Json state = panel.session.Change(Json::parse(R"({"set": {"MasterSaturation": 150}})"));
  const std::uint64_t version = state["version"].get<std::uint64_t>();
  const auto whole = panel.session.Render({0, false, false, version});
  ASSERT_TRUE(whole.has_value());
  // Taken while the full-size preview is the one shown, to compare with the scope after the fitted
  // one.
  const auto wholeScope = panel.session.Scope(ScopeKind::RgbParade, ScopeStyle{}, version, 0);
  ASSERT_TRUE(wholeScope.has_value());

  PreviewRequest fitted{0, false, false, version};
  // The larger ratio of picture to box, rounded down, is the shrink factor: 640/300 is 2.13, so 2,
  // and the picture sent is 320 x 200. It may be larger than the box.
  fitted.fitWidth = 300;
  fitted.fitHeight = 300;
  const auto shown = panel.session.Render(fitted);
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(std::pair(shown->width, shown->height), std::pair(320, 200));
  EXPECT_EQ(*shown->rgba, ShrunkRgba(*whole->rgba, 640, 400, 2));
  const auto scope = panel.session.Scope(ScopeKind::RgbParade, ScopeStyle{}, version, 0);
  ASSERT_TRUE(scope.has_value());
  // Equal to the earlier scope, so the scopes read all 640 x 400 pixels and not the 320 x 200 that
  // were sent.
  EXPECT_EQ(*scope->rgba, *wholeScope->rgba);

  // The third field asks for the input without the grade. Here 640/200 is 3.2, so the factor is 3,
  // and whole blocks alone count: 640/3 gives 213 and 400/3 gives 133.
  PreviewRequest before{0, false, true, version};
  before.fitWidth = 200;
  before.fitHeight = 200;
  const auto input = panel.session.Render(before);
  ASSERT_TRUE(input.has_value());
  EXPECT_EQ(std::pair(input->width, input->height), std::pair(213, 133));
}

// The scope, at its default style, of w x h R, G, B, A bytes.
std::vector<std::uint8_t> ScopeOf(ScopeKind kind, const std::vector<std::uint8_t>& rgba, int w,
                                  int h) {
  // The image is sized from w and h, and the copy takes all of rgba, so rgba must hold w * h * 4
  // bytes.
  RgbaImage image(w, h, SampleDepth::k8);
  std::copy(rgba.begin(), rgba.end(), image.As<std::uint8_t>());
  const RgbaImage scope = DrawScope(kind, image, ScopeStyle{});
  const auto* bytes = scope.As<std::uint8_t>();
  return std::vector<std::uint8_t>(bytes, bytes + scope.SampleCount());
}

TEST(PanelSession, PreviewsRenderedInStripsOnManyThreadsAreTheWholeFramesRender) {
  // An odd height, so that the strips cut the fitted shrink's blocks of rows; levels dither.
  ScratchFolder dir("panel_strips");
  WriteImageFile(dir / "chart.png", MakeTestChart(643, 401));
  Panel panel(dir / "chart.png");
  // Five threads share the frame here. The reference comes from another effect session, where this
  // is not set, so any seam between strips would show as a difference.
  panel.effect.SetFrameThreads(5);
  const Json state = panel.session.Change(Json::parse(
      R"({"set": {"MasterSaturation": 130, "MasterInputBlack": 7, "MasterOutputWhite": 240}})"));
  const std::uint64_t version = state["version"].get<std::uint64_t>();
  const std::vector<std::uint8_t> reference =
      Reference(dir / "chart.png", panel.session.PresetText());
  const auto whole = panel.session.Render({0, false, false, version});
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(*whole->rgba, reference);
  // The factors follow from the larger ratio, rounded down: 643/300 is 2.14, 643/200 is 3.2 and
  // 643/60 is 10.7, giving 2, 3 and 10.
  for (const auto& [boxW, boxH, factor] : {std::tuple{300, 300, 2}, {200, 130, 3}, {60, 400, 10}}) {
    PreviewRequest fitted{0, false, false, version};
    fitted.fitWidth = boxW;
    fitted.fitHeight = boxH;
    const auto shown = panel.session.Render(fitted);
    ASSERT_TRUE(shown.has_value());
    // Pixels left over at the right and bottom are dropped: factor 2 gives 321 x 200, factor 10
    // gives 64 x 40.
    EXPECT_EQ(std::pair(shown->width, shown->height), std::pair(643 / factor, 401 / factor));
    EXPECT_EQ(*shown->rgba, ShrunkRgba(reference, 643, 401, factor)) << "factor " << factor;
    // The scopes still see the whole frame.
    const auto scope = panel.session.Scope(ScopeKind::RgbParade, ScopeStyle{}, version, 0);
    ASSERT_TRUE(scope.has_value());
    EXPECT_EQ(*scope->rgba, ScopeOf(ScopeKind::RgbParade, reference, 643, 401));
  }
}

// The scopes' picture of a version is there once a render of it finished.
bool RenderedSoon(PanelSession& session, std::uint64_t version) {
  // Scope returns nothing until a picture of that version exists, so it can be polled: 1000 tries,
  // 10 ms apart, wait about ten seconds before giving up.
  for (int i = 0; i < 1000; ++i) {
    if (session.Scope(ScopeKind::Histogram, ScopeStyle{}, version, 0)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(PanelSession, ASettledChangesPreviewIsRenderedAheadInTheViewShownLast) {
  ScratchFolder dir("panel_ahead");
  WriteImageFile(dir / "chart.png", MakeTestChart(320, 200));
  Panel panel(dir / "chart.png");
  panel.effect.SetFrameThreads(3);
  PreviewRequest shown{0, false, false, panel.session.Version()};
  shown.fitWidth = 160;
  shown.fitHeight = 100;
  shown.output = 3;  // the Mask view, which the grade does not hold
  // This first render tells the session which frame, box and view to prepare after the next
  // settled change.
  ASSERT_TRUE(panel.session.Render(shown).has_value());
  // "settled" is what starts the render ahead; the unsettled change at the end of the test starts
  // none.
  const Json state = panel.session.Change(Json::parse(
      R"({"settled": true, "set": {"KeyLumaStartThreshold": 40, "MasterInputBlack": 9}})"));
  // The rest of the request stays as it was, so it asks for just the picture rendered ahead.
  shown.version = state["version"].get<std::uint64_t>();
  // Rendered before anyone asks: the scopes see it.
  ASSERT_TRUE(RenderedSoon(panel.session, shown.version));
  const std::string grade = panel.session.PresetText();
  // The grade's own text has no Output, so the expected mask picture needs it added by hand.
  const std::string masked =
      R"({"KeyLumaStartThreshold": 40, "MasterInputBlack": 9, "Output": "Mask"})";
  const auto ahead = panel.session.Render(shown);
  ASSERT_TRUE(ahead.has_value());
  // The box of 160 x 100 halves the 320 x 200 picture, hence the factor 2.
  EXPECT_EQ(*ahead->rgba, ShrunkRgba(Reference(dir / "chart.png", masked), 320, 200, 2));

  // Another view of the same version is rendered as asked, not taken from the one ahead, and
  // the scopes follow the picture shown, not the version's first.
  const auto whole = panel.session.Render({0, false, false, shown.version});
  ASSERT_TRUE(whole.has_value());
  const std::vector<std::uint8_t> composite = Reference(dir / "chart.png", grade);
  EXPECT_EQ(*whole->rgba, composite);
  const auto scope = panel.session.Scope(ScopeKind::Histogram, ScopeStyle{}, shown.version, 0);
  ASSERT_TRUE(scope.has_value());
  // The scope has moved from the mask to the composite, though the version is the same.
  EXPECT_EQ(*scope->rgba, ScopeOf(ScopeKind::Histogram, composite, 320, 200));
  // A drag's changes are not settled: nothing is rendered ahead of them.
  const Json dragged = panel.session.Change(Json::parse(R"({"set": {"MasterSaturation": 60}})"));
  // Gives a render ahead, had one been started, time to finish and be seen by the scope.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(panel.session.Scope(ScopeKind::Histogram, ScopeStyle{},
                                   dragged["version"].get<std::uint64_t>(), 0));
}

TEST(PanelSession, RendersAheadStoppedByNewerChangesLeaveTheNewestPreviewRight) {
  ScratchFolder dir("panel_ahead_race");
  WriteImageFile(dir / "chart.png", MakeTestChart(640, 400));
  Panel panel(dir / "chart.png");
  panel.effect.SetFrameThreads(4);
  // Shows a view first, so that the settled changes below have one to render ahead.
  ASSERT_TRUE(panel.session.Render({0, false, false, panel.session.Version()}).has_value());
  // Sixty changes in twenty gestures of three. The third of each is settled and starts a render
  // ahead, and the next change follows without a wait, so that render may be overtaken.
  for (int i = 0; i < 60; ++i) {
    Json change = {{"gesture", fmt::format("g{}", i / 3)},
                   {"set", {{"MasterSaturation", 80 + i}, {"MasterInputBlack", i % 7}}}};
    if (i % 3 == 2) change["settled"] = true;
    const Json state = panel.session.Change(change);
    // Every fifth change also asks for a preview, as a proxy when i is odd, to mix requests with
    // the renders ahead.
    if (i % 5 == 0)
      panel.session.Render({0, i % 2 == 1, false, state["version"].get<std::uint64_t>()});
  }
  const auto last = panel.session.Render({0, false, false, panel.session.Version()});
  ASSERT_TRUE(last.has_value());
  // The last change set saturation to 139 and input black to 59 % 7, which is 3. A picture left
  // from an overtaken render would differ.
  EXPECT_EQ(*last->rgba, Reference(dir / "chart.png", panel.session.PresetText()));
}

TEST(PanelSession, ChangesWhileRenderingStopThoseRendersAndTheLastOneStands) {
  ScratchFolder dir("panel_race");
  WriteImageFile(dir / "chart.png", MakeTestChart(640, 400));
  Panel panel(dir / "chart.png");
  std::atomic<bool> done{false};
  // Both counters are atomic because the viewer thread writes them; how the renders divide between
  // them depends on timing.
  std::atomic<int> shown{0}, superseded{0};
  std::thread viewer([&] {
    while (!done) {
      // The version is read first and rendered after, so a change can fall between the two or
      // during the render. Then the result is empty and counts as superseded, which is a proper
      // outcome and not a failure.
      const auto preview = panel.session.Render({0, false, false, panel.session.Version()});
      ++(preview ? shown : superseded);
    }
  });
  // One long drag from 0 to 199. Input black joins it at 0, 50, 100 and 150, with the values 0, 5,
  // 10 and 15.
  for (int i = 0; i < 200; ++i) {
    Json change = {{"gesture", "drag"}, {"set", {{"MasterSaturation", i}}}};
    if (i % 50 == 0) change["set"]["MasterInputBlack"] = i / 10;
    panel.session.Change(change);
  }
  done = true;
  // After the join no other thread renders, so the version read next is the final one, and its
  // preview has to exist.
  viewer.join();
  EXPECT_GT(shown + superseded, 0);
  const auto last = panel.session.Render({0, false, false, panel.session.Version()});
  ASSERT_TRUE(last.has_value());
  // Saturation 199 and input black 15 are what the drag left behind.
  EXPECT_EQ(*last->rgba, Reference(dir / "chart.png", panel.session.PresetText()));
}

TEST(PanelSession, BalanceColoursAndPickersTakeWhatTheEffectDerives) {
  ScratchFolder dir("panel_pick");
  WriteImageFile(dir / "chart.png", MakeTestChart(320, 200));
  Panel panel(dir / "chart.png");
  Json state = panel.session.Change(Json::parse(R"({"set": {"BlackBalance": [255, 0, 0]}})"));
  // The same pick straight through the host simulator.
  EffectSession direct(host::DefaultEffectPath());
  // A second effect session, with no panel around it, gives the magnitude and angle expected, and
  // they are compared exactly.
  direct.Pick(direct.Catalog().Resolve("BlackBalance"), {255, 0, 0}, 0);
  for (const char* name : {"ShadowBalanceMagnitude", "ShadowBalanceAngle"})
    EXPECT_EQ(state["values"][name].get<double>(),
              direct.ValueAt(direct.Catalog().Resolve(name), 0).number)
        << name;
  // Rules out that both sides agree only because neither pick did anything.
  EXPECT_NE(state["values"]["ShadowBalanceMagnitude"].get<double>(), 0);
  // A preset's colour is a pick too, made after its other values.
  Panel loaded(dir / "chart.png");
  const Json fromPreset =
      loaded.session.LoadPreset(R"({"BlackBalance": "255,0,0", "ShadowBalanceMagnitude": 5})", 0);
  // The preset also sets the magnitude to 5; the pick comes after and overwrites it, so the result
  // equals the plain pick's.
  EXPECT_EQ(fromPreset["values"]["ShadowBalanceMagnitude"],
            state["values"]["ShadowBalanceMagnitude"]);

  // The corners of an area are inclusive, so 0 to 0 is a single pixel, the first in the file.
  state = panel.session.Pick(Json::parse(
      R"({"name": "MasterInputWhitePicker", "area": {"x0": 0, "y0": 0, "x1": 0, "y1": 0}})"));
  const RgbaImage chart = ReadImageFile(dir / "chart.png");
  // The first three bytes of the chart are that pixel's R, G and B.
  EXPECT_EQ(state["picked"], Json::array({chart.As<std::uint8_t>()[0], chart.As<std::uint8_t>()[1],
                                          chart.As<std::uint8_t>()[2]}));
  EXPECT_EQ(state["values"]["MasterInputWhitePicker"], state["picked"]);
  ASSERT_TRUE(state["canUndo"].get<bool>());
  state = panel.session.Undo(Json::object());
  // One undo takes back the pick together with what it derived: the input white is 255 again.
  EXPECT_EQ(state["values"]["MasterInputWhite"].get<double>(), 255);
}

TEST(PanelSession, BadRequestsChangeNothing) {
  ScratchFolder dir("panel_bad");
  WriteImageFile(dir / "chart.png", MakeTestChart(64, 64));
  Panel panel(dir / "chart.png");
  panel.session.Change(Json::parse(R"({"set": {"MasterSaturation": 120}})"));
  // Taken after a real change, so the comparison at the end covers a stored value and not just an
  // empty grade.
  const Json before = panel.session.StateAt(0);
  // Some bodies are wrong as a whole, some in one value. Those with a bad frame, gesture or
  // "settled" also hold a valid saturation of 130: applying it before checking the rest would
  // alter the state from 120. Frame 3 is refused because the input is a single still.
  const char* changes[] = {
      R"([1, 2])",
      R"({"set": {"MasterSaturation": 120, "NoSuchParam": 3}})",
      R"({"set": {"MasterSaturation": 300}})",
      R"({"set": {"MasterSaturation": "lots"}})",
      R"({"set": {"MasterSaturation": [[0, 100], [10, 150]]}})",
      R"({"set": {"1": 2}})",
      R"({"set": {"MasterGroup": 1}})",
      R"({"set": 5})",
      R"({"reset": "MasterSaturation"})",
      R"({"frame": 3, "set": {"MasterSaturation": 130}})",
      R"({"frame": "0", "set": {"MasterSaturation": 130}})",
      R"({"gesture": 7, "set": {"MasterSaturation": 130}})",
      R"({"settled": 1, "set": {"MasterSaturation": 130}})",
  };
  for (const char* text : changes)
    EXPECT_THROW(panel.session.Change(Json::parse(text)), CliError) << text;
  // A parameter that is no picker, then areas that do not fit: on a chart 64 wide the last column
  // is 63, so an x1 of 64 is outside, and x0 of 5 with x1 of 4 is reversed. The last one gives no
  // area.
  const char* picks[] = {
      R"({"name": "MasterSaturation", "area": {"x0": 0, "y0": 0, "x1": 1, "y1": 1}})",
      R"({"name": "MasterInputGrayPicker", "area": {"x0": 0, "y0": 0, "x1": 64, "y1": 1}})",
      R"({"name": "MasterInputGrayPicker", "area": {"x0": 5, "y0": 0, "x1": 4, "y1": 1}})",
      R"({"name": "MasterInputGrayPicker", "area": {"x0": -1, "y0": 0, "x1": 1, "y1": 1}})",
      R"({"name": "MasterInputGrayPicker"})",
  };
  for (const char* text : picks)
    EXPECT_THROW(panel.session.Pick(Json::parse(text)), CliError) << text;
  // A parameter that cannot vary, an action that does not exist, and a delete where no keyframes
  // are set.
  const char* keys[] = {
      R"({"name": "Output", "action": "set", "frame": 0})",
      R"({"name": "MasterSaturation", "action": "spin", "frame": 0})",
      R"({"name": "MasterSaturation", "action": "delete", "frame": 0})",
  };
  for (const char* text : keys)
    EXPECT_THROW(panel.session.Keyframe(Json::parse(text)), CliError) << text;
  EXPECT_THROW(panel.session.LoadPreset("{\"MasterSaturation\": }", 0), CliError);
  EXPECT_THROW(panel.session.LutText(20, 0), CliError);
  // Compared once, after all the refusals. The state includes the version, so a refused request
  // may not raise that either.
  EXPECT_EQ(panel.session.StateAt(0), before);
}

TEST(PanelSession, KeyframesInterpolateAsPresetsDo) {
  ScratchFolder dir("panel_keys");
  for (int f : {0, 5, 10})
    WriteImageFile(dir / fmt::format("shot.{:04d}.png", f), MakeTestChart(64, 64));
  Panel panel(dir / "shot.####.png");
  // The #### in the path stands for the four-digit number, and the frames are those found on disk,
  // gaps included.
  ASSERT_EQ(panel.inputs.Frames(), (std::vector<int>{0, 5, 10}));
  // With no value in the request, the key takes the current one, the default of 100.
  panel.session.Keyframe(
      Json::parse(R"({"name": "MasterSaturation", "action": "set", "frame": 0})"));
  // The parameter has a key by now, so a plain change at frame 10 adds a second key instead of
  // setting a constant.
  panel.session.Change(Json::parse(R"({"frame": 10, "set": {"MasterSaturation": 200}})"));
  Json state = panel.session.StateAt(5);
  // Frame 5 is halfway between the keys: 100 + (200 - 100) * 5 / 10 is 150.
  EXPECT_EQ(state["values"]["MasterSaturation"].get<double>(), 150);
  EXPECT_EQ(state["keys"]["MasterSaturation"], Json::array({0, 10}));
  const auto preview =
      panel.session.Render({5, false, false, state["version"].get<std::uint64_t>()});
  ASSERT_TRUE(preview.has_value());
  // The reference needs the frame number as well as that frame's file, since the preset's keys are
  // read at the frame rendered.
  EXPECT_EQ(*preview->rgba, Reference(dir / "shot.0005.png", panel.session.PresetText(), 5));

  // "shown" is the frame whose values come back. The key of 200 now sits on frame 5 itself, so the
  // value is 200 and no longer 150.
  state = panel.session.Keyframe(Json::parse(
      R"({"name": "MasterSaturation", "action": "move", "frame": 10, "to": 5, "shown": 5})"));
  EXPECT_EQ(state["values"]["MasterSaturation"].get<double>(), 200);
  state = panel.session.Keyframe(
      Json::parse(R"({"name": "MasterSaturation", "action": "delete", "frame": 5, "shown": 5})"));
  // The one key left, at frame 0, holds its 100 for later frames as well. It stays a keyframe and
  // does not turn into a constant.
  EXPECT_EQ(state["values"]["MasterSaturation"].get<double>(), 100);
  EXPECT_TRUE(state["keys"]["MasterSaturation"] == Json::array({0}));
}

TEST(PanelServer, APortInUseIsRefusedNotShared) {
  ScratchFolder dir("panel_port");
  WriteImageFile(dir / "chart.png", MakeTestChart(64, 64));
  Panel panel(dir / "chart.png");
  PanelServer first(panel.session, {NewToken(), {}});
  // Binding alone claims the port; Run is not called on either server.
  const int port = first.Bind("127.0.0.1", 0);
  PanelServer second(panel.session, {NewToken(), {}});
  // If both could hold the port, a browser's request might reach either server, so the second Bind
  // has to throw.
  EXPECT_THROW(second.Bind("127.0.0.1", port), CliError);
}

}  // namespace
}  // namespace kelvane::cli::serve
