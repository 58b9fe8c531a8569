// Files keep their meaning: alpha association, channel names and two-channel images come back
// as they went in; a file of several images is graded only in the part named; damage that the
// decoder reports is refused, also by `farm status` and `--skip-existing`.
#include <OpenImageIO/imageio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "tests/cli/kelvane_runner.h"
#include "tests/cli/reference_render.h"
#include "tests/cli/refusal_checks.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;
using testing::ExpectOneLineError;
using ::testing::HasSubstr;
using testing::ScratchFolder;

// An image's samples as stored (straight or premultiplied alike), and what its file says.
struct Stored {
  // Channel names in file order; the samples below are interleaved in this same order.
  std::vector<std::string> channels;
  // 1 when the file says its colour is straight. A file that says nothing reads as 0, which is how
  // premultiplied alpha shows up here.
  int unassociated = 0;
  // Index of the alpha channel, or -1 when the image has none.
  int alpha = -1;
  std::vector<float> samples;
};

// Reads one part as floats, with integer samples scaled to 0..1. The expectation on opening is not
// fatal, so the null check after it is what keeps a failed open from being dereferenced; an empty
// Stored comes back then, and also when the part does not exist.
Stored ReadStored(const std::string& path, int part = 0) {
  OIIO::ImageSpec config;
  // OpenImageIO multiplies straight colour by alpha on reading unless given this hint. Without it,
  // a straight file and its premultiplied twin could not be told apart by their samples.
  config.attribute("oiio:UnassociatedAlpha", 1);
  auto in = OIIO::ImageInput::open(path, &config);
  EXPECT_TRUE(in) << path << ": " << OIIO::geterror();
  if (!in || !in->seek_subimage(part, 0)) return {};
  // Taken after the seek, so it describes the requested part and not the first one.
  const OIIO::ImageSpec& layout = in->spec();
  Stored stored{layout.channelnames,
                layout.get_int_attribute("oiio:UnassociatedAlpha"),
                layout.alpha_channel,
                {}};
  stored.samples.resize(layout.image_pixels() * layout.nchannels);
  in->read_image(part, 0, 0, layout.nchannels, OIIO::TypeDesc::FLOAT, stored.samples.data());
  return stored;
}

// Writes `parts` images (each of `layout`'s shape, its samples a ramp offset per part).
void WriteParts(const std::string& path, OIIO::ImageSpec layout, int parts,
                const std::vector<std::string>& names = {}) {
  // The fatal assertions need a void function, and they end only this helper: the calling test
  // goes on with the failure recorded.
  auto out = OIIO::ImageOutput::create(path);
  ASSERT_TRUE(out);
  std::vector<OIIO::ImageSpec> layouts(parts, layout);
  // There may be fewer names than parts; the rest stay unnamed, as for the TIFF pages.
  for (int p = 0; p < parts && p < static_cast<int>(names.size()); ++p)
    layouts[p].attribute("name", names[p]);
  // Several parts are declared together at the first open, because an EXR header has to list them
  // all before any pixels are written.
  ASSERT_TRUE(parts == 1 ? out->open(path, layout) : out->open(path, parts, layouts.data()))
      << out->geterror();
  for (int p = 0; p < parts; ++p) {
    // The first open already stands at part 0; only the later parts are appended.
    if (p > 0) {
      ASSERT_TRUE(out->open(path, layouts[p], OIIO::ImageOutput::AppendSubimage));
    }
    std::vector<float> samples(layout.image_pixels() * layout.nchannels);
    // The ramp runs from 0 to 96/96 and repeats every 97 samples. Sample 0 is 0 in part 0 and 101
    // % 97 = 4, so 4/96, in part 1. That offset is how the tests tell one part from the other.
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<float>((i * 7 + p * 101) % 97) / 96.0f;
    ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, samples.data())) << out->geterror();
  }
  ASSERT_TRUE(out->close());
}

// A 24 by 16 image. The number of names must equal `channels`, and `alpha` is an index into them,
// or -1 for none. The association attribute is set only for straight alpha, since its absence
// already means premultiplied.
OIIO::ImageSpec Layout(int channels, OIIO::TypeDesc type, std::vector<std::string> names, int alpha,
                       bool unassociated = false) {
  OIIO::ImageSpec layout(24, 16, channels, type);
  layout.channelnames = std::move(names);
  layout.alpha_channel = alpha;
  if (unassociated) layout.attribute("oiio:UnassociatedAlpha", 1);
  layout.attribute("compression", "zip");
  return layout;
}

