// Picks as a colourist makes them: sampled from the input or typed, always through the
// effect's parameter-changed handling; colours refused by --set; a saved preset that renders
// the same frames again.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/cli/kelvane_runner.h"
#include "tests/cli/reference_render.h"
#include "tools/host_layout.h"
#include "tools/image_files.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;
using testing::kPinnedClockArg;
using testing::ScratchFolder;

// A dark blue-grey 48x32 frame with a 242-grey patch from 8,8 to 23,23.
RgbaImage PatchImage(SampleDepth depth, float patchScale = 1.0f) {
  // Built in 32-bit float whatever depth is asked for, so a patchScale above 1 gives real
  // over-range values: with 1.5 the patch is 363 in 8-bit units. The background is never scaled.
  RgbaImage image(48, 32, SampleDepth::k32);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const bool patch = x >= 8 && x < 24 && y >= 8 && y < 24;
      float* p = image.As<float>() + (static_cast<std::size_t>(y) * image.width + x) * 4;
      p[0] = patch ? 242 / 255.0f * patchScale : 51 / 255.0f;
      p[1] = patch ? 242 / 255.0f * patchScale : 77 / 255.0f;
      p[2] = patch ? 242 / 255.0f * patchScale : 102 / 255.0f;
      p[3] = 1.0f;
    }
  return ConvertDepth(image, depth);
}

// googletest makes a new fixture object for each test, so each one begins by writing its own 8-bit
// patch.png into dir_.
class KelvanePick : public ::testing::Test {
 protected:
  void SetUp() override { WriteImageFile(dir_ / "patch.png", PatchImage(SampleDepth::k8)); }

  // Joins input and output to the scratch folder, but passes args on untouched, so a path inside
  // args needs its own dir_ prefix. Each run gets the same --clock value, which leaves the input
  // and the args as the only differences between two renders that are compared.
  testing::RunResult Run(const std::string& input, const std::string& output,
                         std::vector<std::string> args) {
    std::vector<std::string> all = {"render",      dir_ / input, "-o",
                                    dir_ / output, "--clock",    kPinnedClockArg};
    all.insert(all.end(), args.begin(), args.end());
    return dir_.Kelvane(all);
  }
  // Returns the decoded samples rather than the file's bytes, so comparing two results ignores
  // metadata and compression. Width, height and depth are not part of the comparison either.
  std::vector<std::byte> Pixels(const std::string& name) const {
    return ReadImageFile(dir_ / name).samples;
  }

  ScratchFolder dir_{"pick"};
};

// The error must point to --pick and say that setting the colour would change nothing. The last
// entry is in lower case with a hex colour, and must get the same answer as the properly spelled
// names.
TEST_F(KelvanePick, SetOfAColourIsRefusedWithThePickToUse) {
  for (const char* set : {"MasterInputBlackPicker=36,31,31", "HighlightInputGrayPicker=128,128,128",
                          "BlackBalance=10,0,0", "whitebalance=#ffffff"}) {
    const testing::RunResult run = Run("patch.png", "out.png", {"-q", "--set", set});
    EXPECT_NE(run.exitCode, 0) << set;
    EXPECT_THAT(run.err, HasSubstr("--pick")) << set;
    EXPECT_THAT(run.err, HasSubstr("change nothing")) << set;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.png")) << set;
  }
}

