// A graded video keeps the source's layout, timing, timecode, tags, rotation and audio, and
// its pictures are the frames kelvane renders as 16-bit images, within the codec's own loss.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "tests/video/video_fixture.h"

namespace kelvane::cli {
namespace {

using testing::Capture;
using ::testing::HasSubstr;
using testing::Probe;
using testing::Rgb48;
using testing::ScratchFolder;

// How far two sets of 16-bit samples lie apart, in code values from 0 to 65535.
struct Difference {
  double mean = 0;
  int max = 0;
};

// Compares sample by sample. A length mismatch fails the test but does not stop it, and the
// figures then cover the shared beginning. For {10, 20} against {13, 20} the mean is 1.5 and the
// max 3.
Difference Compare(const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b) {
  Difference d;
  EXPECT_EQ(a.size(), b.size());
  const std::size_t n = std::min(a.size(), b.size());
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int diff = std::abs(int(a[i]) - int(b[i]));
    sum += diff;
    d.max = std::max(d.max, diff);
  }
  // Empty input would divide zero by zero. Two empty inputs thus count as equal, so callers have
  // to make sure that something was decoded.
  d.mean = n ? sum / static_cast<double>(n) : 0;
  return d;
}

// One clip, its frames as 16-bit TIFFs, and those frames graded as images, shared by the tests.
class VideoRender : public ::testing::Test {
 protected:
  // Builds the reference once for the whole suite: clip to TIFF frames, frames graded as images,
  // graded frames read back into memory. Each step reads the files of the one before, so the order
  // is fixed.
  static void SetUpTestSuite() {
    // Comes first because Clip, In and Kelvane all dereference dir_.
    dir_ = std::make_unique<ScratchFolder>("video");
    ASSERT_TRUE(testing::MakeProresClip(Clip()));
    dir_->Write("look.json", testing::kLook);
    // Neither ffmpeg's image output nor a kelvane render creates a missing output folder.
    ASSERT_EQ(std::system(
                  ("mkdir -p " + Quote((*dir_) / "frames") + " " + Quote((*dir_) / "graded_frames"))
                      .c_str()),
              0);
    // Numbering from 0 gives f.0000.tif to f.0023.tif, so an image's number is also its frame
    // number in the clip. ffmpeg would otherwise start at 1.
    ASSERT_TRUE(testing::Ffmpeg("-i " + Quote(Clip()) + " -pix_fmt rgb48le -start_number 0 " +
                                Quote((*dir_) / "frames/f.%04d.tif")));
    // Uses the same preset and the same --clock 0 as Grade does by default, so the two renders
    // differ in their input and output files and not in the grade.
    const testing::RunResult run = Kelvane({"render", (*dir_) / "frames/f.####.tif", "-o",
                                            (*dir_) / "graded_frames/f.####.tif", "--preset",
                                            (*dir_) / "look.json", "--clock", "0", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // All 24 frames end up in one buffer, one after another, in the layout Rgb48 gives for a
    // video.
    gradedAsImages_ = Rgb48((*dir_) / "graded_frames/f.%04d.tif", "-start_number 0");
  }
  static void TearDownTestSuite() { dir_.reset(); }

  static std::string Quote(const std::string& s) { return testing::Quote(s); }
  static std::string Clip() { return (*dir_) / "clip.mov"; }
  static std::string In(const std::string& name) { return (*dir_) / name; }
  static testing::RunResult Kelvane(const std::vector<std::string>& args) {
    return dir_->Kelvane(args);
  }
  // Renders the shared clip. The output and preset are names inside the scratch folder, while the
  // extra arguments are passed on untouched, so a path among them must already be complete.
  static testing::RunResult Grade(const std::string& output, std::vector<std::string> extra = {},
                                  const std::string& preset = "look.json") {
    std::vector<std::string> args{"render",   Clip(),    "-o", In(output), "--preset",
                                  In(preset), "--clock", "0",  "-q"};
    args.insert(args.end(), extra.begin(), extra.end());
    return Kelvane(args);
  }

  // Shared by all tests of the suite, so each test gives its outputs names that no other test
  // uses.
  static std::unique_ptr<ScratchFolder> dir_;
  // Filled once in SetUpTestSuite and only read after that.
  static std::vector<std::uint16_t> gradedAsImages_;
};

std::unique_ptr<ScratchFolder> VideoRender::dir_;
std::vector<std::uint16_t> VideoRender::gradedAsImages_;

TEST_F(VideoRender, AProresGradeKeepsLayoutTimingTimecodeTagsRotationAndAudio) {
  const testing::RunResult run = Grade("graded.mov");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string out = In("graded.mov");
  // Each entry is probed on source and output and compared as text. An empty select covers all
  // streams, so their number and order are compared as well.
  const struct {
    const char* what;
    const char* select;
  } facts[] = {
      {"stream=codec_type,codec_name", ""},
      {"stream=nb_frames,r_frame_rate,avg_frame_rate,time_base", ""},
      {"stream_tags=timecode", ""},
      {"stream=color_primaries,color_transfer,color_space,color_range,pix_fmt,profile", "v"},
      {"stream=sample_rate,channels,bits_per_sample", "a"},
  };
  for (const auto& fact : facts) {
    SCOPED_TRACE(fact.what);
    const std::string source = Probe(Clip(), fact.what, fact.select);
    // Probe gives "" when ffprobe fails, and two failures would compare as equal.
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(Probe(out, fact.what, fact.select), source);
  }
  // The loop shows only that source and output agree; this states which values they must agree on.
  EXPECT_EQ(Probe(out, "stream=profile,pix_fmt", "v"), "HQ|yuv422p10le\n");
  EXPECT_THAT(Probe(out, "stream_tags=timecode", "v"), HasSubstr("01:00:00:00"));
  // A rotated picture is graded as stored and keeps its display rotation.
  ASSERT_TRUE(testing::Ffmpeg("-i " + Quote(Clip()) + " -c copy -metadata:s:v:0 rotate=90 " +
                              Quote(In("turned.mov"))));
  ASSERT_EQ(Kelvane({"render", In("turned.mov"), "-o", In("turned_out.mov"), "-q"}).exitCode, 0);
  const std::string rotation = Probe(In("turned.mov"), "stream_side_data=rotation", "v");
  // Makes sure the turned clip really carries a rotation, since two empty answers would match
  // below. The sign is left open.
  EXPECT_THAT(rotation, HasSubstr("90"));
  EXPECT_EQ(Probe(In("turned_out.mov"), "stream_side_data=rotation", "v"), rotation);
  // Hashes the audio packets as stored, without decoding them, so equal sums mean that the audio
  // was copied unchanged.
  const auto audioMd5 = [](const std::string& file) {
    return Capture("ffmpeg -v error -i " + testing::Quote(file) + " -map 0:a -c copy -f md5 -");
  };
  EXPECT_THAT(audioMd5(Clip()), HasSubstr("MD5="));
  EXPECT_EQ(audioMd5(out), audioMd5(Clip()));
}

TEST_F(VideoRender, ProresPicturesAreTheFramesGradedAsImagesWithinTheCodecsOwnRoundTrip) {
  // The codec's own loss: the ungraded clip encoded the same way.
  ASSERT_EQ(Kelvane({"render", Clip(), "-o", In("same.mov"), "-q"}).exitCode, 0);
  // Both sides are decoded from ProRes: the clip itself, and the clip after one more encode
  // without a grade. The difference is what the encode alone costs.
  const Difference roundTrip = Compare(Rgb48(In("same.mov")), Rgb48(Clip()));
  // The limits below are multiples of this loss. A zero would demand an exact match, and would
  // also appear if neither file could be read.
  ASSERT_GT(roundTrip.max, 0);

  ASSERT_EQ(Grade("graded_rt.mov").exitCode, 0);
  const Difference graded = Compare(Rgb48(In("graded_rt.mov")), gradedAsImages_);
  // A graded picture does not lose exactly what the ungraded one does, hence the margin: a
  // round-trip mean of 100 allows 130, and a max of 400 allows 600.
  EXPECT_LE(graded.mean, 1.3 * roundTrip.mean) << "round trip mean " << roundTrip.mean;
  EXPECT_LE(graded.max, 1.5 * roundTrip.max) << "round trip max " << roundTrip.max;
}

TEST_F(VideoRender, FfvOneHoldsExactlyTheFramesGradedAsImages) {
  ASSERT_EQ(Grade("graded.mkv").exitCode, 0);
  // FFV1 is lossless and this format stores full 16-bit RGB, with no colour conversion or chroma
  // subsampling, so the samples can be held to exact equality.
  EXPECT_EQ(Probe(In("graded.mkv"), "stream=codec_name,pix_fmt", "v"), "ffv1|gbrp16le\n");
  EXPECT_TRUE(Rgb48(In("graded.mkv")) == gradedAsImages_);
}

// The keyframed look moves the saturation from 60 at frame 0 to 190 at frame 23. If the part
// counted its pictures from 0, its first one would get the grade of frame 0 instead of frame 5 and
// differ from the full render.
TEST_F(VideoRender, FramesCountPicturesAsTheSourceDoesAndShiftTheTimecode) {
  dir_->Write("keyed.json", testing::kKeyframedLook);
  ASSERT_EQ(Grade("all.mkv", {}, "keyed.json").exitCode, 0);
  ASSERT_EQ(Grade("part.mkv", {"--frames", "5-14"}, "keyed.json").exitCode, 0);
  // The source starts at 01:00:00:00, and five frames in is :05.
  EXPECT_EQ(Probe(In("part.mkv"), "stream_tags=timecode", "v"), "01:00:00:05\n");
  const std::vector<std::uint16_t> all = Rgb48(In("all.mkv"));
  const std::vector<std::uint16_t> part = Rgb48(In("part.mkv"));
  // Samples in one picture: 46080, three per pixel.
  const std::size_t frame = 160 * 96 * 3;
  ASSERT_EQ(all.size(), 24 * frame);
  ASSERT_EQ(part.size(), 10 * frame);
  // The part's first picture is the sixth of the full render, which begins 5 * 46080 = 230400
  // samples in.
  EXPECT_TRUE(std::equal(part.begin(), part.end(), all.begin() + 5 * frame));
  // The audio is cut to the frames' span, to the packet.
  const std::string samples =
      Capture("ffmpeg -v error -i " + Quote(In("part.mkv")) + " -map 0:a -c copy -f s16le -");
  // Two bytes, two channels and 48000 samples make 192000 bytes a second. Ten frames last about
  // 0.417 s, or 80080 bytes; the tolerance is there because packets are kept or dropped whole.
  EXPECT_NEAR(static_cast<double>(samples.size()) / (2 * 2 * 48000), 10 * 1001 / 24000.0, 0.05);
}

// The filter leaves two gaps: with a time unit of 1/24 s, pictures 0-4 stay at 0-4, pictures 5-8
// move to 12-15 and pictures 9-11 to 19-21. Passthrough keeps ffmpeg from filling the gaps with
// repeated pictures.
TEST_F(VideoRender, VariableFrameRateKeepsEveryPicturesTime) {
  ASSERT_TRUE(testing::Ffmpeg(
      "-f lavfi -i testsrc2=size=64x48:rate=24 -frames:v 12 "
      "-vf \"setpts='PTS+if(gte(N,5),7,0)+if(gte(N,9),3,0)'\" -fps_mode passthrough "
      "-c:v ffv1 " +
      Quote(In("vfr.mkv"))));
  ASSERT_EQ(
      Kelvane({"render", In("vfr.mkv"), "-o", In("vfr_out.mkv"), "--preset", In("look.json"), "-q"})
          .exitCode,
      0);
  const std::string times = "frame=best_effort_timestamp_time";
  const std::string source = Probe(In("vfr.mkv"), times, "v");
  // Shows that the source kept its 12 pictures and that the probe worked, before the two lists of
  // times are compared.
  EXPECT_EQ(std::count(source.begin(), source.end(), '\n'), 12);
  EXPECT_EQ(Probe(In("vfr_out.mkv"), times, "v"), source);
}

}  // namespace
}  // namespace kelvane::cli