// The extensions of `input` and `output` choose the file formats, so a case can also cross from
// one format to another.
struct ShapeCase {
  const char* what;
  const char* input;
  const char* output;
  OIIO::ImageSpec layout;
};

TEST(KelvaneMeaning, ANullGradeKeepsAlphaAssociationAndEveryChannelsMeaning) {
  // The ramp gives the RGBA cases awkward pixels. Samples 12 to 15 are 84, 91, 1 and 8 (over 96),
  // so red exceeds alpha, and sample 291 is an alpha of 0 under a red of 76/96. Clamping to alpha,
  // or dividing by it carelessly, would change such colours.
  const ShapeCase cases[] = {
      {"RGBA TIFF, 8-bit, premultiplied", "a.tif", "b.tif",
       Layout(4, OIIO::TypeDesc::UINT8, {"R", "G", "B", "A"}, 3)},
      {"RGBA TIFF, 16-bit, premultiplied", "a.tif", "b.tif",
       Layout(4, OIIO::TypeDesc::UINT16, {"R", "G", "B", "A"}, 3)},
      {"RGBA TIFF, float, premultiplied", "a.tif", "b.tif",
       Layout(4, OIIO::TypeDesc::FLOAT, {"R", "G", "B", "A"}, 3)},
      {"RGBA TIFF, 16-bit, straight", "a.tif", "b.tif",
       Layout(4, OIIO::TypeDesc::UINT16, {"R", "G", "B", "A"}, 3, true)},
      {"five channels, premultiplied", "a.tif", "b.tif",
       Layout(5, OIIO::TypeDesc::UINT16, {"R", "G", "B", "A", "Z"}, 3)},
      {"straight PNG into TIFF", "a.png", "b.tif",
       Layout(4, OIIO::TypeDesc::UINT8, {"R", "G", "B", "A"}, 3, true)},
      {"red and green EXR", "a.exr", "b.exr", Layout(2, OIIO::TypeDesc::HALF, {"R", "G"}, -1)},
      {"grey and alpha PNG", "a.png", "b.png",
       Layout(2, OIIO::TypeDesc::UINT8, {"Y", "A"}, 1, true)},
  };
  for (const ShapeCase& c : cases) {
    ScratchFolder dir("meaning");
    WriteParts(dir / c.input, c.layout, 1);
    // No preset and no --set, so nothing but the file handling can change the pixels.
    const testing::RunResult run =
        dir.Kelvane({"render", dir / c.input, "-o", dir / c.output, "-q"});
    ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
    // The input is read back instead of compared with the ramp, because storing it has already
    // rounded it: 1/96 becomes 3/255 in an 8-bit file.
    const Stored in = ReadStored(dir / c.input);
    const Stored out = ReadStored(dir / c.output);
    EXPECT_EQ(out.channels, in.channels) << c.what;
    EXPECT_EQ(out.alpha, in.alpha) << c.what;
    EXPECT_EQ(out.unassociated, in.unassociated) << c.what << ": alpha changed its association";
    // Integers come back exact; the effect's float round trip through Y'CbCr moves a float
    // sample by up to about 1e-7.
    ASSERT_EQ(out.samples.size(), in.samples.size()) << c.what;
    // Half is not an integer format, so the red and green EXR is held to the float tolerance.
    const bool integer =
        c.layout.format == OIIO::TypeDesc::UINT8 || c.layout.format == OIIO::TypeDesc::UINT16;
    float largest = 0;
    for (std::size_t i = 0; i < in.samples.size(); ++i)
      largest = std::max(largest, std::abs(out.samples[i] - in.samples[i]));
    EXPECT_LE(largest, integer ? 0.0f : 3e-7f) << c.what;
  }
}