// The pick by typed value is the reference, and each sampled pick must give the same pixels. @8,8
// and @23,23 are the patch's first and last pixels, so an offset of one outward would read
// background. @15,15,16 covers 8 to 23 both ways, exactly the patch: an even area reaches one
// pixel further right and down than left and up.
TEST_F(KelvanePick, SampleOfThePatchRendersAsThePickByValue) {
  ASSERT_EQ(Run("patch.png", "value.png", {"-q", "--pick", "MasterInputWhitePicker=242,242,242"})
                .exitCode,
            0);
  ASSERT_EQ(Run("patch.png", "plain.png", {"-q"}).exitCode, 0);
  // Without this, a pick that did nothing would pass all the comparisons below.
  ASSERT_NE(Pixels("value.png"), Pixels("plain.png"));
  for (const char* at : {"@8,8", "@15,20", "@23,23", "@15,15,5", "@15,15,16"}) {
    // Run without -q, because the checks below read the pick's report from stderr.
    const testing::RunResult run =
        Run("patch.png", "sampled.png", {"--pick", std::string("MasterInputWhitePicker=") + at});
    ASSERT_EQ(run.exitCode, 0) << at << run.err;
    EXPECT_EQ(Pixels("sampled.png"), Pixels("value.png")) << at;
    // The user is told what was sampled and what the effect set from it.
    EXPECT_THAT(run.err,
                HasSubstr("MasterInputWhitePicker = 242,242,242 sampled 242.00,242.00,242.00"));
    EXPECT_THAT(run.err, HasSubstr("MasterInputWhite = 223"));
  }
  // An area over the patch's corner averages patch and background.
  const testing::RunResult edge =
      Run("patch.png", "edge.png", {"--pick", "MasterInputWhitePicker=@7,7,2"});
  ASSERT_EQ(edge.exitCode, 0) << edge.err;
  // The 2x2 area covers pixels 7 and 8 both ways: three of background and one of patch. Red is (3
  // * 51 + 242) / 4 = 98.75, green (3 * 77 + 242) / 4 = 118.25, blue (3 * 102 + 242) / 4 = 137.
  EXPECT_THAT(edge.err, HasSubstr("sampled 98.75,118.25,137.00"));
}

// The report is in 8-bit units whatever the file's depth. In hot.exr the patch is 242 * 1.5 = 363:
// the report keeps that as the sample, while the picked colour stops at 255.
TEST_F(KelvanePick, SamplesOfEveryDepthAndClippedFloats) {
  WriteImageFile(dir_ / "patch16.tif", PatchImage(SampleDepth::k16));
  WriteImageFile(dir_ / "patch.exr", PatchImage(SampleDepth::k32));
  WriteImageFile(dir_ / "hot.exr", PatchImage(SampleDepth::k32, 1.5f));
  struct Case {
    const char* input;
    const char* says;
    bool clipped;
  };
  const Case cases[] = {
      {"patch16.tif", "= 242,242,242 sampled 242.00", false},
      {"patch.exr", "= 242,242,242 sampled 242.00", false},
      {"hot.exr", "= 255,255,255 sampled 363.00", true},
  };
  for (const Case& c : cases) {
    const testing::RunResult run =
        Run(c.input, "out.exr", {"--pick", "MasterInputWhitePicker=@10,10"});
    ASSERT_EQ(run.exitCode, 0) << c.input << run.err;
    EXPECT_THAT(run.err, HasSubstr(c.says)) << c.input;
    // Checked both ways: the in-range files must not mention clipping.
    EXPECT_EQ(run.err.find("clipped") != std::string::npos, c.clipped) << c.input << run.err;
  }
}

TEST_F(KelvanePick, MalformedPicksAreNamed) {
  struct Case {
    const char* pick;
    const char* message;
  };
  // The image is 48x32, so 48,0 is one past the last column and 0,32 one past the last row. A
  // negative coordinate is refused as a malformed number, not as a pixel outside the image. The
  // last pick is well formed but names a parameter that holds no colour.
  const Case cases[] = {
      {"MasterInputWhitePicker=@1", "expected @X,Y or @X,Y,N"},
      {"MasterInputWhitePicker=@a,b", "whole pixel numbers"},
      {"MasterInputWhitePicker=@1,2,3,4", "whole pixel numbers"},
      {"MasterInputWhitePicker=@-1,2", "whole pixel numbers"},
      {"MasterInputWhitePicker=@1,2,0", "area size N must be from 1"},
      {"MasterInputWhitePicker=@48,0", "pixel 48,0 is outside the 48x32 image"},
      {"MasterInputWhitePicker=@0,32,3", "pixel 0,32 is outside the 48x32 image"},
      {"MasterSaturation=@1,1", "not a colour"},
  };
  for (const Case& c : cases) {
    const testing::RunResult run = Run("patch.png", "out.png", {"-q", "--pick", c.pick});
    EXPECT_NE(run.exitCode, 0) << c.pick;
    EXPECT_THAT(run.err, HasSubstr(c.message)) << c.pick;
    EXPECT_FALSE(std::filesystem::exists(dir_ / "out.png")) << c.pick;
  }
}

