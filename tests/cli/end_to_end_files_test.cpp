// Files come back in the shape they came: channels, sample type and metadata; a null grade
// gives the input back exactly; -d and --compression choose the depth and compression.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <OpenImageIO/half.h>

#include <cstdlib>
#include <random>

#include "tests/cli/kelvane_runner.h"
#include "tools/file_frame.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;
using testing::ScratchFolder;

// A frame of pseudo-random samples over the whole range of the type (float: -0.25 to 1.5).
FileFrame NoiseFrame(int channels, SampleType type, std::uint32_t seed = 7) {
  FileFrame frame;
  frame.type = type;
  // Width and height differ, so a mix-up of the two would show. The size gives 851 pixels, from
  // which the limits in the tests below follow.
  frame.imageSpec = OIIO::ImageSpec(37, 23, channels, TypeDescOf(type));
  // The two attributes are there to be looked for after a render: the colour space in the null
  // grade test, the note in the extra channels test.
  frame.imageSpec.attribute("oiio:ColorSpace", "lin_rec709");
  frame.imageSpec.attribute("kelvane:note", "kept");
  frame.pixels.resize(frame.RowBytes() * frame.Height());
  // The generator's sequence is fixed by the C++ standard, so the same seed gives the same frame
  // on each run and a failure can be repeated.
  std::mt19937 random(seed);
  const std::size_t samples = static_cast<std::size_t>(frame.Width()) * frame.Height() * channels;
  // Walks the samples, not the pixels: channels are interleaved, and the byte buffer is viewed as
  // the sample type in each case.
  for (std::size_t i = 0; i < samples; ++i) {
    const std::uint32_t r = random();
    switch (type) {
      case SampleType::UInt8:
        reinterpret_cast<std::uint8_t*>(frame.pixels.data())[i] = r & 0xff;
        break;
      case SampleType::UInt16:
        reinterpret_cast<std::uint16_t*>(frame.pixels.data())[i] = r & 0xffff;
        break;
      case SampleType::Half:
        // The remainder runs from 0 to 1749, so the values run from -0.25 to 1.499; a remainder of
        // 1000 gives 0.75. Negative values and values above 1 are thus part of the test.
        reinterpret_cast<half*>(frame.pixels.data())[i] =
            half(static_cast<float>(r % 1750) / 1000.0f - 0.25f);
        break;
      case SampleType::Float:
        reinterpret_cast<float*>(frame.pixels.data())[i] =
            static_cast<float>(r % 1750) / 1000.0f - 0.25f;
        break;
    }
  }
  return frame;
}

// True when the shell could run the tool and it exited with 0. Where it is not installed the
// comparison that uses it is skipped, not failed.
bool HaveOiiotool() { return std::system("oiiotool --version >/dev/null 2>&1") == 0; }