TEST(KelvaneMeaning, RedAndGreenFilesAreGradedAsColourWithoutBlue) {
  ScratchFolder dir("redgreen");
  WriteParts(dir / "rg.exr", Layout(2, OIIO::TypeDesc::FLOAT, {"R", "G"}, -1), 1);
  // The same pixels with blue 0, as RGB.
  const Stored rg = ReadStored(dir / "rg.exr");
  OIIO::ImageSpec rgbLayout = Layout(3, OIIO::TypeDesc::FLOAT, {"R", "G", "B"}, -1);
  std::vector<float> rgb;
  // Widens each pair to a triple: (r, g) becomes (r, g, 0).
  for (std::size_t i = 0; i < rg.samples.size(); i += 2)
    rgb.insert(rgb.end(), {rg.samples[i], rg.samples[i + 1], 0.0f});
  // Written by hand because WriteParts can only store its own ramp, and these pixels must match
  // those of rg.exr.
  auto out = OIIO::ImageOutput::create(dir / "rgb.exr");
  ASSERT_TRUE(out && out->open(dir / "rgb.exr", rgbLayout));
  ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, rgb.data()));
  out->close();
  // Both files get the same grade. Saturation mixes the channels, so any blue other than 0 assumed
  // for the two-channel file would show up in its red and green.
  for (const char* name : {"rg", "rgb"}) {
    const testing::RunResult run = dir.Kelvane(
        {"render", dir / (std::string(name) + ".exr"), "-o", dir / (std::string(name) + ".out.exr"),
         "--set", "MasterSaturation=0", "--set", "MidtoneBalanceMagnitude=40", "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  const Stored gradedRg = ReadStored(dir / "rg.out.exr");
  const Stored gradedRgb = ReadStored(dir / "rgb.out.exr");
  // Equal pixel counts (768 / 2 = 1152 / 3 = 384) keep the loop below within both arrays, which
  // have strides of 2 and 3.
  ASSERT_EQ(gradedRg.samples.size() / 2, gradedRgb.samples.size() / 3);
  EXPECT_TRUE(gradedRg.samples != rg.samples) << "the grade did nothing";
  for (std::size_t p = 0; p < gradedRg.samples.size() / 2; ++p) {
    EXPECT_EQ(gradedRg.samples[2 * p], gradedRgb.samples[3 * p]) << "red of pixel " << p;
    EXPECT_EQ(gradedRg.samples[2 * p + 1], gradedRgb.samples[3 * p + 1]) << "green of pixel " << p;
  }
}

struct PartCase {
  const char* what;
  const char* file;
  // Empty when the parts have no names and can be picked by number only.
  std::vector<std::string> names;
};

TEST(KelvaneMeaning, AFileOfSeveralImagesIsRefusedNamingThemOrGradedInThePartNamed) {
  const PartCase cases[] = {
      {"two-part EXR", "two.exr", {"left", "right"}},
      {"two-page TIFF", "two.tif", {}},
  };
  for (const PartCase& c : cases) {
    ScratchFolder dir("parts");
    WriteParts(dir / c.file, Layout(3, OIIO::TypeDesc::FLOAT, {"R", "G", "B"}, -1), 2, c.names);
    // The parts as the messages list them: the number, then the quoted name if there is one.
    const std::string listed = c.names.empty() ? "(0, 1)" : "(0 \"left\", 1 \"right\")";
    const testing::RunResult refused = dir.Kelvane({"render", dir / c.file, "-o", dir / "o.exr"});
    ExpectOneLineError(refused, c.what);
    EXPECT_THAT(refused.err, HasSubstr("holds several images " + listed)) << c.what;
    EXPECT_THAT(refused.err, HasSubstr("--part")) << c.what;
    EXPECT_FALSE(fs::exists(dir / "o.exr")) << c.what;

    const testing::RunResult absent =
        dir.Kelvane({"preview", dir / c.file, "-o", dir / "p.png", "--part", "7"});
    ExpectOneLineError(absent, c.what);
    // This message lists the parts without parentheses, so the first and last characters are cut
    // off: "(0, 1)" becomes "0, 1".
    EXPECT_THAT(absent.err,
                HasSubstr("has no part 7; its parts are " + listed.substr(1, listed.size() - 2)));

    // The second part, by number and (when it has one) by name, is graded as a file of its own.
    WriteParts(dir / "alone.exr", Layout(3, OIIO::TypeDesc::FLOAT, {"R", "G", "B"}, -1), 1);
    // alone.exr is written as a part 0, so it holds the same ramp as the first part of the file
    // under test. Grading either must therefore give identical samples.
    const std::vector<std::string> grade = {"--set", "MasterSaturation=140", "-q"};
    auto render = [&](const std::vector<std::string>& args) {
      std::vector<std::string> all = args;
      all.insert(all.end(), grade.begin(), grade.end());
      const testing::RunResult run = dir.Kelvane(all);
      EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
    };
    render({"render", dir / c.file, "-o", dir / "first.exr", "--part", "0"});
    render({"render", dir / "alone.exr", "-o", dir / "alone.out.exr"});
    EXPECT_TRUE(ReadStored(dir / "first.exr").samples == ReadStored(dir / "alone.out.exr").samples)
        << c.what;
    // The TIFF page is chosen by number and the EXR part by name, so both ways of naming a part
    // are covered. Its ramp is offset from part 0, so equal results would mean that the wrong part
    // was read.
    render({"render", dir / c.file, "-o", dir / "second.exr", "--part",
            c.names.empty() ? "1" : "right"});
    EXPECT_TRUE(ReadStored(dir / "second.exr").samples != ReadStored(dir / "first.exr").samples)
        << c.what << ": the part named was not the one graded";
  }
}

// Damage that OpenImageIO passes over: a zip strip that does not inflate, JPEG data that
// libjpeg calls corrupt.
void Damage(const std::string& path, const std::string& format) {
  std::string bytes = testing::Bytes(path);
  if (format == "tif") {
    // Flips bits in 16 bytes at the middle of the file. The length stays the same, so the offsets
    // stored in the TIFF still point where they did.
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i) bytes[i] ^= 0x55;
  } else {  // bytes before the scan's marker, which libjpeg skips with a warning
    // FF DA is the JPEG start-of-scan marker. The three bytes put in front of it are the "3
    // extraneous bytes" of the expected message, so the two must change together.
    const std::size_t scan = bytes.find("\xff\xda");
    ASSERT_NE(scan, std::string::npos);
    bytes.insert(scan, "\x12\x34\x56");
  }
  testing::WriteBytes(path, bytes);
}

TEST(KelvaneMeaning, DamageTheDecoderReportsIsRefusedAndNeverCountsAsDone) {
  const struct {
    const char* format;
    const char* message;
  } cases[] = {
      {"tif", "ZIPDecode: Decoding error"},
      {"jpg", "Corrupt JPEG data: 3 extraneous bytes before marker 0xda"},
  };
  for (const auto& c : cases) {
    ScratchFolder dir("damage");
    const std::string ext = std::string(".") + c.format;
    for (int f = 1; f <= 3; ++f)
      WriteImageFile(dir / ("in." + std::to_string(f) + ext),
                     testing::Noise(200, 120, SampleDepth::k8));
    // The # stands for the frame number, so this renders out.1 to out.3. It has to come before the
    // damage, while all three inputs can still be read.
    ASSERT_EQ(
        dir.Kelvane({"render", dir / ("in.#" + ext), "-o", dir / ("out.#" + ext), "-q"}).exitCode,
        0);
    // The damaged input serves the refusal check; the damaged output serves the status and resume
    // checks.
    Damage(dir / ("in.2" + ext), c.format);
    Damage(dir / ("out.2" + ext), c.format);

    const testing::RunResult refused =
        dir.Kelvane({"render", dir / ("in.2" + ext), "-o", dir / ("x" + ext), "-q"});
    ExpectOneLineError(refused, c.format);
    EXPECT_THAT(refused.err,
                HasSubstr("cannot read image " + dir / ("in.2" + ext) + ": " + c.message));

    // Frames 1 and 3 are intact, so the exit code and the message come from frame 2 alone.
    const testing::RunResult status =
        dir.Kelvane({"farm", "status", dir / ("out.#" + ext), "--frames", "1-3"});
    EXPECT_EQ(status.exitCode, 3) << status.out << status.err;
    EXPECT_THAT(status.out, HasSubstr("unreadable (rendered again)")) << status.out;

    // A resumed farm task renders the damaged frame again.
    const std::string damaged = testing::Bytes(dir / ("out.2" + ext));
    // Takes in.1 as its source because in.2 is damaged by now and would be refused. out.2 exists,
    // so --skip-existing would leave it alone if existence were enough; changed bytes show that it
    // was written again.
    std::vector<std::string> args = {
        "render", dir / ("in.1" + ext), "-o", dir / ("out.#" + ext), "--frames",
        "2-2",    "--skip-existing",    "-q"};
    EXPECT_EQ(dir.Kelvane(args).exitCode, 0);
    EXPECT_TRUE(testing::Bytes(dir / ("out.2" + ext)) != damaged)
        << c.format << ": not rendered again";
  }
}

}  // namespace
}  // namespace kelvane::cli