// The three input frames are identical, so any difference between output frames comes from the
// saturation keys, 80 at frame 1 and 140 at frame 3.
TEST_F(KelvanePick, SavedPresetRendersTheSameFrames) {
  for (int f = 1; f <= 3; ++f)
    WriteImageFile(dir_ / ("seq." + std::to_string(f) + ".png"), PatchImage(SampleDepth::k8));
  dir_.Write("grade.json", R"({"MasterSaturation": [[1, 80], [3, 140]], "Output": "Composite",
                               "MidtoneHueAngle": 12.5, "GrayBalance": "120,128,140"})");
  // The gray pick reads the white level the white pick set before it: the order is kept.
  const std::vector<std::string> grade = {"-q",
                                          "--preset",
                                          dir_ / "grade.json",
                                          "--set",
                                          "MasterInputBlack=4",
                                          "--pick",
                                          "MasterInputWhitePicker=@12,12",
                                          "--pick",
                                          "MasterInputGrayPicker=@40,28,3"};
  std::vector<std::string> first = grade;
  first.insert(first.end(), {"--save-preset", dir_ / "saved.json"});
  ASSERT_EQ(Run("seq.#.png", "a.#.png", first).exitCode, 0);
  // Only the saved file is given here, so what came from the first preset, --set and both picks
  // must all be in it for the frames to match.
  const testing::RunResult again =
      Run("seq.#.png", "b.#.png", {"-q", "--preset", dir_ / "saved.json"});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  for (int f = 1; f <= 3; ++f) {
    const std::string n = std::to_string(f);
    EXPECT_EQ(Pixels("a." + n + ".png"), Pixels("b." + n + ".png")) << "frame " << f;
  }
  EXPECT_NE(Pixels("a.1.png"), Pixels("a.3.png"));  // the keyframes came along
  const std::string saved = testing::ReadText(dir_.Path() / "saved.json");
  // The values the picks set, and each pick as a record of where it was taken.
  EXPECT_THAT(saved, HasSubstr("\"MasterInputWhite\": 223.0"));
  // Spelled with the writer's own line breaks and indentation, so a change to the preset's layout
  // fails here too.
  EXPECT_THAT(saved, HasSubstr("\"name\": \"MasterInputWhitePicker\",\n      \"colour\": "
                               "\"242,242,242\",\n      \"at\": \"@12,12\""));
  EXPECT_THAT(saved, HasSubstr("\"KeyHueEndSoftness\": 100.0"));  // defaults too: every value
  // Position in the text stands for the order of the records: the colour loaded from grade.json
  // comes before the picks made on the command line.
  EXPECT_LT(saved.find("GrayBalance"), saved.find("MasterInputWhitePicker"));
  EXPECT_LT(saved.find("MasterInputWhitePicker"), saved.find("MasterInputGrayPicker"));
  EXPECT_EQ(saved.find("BlackBalance"), std::string::npos);  // not picked: left out
}

// Frames 3, 4, 7 and 8 are missing. That is a warning, not an error: it is printed even with -q,
// and the run still succeeds.
TEST_F(KelvanePick, GapsInASequenceAreNamed) {
  for (int f : {1, 2, 5, 6, 9})
    WriteImageFile(dir_ / ("seq." + std::to_string(f) + ".png"), PatchImage(SampleDepth::k8));
  const testing::RunResult run = Run("seq.#.png", "out.#.png", {"-q"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("lacks frames 3-4, 7-8 between its first frame 1 and its last 9"));
  // Frame 9 lies beyond both gaps, so its output shows that rendering carried on past them.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "out.9.png"));
}

}  // namespace
}  // namespace kelvane::cli
