// kelvane render, run as a user runs it, against renders made through the host simulator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "params/param_ids.h"
#include "tests/cli/kelvane_runner.h"
#include "tests/cli/reference_render.h"
#include "tools/host_layout.h"

namespace kelvane::cli {
namespace {

using testing::DifferingBytes;
using testing::kPinnedClockArg;
using testing::ScratchFolder;

// Runs the command on a small chart and compares the files it writes with frames the host
// simulator renders from the same parameters, or with a second run of the command. A fresh scratch
// folder holding chart.png belongs to each test. kGrade and SetGrade state one grade twice, as
// preset text for the command and as calls on a ParamStore for the reference, so a change to one
// needs the same change in the other. The comparisons are mostly exact, which is why Render pins
// the clock; tests that run the command directly check looser properties or alpha.
class KelvaneRender : public ::testing::Test {
 protected:
  void SetUp() override { WriteImageFile(dir_ / "chart.png", testing::SmallChart()); }

  // kelvane render chart.png -o OUTPUT ARGS..., with the clock pinned; expects success and
  // nothing on stderr but the line `note` when one is given.
  void Render(const std::string& output, std::vector<std::string> args,
              const std::string& note = "") {
    // Byte-exact comparison needs the same dither on both sides. Without --clock the noise follows
    // the frame number, so frames 1 and 2 of a sequence would carry different patterns.
    std::vector<std::string> all = {"render", dir_ / "chart.png", "-o",           dir_ / output,
                                    "-q",     "--clock",          kPinnedClockArg};
    all.insert(all.end(), args.begin(), args.end());
    const testing::RunResult run = dir_.Kelvane(all);
    // ASSERT_EQ leaves only this helper, which must therefore return void; the calling test goes
    // on to its own checks after a failure here.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The whole of stderr is compared, so with the default empty note a single unexpected warning
    // fails the test.
    EXPECT_EQ(run.err, note);
  }

  // The ungraded chart in the simulator's layout: the input of the 8-bit references, and the
  // baseline for asking whether a grade changed the picture.
  host::FrameImage Chart() const { return testing::HostImage8(testing::SmallChart()); }

  ScratchFolder dir_{"render"};
};

// Some entries are spelled loosely on purpose of coverage: a parameter name in lower case, a
// number given as a string and a popup item given by name. SetGrade has the plain values they must
// resolve to: 25 degrees, 240 and item 1.
constexpr const char* kGrade = R"({
  "MasterSaturation": 140,
  "MasterInputGray": 1.3,
  "MasterInputBlack": 8,
  "ShadowBalanceMagnitude": 30,
  "ShadowBalanceAngle": 120,
  "midtonehueangle": 25,
  "HighlightOutputWhite": "240",
  "KeySatStartThreshold": 5,
  "KeySatStartSoftness": 5,
  "Output": "Composite"
})";

// Sliders, angles and popups go through different setters, so a parameter added to kGrade needs
// the one that fits its kind. The popup takes an item number: 1 stands for the preset's Composite,
// and the mask test uses 3 for Mask.
void SetGrade(host::ParamStore& p) {
  p.SetSlider(kParamMasterSaturation, 140);
  p.SetSlider(kParamMasterInputGray, 1.3);
  p.SetSlider(kParamMasterInputBlack, 8);
  p.SetSlider(kParamShadowBalanceMagnitude, 30);
  p.SetAngleDegrees(kParamShadowBalanceAngle, 120);
  p.SetAngleDegrees(kParamMidtoneHueAngle, 25);
  p.SetSlider(kParamHighlightOutputWhite, 240);
  p.SetSlider(kParamKeySatStartThreshold, 5);
  p.SetSlider(kParamKeySatStartSoftness, 5);
  p.SetPopup(kParamOutput, 1);
}

TEST_F(KelvaneRender, PresetRenderEqualsTheHostSimulatorsRender) {
  dir_.Write("grade.json", kGrade);
  Render("graded.png", {"--preset", dir_ / "grade.json"});
  const host::FrameImage expected = testing::ReferenceRender(Chart(), 0, SetGrade);
  // Zero differing bytes leaves no tolerance for rounding or noise.
  EXPECT_EQ(DifferingBytes(testing::HostImageOfFile(dir_ / "graded.png"), expected), 0);
  // The grade does something: otherwise the comparison proves little.
  EXPECT_GT(DifferingBytes(expected, Chart()), 1000);
}

TEST_F(KelvaneRender, SetOverridesThePresetAndTakesItemNames) {
  dir_.Write("grade.json", kGrade);
  // Both overrides hit values the preset also holds: Output changes from Composite to Mask, and
  // parameter 21, addressed by number, takes MasterSaturation from 140 to 150. Rendering a matte
  // also draws a warning, which is the one line allowed on stderr.
  Render("mask.png", {"--preset", dir_ / "grade.json", "--set", "Output=Mask", "--set", "21=150"},
         "kelvane: warning: the grade renders the key's matte (Output=Mask), not the corrected "
         "image, from frame 0\n");
  // SetGrade has to run first: the two later calls replace its values, in the same order of
  // precedence as --set over --preset.
  const host::FrameImage expected = testing::ReferenceRender(Chart(), 0, [](host::ParamStore& p) {
    SetGrade(p);
    p.SetPopup(kParamOutput, 3);
    p.SetSlider(kParamMasterSaturation, 150);
  });
  EXPECT_EQ(DifferingBytes(testing::HostImageOfFile(dir_ / "mask.png"), expected), 0);
}