// Renders without any setting for eight combinations of format, channel count and sample type, and
// compares each result with its input. Integer files must match byte for byte; half files are
// allowed a tiny drift.
TEST(KelvaneFiles, ANullGradeGivesEachFileBackExactlyInItsShape) {
  struct Case {
    const char* name;
    int channels;
    SampleType type;
  };
  const Case cases[] = {
      {"rgb8.png", 3, SampleType::UInt8},    {"rgb16.tif", 3, SampleType::UInt16},
      {"rgbh.exr", 3, SampleType::Half},     {"rgba8.png", 4, SampleType::UInt8},
      {"grey8.png", 1, SampleType::UInt8},   {"greya16.png", 2, SampleType::UInt16},
      {"rgba16.tif", 4, SampleType::UInt16}, {"rgbah.exr", 4, SampleType::Half},
  };
  ScratchFolder dir("files");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileFrame input = NoiseFrame(c.channels, c.type);
    WriteFileFrame(dir / c.name, input, {});
    const std::string output = std::string("null_") + c.name;
    const testing::RunResult run = dir.Kelvane({"render", dir / c.name, "-o", dir / output, "-q"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const FileFrame back = ReadFileFrame(dir / output, 1u << 30);
    EXPECT_EQ(back.Channels(), c.channels);
    EXPECT_EQ(back.type, c.type);
    // The input is read again from disk, because the format may not keep all that the frame in
    // memory held. Both sides of the comparison have then been through the same writer and reader.
    const FileFrame stored = ReadFileFrame(dir / c.name, 1u << 30);
    if (c.type != SampleType::Half) {
      EXPECT_TRUE(back.pixels == stored.pixels);
    } else {
      // The effect's float round trip through Y'CbCr is off by up to about 1e-7 of a pixel's
      // largest channel, more than one half step of a channel far below it; nothing else moves.
      const auto* a = reinterpret_cast<const half*>(back.pixels.data());
      const auto* b = reinterpret_cast<const half*>(stored.pixels.data());
      std::size_t moved = 0;
      // The buffer is counted in bytes and a half takes two, so half its size is the number of
      // samples.
      for (std::size_t i = 0; i < back.pixels.size() / 2; ++i) {
        EXPECT_NEAR(static_cast<float>(a[i]), static_cast<float>(b[i]), 3e-7f) << i;
        // Compares bit patterns, so even a change of one step is counted, although the tolerance
        // above lets it pass.
        moved += a[i].bits() != b[i].bits();
      }
      // Fewer than one sample in a hundred may move. Three channels make 2553 samples and a limit
      // of 25, so 24 may differ and the 25th fails.
      EXPECT_LT(moved, back.pixels.size() / 2 / 100);
    }
    // As the format holds it (PNG, say, keeps only sRGB or none).
    EXPECT_EQ(back.imageSpec.get_string_attribute("oiio:ColorSpace"),
              stored.imageSpec.get_string_attribute("oiio:ColorSpace"));
    // A second opinion from a separate program, which compares the two files without this
    // project's reader.
    if (HaveOiiotool()) {
      const std::string diff = "oiiotool --diff " + testing::Quote(dir / c.name) + " " +
                               testing::Quote(dir / output) + " >/dev/null 2>&1";
      EXPECT_EQ(std::system(diff.c_str()), 0) << diff;
    }
  }
}

// A saturation change must reach the colours of a five-channel file while alpha, the extra channel
// and the metadata come through.
TEST(KelvaneFiles, ExtraChannelsAndMetadataPassThrough) {
  ScratchFolder dir("extra");
  FileFrame input = NoiseFrame(5, SampleType::Float);
  // The order of the names sets the offsets used below: alpha is sample 3 of each pixel and Z is
  // sample 4. The two index fields have to agree with it.
  input.imageSpec.channelnames = {"R", "G", "B", "A", "Z"};
  input.imageSpec.alpha_channel = 3;
  input.imageSpec.z_channel = 4;
  WriteFileFrame(dir / "rgbaz.exr", input, {});
  const testing::RunResult run = dir.Kelvane(
      {"render", dir / "rgbaz.exr", "-o", dir / "out.exr", "-q", "--set", "MasterSaturation=150"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const FileFrame back = ReadFileFrame(dir / "out.exr", 1u << 30);
  ASSERT_EQ(back.Channels(), 5);
  EXPECT_EQ(back.imageSpec.channelnames[4], "Z");
  EXPECT_EQ(back.imageSpec.get_string_attribute("kelvane:note"), "kept");
  const auto* in = reinterpret_cast<const float*>(input.pixels.data());
  const auto* out = reinterpret_cast<const float*>(back.pixels.data());
  int changed = 0;
  for (int p = 0; p < input.Width() * input.Height(); ++p) {
    EXPECT_EQ(out[p * 5 + 4], in[p * 5 + 4]);  // depth untouched
    EXPECT_EQ(out[p * 5 + 3], in[p * 5 + 3]);  // alpha untouched by a saturation change
    // Counts pixels by their first channel alone. It guards against a render that does nothing,
    // which would pass the two checks above.
    changed += out[p * 5] != in[p * 5];
  }
  // With 851 pixels the limit is 425, so at least 426 must have changed.
  EXPECT_GT(changed, input.Width() * input.Height() / 2);
}

TEST(KelvaneFiles, DepthAndCompressionAsAsked) {
  ScratchFolder dir("depth");
  WriteFileFrame(dir / "rgb8.png", NoiseFrame(3, SampleType::UInt8), {});
  WriteFileFrame(dir / "rgb16.tif", NoiseFrame(3, SampleType::UInt16), {});
  struct Case {
    const char* input;
    std::vector<std::string> args;
    const char* output;
    SampleType type;
  };
  // The files a.tif, e.png and f.png are used again after the loop, so their rows have to stay and
  // to succeed.
  const Case cases[] = {
      {"rgb8.png", {"-d", "uint16"}, "a.tif", SampleType::UInt16},
      {"rgb8.png", {"-d", "half"}, "b.exr", SampleType::Half},
      {"rgb16.tif", {"-d", "uint8"}, "c.png", SampleType::UInt8},
      {"rgb16.tif", {"-d", "float", "--compression", "piz"}, "d.exr", SampleType::Float},
      {"rgb8.png", {"--compression", "zip:9"}, "e.png", SampleType::UInt8},
      {"rgb8.png", {"--compression", "none"}, "f.png", SampleType::UInt8},
      // Graded in another colour space, the file still keeps its shape.
      {"rgb8.png",
       {"--working-space", "linear", "--input-space", "sRGB"},
       "g.png",
       SampleType::UInt8},
      {"rgb16.tif",
       {"--working-space", "linear", "--input-space", "sRGB", "-d", "half"},
       "h.exr",
       SampleType::Half},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    std::vector<std::string> args = {"render", dir / c.input, "-o", dir / c.output, "-q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const testing::RunResult run = dir.Kelvane(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const FileFrame back = ReadFileFrame(dir / c.output, 1u << 30);
    // The type comes from the file that was written, so it shows what was stored and not just what
    // was asked for.
    EXPECT_EQ(back.type, c.type);
    EXPECT_EQ(back.Channels(), 3);
  }
  // A null grade through another depth and back: 8-bit values survive 16 bits.
  const testing::RunResult back =
      dir.Kelvane({"render", dir / "a.tif", "-o", dir / "a8.png", "-q", "-d", "uint8"});
  // Stops here on failure, since the comparison below would have no a8.png to read.
  ASSERT_EQ(back.exitCode, 0) << back.err;
  EXPECT_EQ(ReadFileFrame(dir / "a8.png", 1u << 30).pixels,
            ReadFileFrame(dir / "rgb8.png", 1u << 30).pixels);
  // PNG compression is lossless: zip:9 and none may differ in file size but must decode to the
  // same pixels.
  EXPECT_EQ(ReadFileFrame(dir / "e.png", 1u << 30).pixels,
            ReadFileFrame(dir / "f.png", 1u << 30).pixels);

  // Arguments that must be turned down, with part of the message. The piz compression is accepted
  // for an EXR file in the table above, so it is the PNG output that makes it wrong here.
  const std::pair<std::vector<std::string>, const char*> refused[] = {
      {{"-d", "int12"}, "unknown output depth -d int12"},
      {{"--compression", "piz"}, "PNG takes --compression zip:0 to zip:9 or none"},
  };
  for (const auto& [extra, message] : refused) {
    std::vector<std::string> args = {"render", dir / "rgb8.png", "-o", dir / "refused.png", "-q"};
    args.insert(args.end(), extra.begin(), extra.end());
    const testing::RunResult run = dir.Kelvane(args);
    EXPECT_NE(run.exitCode, 0) << message;
    EXPECT_THAT(run.err, HasSubstr(message));
    // The refusal must come before an output file is created, or the file must be gone by the end.
    EXPECT_FALSE(std::filesystem::exists(dir / "refused.png"));
  }
}

TEST(KelvaneFiles, SixteenBitFilesTakeTheHostsOwnPathOnlyWhenAsked) {
  ScratchFolder dir("host16");
  WriteFileFrame(dir / "rgb16.tif", NoiseFrame(3, SampleType::UInt16), {});
  // Here --depth chooses the depth of the render, where -d in the test above chooses that of the
  // file. The same kind of file without this option comes back exactly in the null grade test.
  ASSERT_EQ(dir.Kelvane({"render", dir / "rgb16.tif", "-o", dir / "h16.tif", "-q", "--depth", "16"})
                .exitCode,
            0);
  // The host's 16-bit images hold 0..32768: about half the codes cannot come back.
  const FileFrame in = ReadFileFrame(dir / "rgb16.tif", 1u << 30);
  const FileFrame out = ReadFileFrame(dir / "h16.tif", 1u << 30);
  // A 16-bit file has 65536 codes and the host's range 32769, so different codes have to share a
  // value. Among 2553 random samples some are bound to come back changed; equal pixels would mean
  // the option had no effect.
  EXPECT_NE(in.pixels, out.pixels);
}

}  // namespace
}  // namespace kelvane::cli
