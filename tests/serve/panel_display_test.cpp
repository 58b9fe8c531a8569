// The panel's choice of display: the served session lists the configuration's displays and
// views, a preview shown through one equals OpenColorIO's own display transform of the float
// render, its scopes read that picture, and an unknown name is refused naming it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <OpenColorIO/OpenColorIO.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "host/effect_path.h"
#include "tests/cli/kelvane_runner.h"
#include "tests/serve/panel_fixture.h"
#include "tools/cli_error.h"
#include "tools/colour_management.h"
#include "tools/effect_session.h"
#include "tools/image_files.h"
#include "tools/scopes.h"
#include "tools/serve/frame_inputs.h"
#include "tools/serve/panel_server.h"
#include "tools/serve/panel_session.h"
#include "tools/test_chart.h"

namespace kelvane::cli::serve {
namespace {

namespace OCIO = OCIO_NAMESPACE;
using ::testing::HasSubstr;
using testing::Quote;
using testing::ScratchFolder;

// Serves a panel on a loopback port with a configuration of two displays and checks the display
// choice over HTTP. The DisplayPanel fixture owns the session and runs its server on a thread;
// tests load the grade straight into the session and fetch pictures with Preview.
// OcioDisplayOfFloatRender makes the expected picture by another route, from a command-line render
// and OpenColorIO's own processor. The last two tests cover a panel without colour management and
// a start of `serve` with a bad display.
const std::string kConfig = std::string(KELVANE_SERVE_TEST_DIR) + "/two_displays.ocio";
// Both sides use this text: the session loads it and the command line reads it from grade.json.
const std::string kGrade = R"({"MasterSaturation": 130, "MasterInputBlack": 6,
    "MidtoneBalanceMagnitude": 25, "MidtoneBalanceAngle": 200})";

// A linear half-float still graded in "lin", served with Projector's "Gamma 2.6" to start.
class DisplayPanel : public ::testing::Test {
 protected:
  // Members are built in the order they are declared, each from those before it: the shot needs
  // the folder, the inputs need the colour management, the session needs the effect and the
  // inputs.
  DisplayPanel()
      : dir_("panel_display"),
        colour_(MakeColourManagement({"lin", "lin", kConfig, ""})),
        inputs_(Shot(dir_), colour_.get()),
        effect_(host::DefaultEffectPath()),
        session_(effect_, inputs_, {}, DisplayView{"Projector", "Gamma 2.6"}),
        server_(session_, {NewToken(), {}}) {
    // Port 0 lets the system choose a free port, so the host rule can be written only after Bind.
    // It is set before the thread starts, so no request is answered without it.
    port_ = server_.Bind("127.0.0.1", 0);
    server_.Rules().hosts = {fmt::format("127.0.0.1:{}", port_)};
    thread_ = std::thread([this] { server_.Run(); });
  }
  ~DisplayPanel() override {
    // Stop lets Run return, and the join has to finish before the members go: destroying a thread
    // that can still be joined ends the program.
    server_.Stop();
    thread_.join();
  }

  // Static because the initialiser list calls it while the fixture is still being built.
  static std::string Shot(const ScratchFolder& dir) {
    WriteImageFile(dir / "chart.png", MakeTestChart(320, 200));
    const std::string command = "oiiotool " + Quote(dir / "chart.png") +
                                " --colorconvert sRGB linear -d half -o " + Quote(dir / "shot.exr");
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return dir / "shot.exr";
  }

  // The token is the first part of the path. No answer within the client's limits gives an empty
  // result, which callers test before using it.
  httplib::Result Get(const std::string& route) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(60, 0);
    return client.Get("/" + server_.Rules().token + route);
  }

  std::vector<std::uint8_t> Preview(const std::string& words) {
    // Read afresh for each call, so a change made just before is the one previewed. The words
    // follow it in the query and therefore start with "&", or are empty.
    const auto version = session_.Version();
    const auto res = Get(fmt::format("/api/preview?version={}{}", version, words));
    EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
    return res ? std::vector<std::uint8_t>(res->body.begin(), res->body.end())
               : std::vector<std::uint8_t>{};
  }

  // Destruction runs upwards from the end: the server goes before the session it serves, and the
  // folder goes last.
  ScratchFolder dir_;
  std::unique_ptr<ColourManagement> colour_;
  FrameInputs inputs_;
  EffectSession effect_;
  PanelSession session_;
  PanelServer server_;
  int port_ = 0;
  std::thread thread_;
};