TEST_F(KelvaneRender, KeyframedSequenceRendersTheInterpolatedValues) {
  // The MasterHueAngle keys are listed last frame first, so the test also covers keys that arrive
  // out of time order.
  dir_.Write("ramp.json",
             R"({"MasterSaturation": [[0, 0], [4, 200]], "MasterHueAngle": [[4, 80], [0, 0]],
                              "Output": "Composite"})");
  // The input is one still, used for both frames. The four hash signs become a number padded to
  // four digits, as in out.0001.png.
  Render("out.####.png", {"--preset", dir_ / "ramp.json", "--frames", "1-2", "-j", "2"});
  // The exact listing shows that frames 0 and 4, which only hold keys, were not rendered and that
  // no other file was left.
  EXPECT_EQ(dir_.Files(),
            (std::vector<std::string>{"chart.png", "out.0001.png", "out.0002.png", "ramp.json"}));
  // A quarter and half of the way from frame 0 to frame 4.
  const std::pair<int, double> frames[] = {{1, 0.25}, {2, 0.5}};
  for (const auto& [frame, share] : frames) {
    // Frame 1 expects saturation 200 * 0.25 = 50 and hue 80 * 0.25 = 20 degrees; frame 2 expects
    // 100 and 40. The capture copies share under its own name because a structured binding cannot
    // be captured directly before C++20.
    const host::FrameImage expected =
        testing::ReferenceRender(Chart(), 0, [share = share](host::ParamStore& p) {
          p.SetSlider(kParamMasterSaturation, 200 * share);
          p.SetAngleDegrees(kParamMasterHueAngle, 80 * share);
        });
    EXPECT_EQ(DifferingBytes(
                  testing::HostImageOfFile(dir_ / ("out.000" + std::to_string(frame) + ".png")),
                  expected),
              0)
        << "frame " << frame;
  }
}

TEST_F(KelvaneRender, SequenceInSequenceOut) {
  // The numbering starts at 3 and no --frames is given, so the range must come from the files
  // found, and the outputs keep those numbers.
  for (int frame : {3, 4, 5})
    std::filesystem::copy_file(dir_ / "chart.png", dir_ / ("in." + std::to_string(frame) + ".png"));
  // The composite averages the master and the band corrections: all four go grey.
  const testing::RunResult run =
      dir_.Kelvane({"render", dir_ / "in.%d.png", "-o", dir_ / "out.%03d.png", "-q", "--set",
                    "MasterSaturation=0", "--set", "ShadowSaturation=0", "--set",
                    "MidtoneSaturation=0", "--set", "HighlightSaturation=0"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* name : {"out.003.png", "out.004.png", "out.005.png"}) {
    const RgbaImage out = ReadImageFile(dir_ / name);
    // Four samples make a pixel, so this points at column 100 of row 60.
    const std::uint8_t* px =
        out.As<std::uint8_t>() + 4 * (60 * out.width + 100);  // in the hue sweep
    // Neighbouring channels may differ by two code values and still count as grey; the clock is
    // not pinned in this run.
    EXPECT_NEAR(px[0], px[1], 2) << name;
    EXPECT_NEAR(px[1], px[2], 2) << name;
  }
}

TEST_F(KelvaneRender, CheckoutRenderEqualsPlainRenderAtEveryDepth) {
  dir_.Write("grade.json", kGrade);
  struct Case {
    const char* depth;
    const char* extension;
    const char* fileDepth;  // -d: the file at the host depth
  };
  // The render depth and the file depth are set by separate options, so each row pairs them with a
  // format that can store that depth.
  const Case depths[] = {{"8", "png", "uint8"}, {"16", "tif", "uint16"}, {"32", "exr", "float"}};
  for (const auto& [depth, extension, fileDepth] : depths) {
    const std::string plain = std::string("plain") + depth + "." + extension;
    const std::string checkout = std::string("checkout") + depth + "." + extension;
    // The two commands differ in nothing but --via checkout and the output name, so a difference
    // in samples comes from the render path.
    Render(plain, {"--preset", dir_ / "grade.json", "--depth", depth, "-d", fileDepth});
    Render(checkout, {"--preset", dir_ / "grade.json", "--depth", depth, "-d", fileDepth, "--via",
                      "checkout"});
    const RgbaImage a = ReadImageFile(dir_ / plain);
    const RgbaImage b = ReadImageFile(dir_ / checkout);
    // The depth enum's value is its bit count, which lets it be compared with the option text.
    // Without this check, two files both reduced to 8 bits could still match.
    EXPECT_EQ(static_cast<int>(a.depth), std::stoi(depth)) << plain;
    EXPECT_EQ(a.samples, b.samples) << depth;
  }
}

TEST_F(KelvaneRender, DeeperRendersEqualTheHostSimulatorsRender) {
  dir_.Write("grade.json", kGrade);
  // The enum value doubles as the text for --depth, giving 16 or 32.
  for (SampleDepth depth : {SampleDepth::k16, SampleDepth::k32}) {
    const std::string name = depth == SampleDepth::k16 ? "deep.tif" : "deep.exr";
    Render(name,
           {"--preset", dir_ / "grade.json", "--depth", std::to_string(static_cast<int>(depth)),
            "-d", depth == SampleDepth::k16 ? "uint16" : "float"});
    // The chart is converted to the deeper layout before the reference renders it; grading at 8
    // bits and widening afterwards would lose the precision under test.
    const host::FrameImage expected =
        testing::ReferenceRender(ToHostLayout(testing::SmallChart(), depth), 0, SetGrade);
    EXPECT_EQ(ReadImageFile(dir_ / name).samples, FromHostLayout(expected).samples) << name;
  }
}

TEST_F(KelvaneRender, AlphaPassesThroughAtEveryDepth) {
  RgbaImage chart = testing::SmallChart();
  // Alpha steps by 7 modulo 256, so neighbours differ and all 256 values occur: pixel 1 gets 7,
  // pixel 37 gets 259 % 256 = 3.
  for (std::size_t p = 0; p < static_cast<std::size_t>(chart.width) * chart.height; ++p)
    chart.As<std::uint8_t>()[4 * p + 3] = static_cast<std::uint8_t>(p * 7 % 256);
  WriteImageFile(dir_ / "alpha.png", chart);
  const std::pair<const char*, const char*> depths[] = {
      {"8", "alpha8.png"}, {"16", "alpha16.png"}, {"32", "alpha32.exr"}};
  for (const auto& [depth, name] : depths) {
    const testing::RunResult run =
        dir_.Kelvane({"render", dir_ / "alpha.png", "-o", dir_ / name, "-q", "--depth", depth,
                      "--set", "MasterSaturation=150", "--set", "MasterInputGray=1.5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Bringing the result back to 8 bits lets one comparison serve all three depths; an 8-bit
    // alpha has to survive the trip up and down unchanged.
    const RgbaImage back = ConvertDepth(ReadImageFile(dir_ / name), SampleDepth::k8);
    long changed = 0;
    // Starting at 3 and stepping by 4 visits alpha only; the colours are meant to change.
    for (std::size_t i = 3; i < back.SampleCount(); i += 4)
      changed += back.As<std::uint8_t>()[i] != chart.As<std::uint8_t>()[i];
    EXPECT_EQ(changed, 0) << name;
  }
}

TEST_F(KelvaneRender, PicksDeriveTheValuesTheEffectComputes) {
  // The black picker on white sets the input black level to studio white, 235.
  Render("picked.png", {"--pick", "MasterInputBlackPicker=255,255,255"});
  Render("set.png", {"--set", "MasterInputBlack=235"});
  EXPECT_EQ(ReadImageFile(dir_ / "picked.png").samples, ReadImageFile(dir_ / "set.png").samples);
  // An ungraded render guards the equality above, which would also hold if both options were
  // ignored.
  Render("plain.png", {});
  EXPECT_NE(ReadImageFile(dir_ / "picked.png").samples, ReadImageFile(dir_ / "plain.png").samples);

  // A balance colour steers the shadows wheel: the render changes.
  Render("red.png", {"--pick", "BlackBalance=255,0,0"});
  EXPECT_NE(ReadImageFile(dir_ / "red.png").samples, ReadImageFile(dir_ / "plain.png").samples);
}

TEST_F(KelvaneRender, GrayPickBringsThePickedGreyTowardMidGrey) {
  // One grey lies on each side of 128, both 64 away, so the correction is tested upward and
  // downward.
  for (int grey : {64, 192}) {
    RgbaImage flat(16, 16, SampleDepth::k8);
    for (std::size_t i = 0; i < flat.SampleCount(); ++i)
      flat.As<std::uint8_t>()[i] = i % 4 == 3 ? 255 : grey;
    const std::string in = "grey" + std::to_string(grey) + ".png";
    const std::string out = "picked" + std::to_string(grey) + ".png";
    WriteImageFile(dir_ / in, flat);
    const std::string rgb =
        std::to_string(grey) + "," + std::to_string(grey) + "," + std::to_string(grey);
    const testing::RunResult run = dir_.Kelvane(
        {"render", dir_ / in, "-o", dir_ / out, "-q", "--pick", "MasterInputGrayPicker=" + rgb});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const int result = ReadImageFile(dir_ / out).As<std::uint8_t>()[0];
    // The comparison is strict: for either grey the result must land between 65 and 191, and an
    // untouched image fails.
    EXPECT_LT(std::abs(result - 128), std::abs(grey - 128)) << grey << " became " << result;
  }
}

}  // namespace
}  // namespace kelvane::cli