// The grade rendered by `kelvane render` in float, left in the working space, then put through
// OpenColorIO's own display transform and rounded to 8 bits.
std::vector<std::uint8_t> OcioDisplayOfFloatRender(const ScratchFolder& dir,
                                                   const std::string& display,
                                                   const std::string& view) {
  // The command is told "lin" for input, working and output space, so the float file holds graded
  // values with no display encoding.
  dir.Write("grade.json", kGrade);
  const testing::RunResult run =
      dir.Kelvane({"render", dir / "shot.exr", "-o", dir / "float.exr", "-d", "float",
                   "--working-space", "lin", "--input-space", "lin", "--output-space", "lin",
                   "--ocio", kConfig, "--preset", dir / "grade.json", "-q"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  RgbaImage render = ReadImageFile(dir / "float.exr");
  // The samples are read as floats below, which needs a 32-bit file.
  EXPECT_EQ(render.depth, SampleDepth::k32);
  auto transform = OCIO::DisplayViewTransform::Create();
  transform->setSrc("lin");
  transform->setDisplay(display.c_str());
  transform->setView(view.c_str());
  const auto config = OCIO::Config::CreateFromFile(kConfig.c_str());
  // The descriptor wraps the render's own memory, so apply changes the picture in place and the
  // loop below reads displayed values.
  OCIO::PackedImageDesc pixels(render.As<float>(), render.width, render.height, 4);
  config->getProcessor(transform)->getDefaultCPUProcessor()->apply(pixels);
  std::vector<std::uint8_t> bytes;
  // Clamped first, then rounded: 0.5 gives 127.5 and becomes 128, while 1.2 becomes 255.
  for (std::size_t i = 0; i < render.SampleCount(); ++i)
    bytes.push_back(static_cast<std::uint8_t>(
        std::lround(std::clamp(render.As<float>()[i], 0.0f, 1.0f) * 255.0f)));
  return bytes;
}

// A difference in size is recorded as a failure, and only the part both have is compared, so the
// loop stays within both vectors.
int LargestDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  EXPECT_EQ(a.size(), b.size());
  int largest = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
  return largest;
}

TEST_F(DisplayPanel, TheSessionListsTheConfigurationsDisplaysViewsAndTheStartingOne) {
  const auto res = Get("/api/session");
  ASSERT_TRUE(res && res->status == 200);
  const Json display = Json::parse(res->body)["display"];
  EXPECT_EQ(display["space"], "sRGB");
  EXPECT_EQ(display["start"], Json({{"display", "Projector"}, {"view", "Gamma 2.6"}}));
  EXPECT_EQ(display["displays"],
            Json::parse(R"([{"name": "Monitor", "views": ["Standard", "Gamma 2.2", "Warm"]},
                            {"name": "Projector", "views": ["Gamma 2.6", "Raw"]}])"));
}

TEST_F(DisplayPanel, APreviewThroughADisplayIsOcioOwnTransformOfTheFloatRenderAndScopesReadIt) {
  session_.LoadPreset(kGrade, 0);
  const std::vector<std::uint8_t> shown = Preview("&display=Projector&displayView=Gamma%202.6");
  EXPECT_LE(LargestDifference(shown, OcioDisplayOfFloatRender(dir_, "Projector", "Gamma 2.6")), 1);
  // The view's default and the output space's sRGB are other pictures.
  EXPECT_GT(LargestDifference(shown, Preview("")), 8);
  // Naming Monitor alone gives the same picture as naming no display.
  EXPECT_EQ(LargestDifference(Preview("&display=Monitor"), Preview("")), 0);
  // A view's looks are part of its transform.
  const std::vector<std::uint8_t> warm = Preview("&display=Monitor&displayView=Warm");
  EXPECT_LE(LargestDifference(warm, OcioDisplayOfFloatRender(dir_, "Monitor", "Warm")), 1);
  // The gap of 8 is far above the tolerance of 1, so a display that was ignored could not pass
  // both checks.
  EXPECT_GT(LargestDifference(warm, Preview("")), 8);

  // The scopes draw the picture shown last, through its display.
  const std::vector<std::uint8_t> gamma22 = Preview("&display=Monitor&displayView=Gamma%202.2");
  EXPECT_LE(LargestDifference(gamma22, OcioDisplayOfFloatRender(dir_, "Monitor", "Gamma 2.2")), 1);
  // The request names no display; the scope has to take the one of the preview fetched just
  // before, Gamma 2.2.
  const auto scope =
      Get(fmt::format("/api/scope?kind=waveform&width=256&version={}", session_.Version()));
  ASSERT_TRUE(scope && scope->status == 200) << (scope ? scope->body : "no answer");
  RgbaImage picture(inputs_.Width(), inputs_.Height(), SampleDepth::k8);
  std::copy(gamma22.begin(), gamma22.end(), picture.As<std::uint8_t>());
  // Drawn from the preview's own bytes and compared byte for byte. The request gives only the
  // width of 256; the height expected is 128.
  const RgbaImage expected =
      DrawScope(ScopeKind::LumaWaveform, picture, {.width = 256, .height = 128});
  const auto* bytes = expected.As<std::uint8_t>();
  EXPECT_EQ(scope->body, std::string(bytes, bytes + expected.SampleCount()));
}

TEST_F(DisplayPanel, AnUnknownDisplayOrViewIsRefusedNamingIt) {
  struct Case {
    const char* route;
    const char* named;
  };
  // Some names exist, but on the other display: "Gamma 2.6" belongs to Projector and "Standard" to
  // Monitor, so a view has to be looked up within its display. The ungraded view and the preset
  // route check the names too.
  const Case cases[] = {
      {"/api/preview?display=Cinema", "Cinema"},
      {"/api/preview?display=Monitor&displayView=Gamma%202.6", "Gamma 2.6"},
      {"/api/preview?displayView=Log", "Log"},
      {"/api/preview?view=before&display=Cinema", "Cinema"},
      {"/api/preset?viewer=1&display=Projector&displayView=Standard", "Standard"},
  };
  for (const Case& c : cases) {
    const auto res = Get(c.route);
    ASSERT_TRUE(res) << c.route;
    EXPECT_EQ(res->status, 400) << c.route;
    EXPECT_THAT(res->body, HasSubstr(c.named)) << c.route;
  }
  // The viewer section records the display; the grade does not.
  const auto saved = Get("/api/preset?viewer=1&display=projector&displayView=raw");
  ASSERT_TRUE(saved && saved->status == 200) << (saved ? saved->body : "no answer");
  const Json preset = Json::parse(saved->body);
  // The request wrote both names in lower case; the preset keeps the configuration's spelling.
  EXPECT_EQ(preset["viewer"]["display"], "Projector");
  EXPECT_EQ(preset["viewer"]["view"], "Raw");
  EXPECT_FALSE(Json::parse(Get("/api/preset")->body).contains("viewer"));
}

TEST(PanelWithoutColourManagement, OffersNoDisplayAndRefusesOneNamingWhatIsMissing) {
  ScratchFolder dir("panel_no_display");
  WriteImageFile(dir / "chart.png", MakeTestChart(64, 64));
  Panel panel(dir / "chart.png");
  EXPECT_EQ(panel.session.Describe()["display"],
            Json::parse(R"({"space": null, "start": null, "displays": []})"));
  try {
    // The message has to name both what was asked for and the option that would provide displays.
    panel.session.FindDisplay("Monitor", "");
    ADD_FAILURE() << "a display was found without a configuration";
  } catch (const CliError& e) {
    EXPECT_THAT(e.what(), HasSubstr("display Monitor"));
    EXPECT_THAT(e.what(), HasSubstr("--working-space"));
  }
}

TEST(ServeDisplayOption, ABadStartingDisplayOrViewStopsServeBeforeItListens) {
  ScratchFolder dir("serve_display");
  WriteImageFile(dir / "still.png", MakeTestChart(64, 64));
  struct Case {
    std::vector<std::string> words;
    const char* named;
  };
  // Cinema is on neither display, and Raw is a view of Projector, not of Monitor. The last case
  // has no colour management at all, so its message names that option instead.
  const Case cases[] = {
      {{"--working-space", "lin", "--ocio", kConfig, "--input-space", "lin", "--display", "Cinema"},
       "--display Cinema"},
      {{"--working-space", "lin", "--ocio", kConfig, "--input-space", "lin", "--display", "Monitor",
        "--view", "Raw"},
       "--view Raw"},
      {{"--display", "Monitor"}, "--working-space"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"serve", dir / "still.png", "--port", "0"};
    args.insert(args.end(), c.words.begin(), c.words.end());
    // Bounded: a server that started would wait for a browser.
    const testing::RunResult run = dir.Kelvane(args, "timeout 30 ");
    // Exit code 1 is the refusal itself; a server that had started would be ended by timeout with
    // 124.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.named));
    // One newline means one line of error, and the empty output below shows that nothing was
    // announced.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace kelvane::cli::serve
