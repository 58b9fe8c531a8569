// Nothing lost: a full disk, damaged or oversized inputs, hostile presets and outputs that
// are inputs each fail with one line and leave every file as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/cli/kelvane_runner.h"
#include "tests/cli/reference_render.h"
#include "tests/cli/refusal_checks.h"
#include "tests/cli/safety_fixture.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ExpectOneLineError;
using ::testing::HasSubstr;
using testing::InFolder;
using ::testing::Not;
using testing::ScratchFolder;
using testing::Snapshot;

// Provokes failures in the command and checks that each gives a short error and leaves the files
// alone, along with a few unusual requests that must succeed. Most tests walk a table of cases:
// they build a scratch folder, take a Snapshot, run the command and compare a second Snapshot.
// Files must be in place before the first one, or the test's own setup would count as damage. In
// arguments and expected messages "@" stands for the folder, and InFolder puts in the real path
// just before use.
struct DiskFullCase {
  const char* what;
  std::vector<const char*> outputs;  // in the full disk's folder; hold an earlier file
  std::vector<std::string> args;     // "@" is the scratch folder, the disk is @/disk
};

TEST(KelvaneSafety, AFullDiskFailsTheFrameAndKeepsWhatWasThere) {
  // The rows take different routes to the disk: several formats, one of them written by the
  // library, four frames on four threads, and a command that writes more than one file.
  const DiskFullCase cases[] = {
      {"PNG", {"out.png"}, {"render", "@/noise.png", "-o", "@/disk/out.png"}},
      {"JPEG", {"out.jpg"}, {"render", "@/noise.png", "-o", "@/disk/out.jpg"}},
      {"TIFF", {"out.tif"}, {"render", "@/noise.png", "-o", "@/disk/out.tif"}},
      {"SGI (written by the library, then read back)",
       {"out.sgi"},
       {"render", "@/noise.png", "-o", "@/disk/out.sgi"}},
      {"sequence",
       {"out.1.png", "out.2.png", "out.3.png", "out.4.png"},
       {"render", "@/noise.png", "-o", "@/disk/out.#.png", "--frames", "1-4", "-j", "4"}},
      {"demo", {"demo/after.png", "demo/grade.json"}, {"demo", "-o", "@/disk/demo"}},
  };
  for (const DiskFullCase& c : cases) {
    ScratchFolder dir("diskfull");
    testing::SmallDisk disk(dir.Path() / "disk");
    // GTEST_SKIP returns from the whole test, so where the small disk cannot be mounted the
    // remaining rows are not tried either.
    if (!disk.Mounted())
      GTEST_SKIP() << "a full disk needs a small tmpfs (" << disk.WhyNot() << ")";
    // Noise barely compresses, so the encoded output stays too large to slip into a few spare
    // bytes.
    WriteImageFile(dir / "noise.png", testing::Noise(400, 300, SampleDepth::k16));
    fs::create_directories(dir.Path() / "disk/demo");
    // The copy into std::string turns the table's C strings into something with ends_with.
    for (const std::string name : c.outputs) {
      const std::string path = (dir.Path() / "disk" / name).string();
      if (name.ends_with(".json"))
        testing::WriteBytes(path, "{}");
      else
        WriteImageFile(path, testing::SmallChart());
    }
    // The order matters here: the earlier files need room, so they are written before the disk is
    // filled, and the snapshot follows so that whatever Fill leaves there counts as the starting
    // state.
    disk.Fill();
    const auto before = Snapshot(dir.Path() / "disk");
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(InFolder(arg, dir));
    args.push_back("-q");
    const testing::RunResult run = dir.Kelvane(args);
    ExpectOneLineError(run, c.what);
    EXPECT_THAT(run.err, HasSubstr("disk full")) << c.what;
    // Checking for the folder prefix rather than a full name suits the rows with several outputs,
    // where the frame that fails first may vary.
    EXPECT_THAT(run.err, HasSubstr(dir / "disk/")) << c.what << ": names the file";
    // Besides changed contents, the comparison catches a partial or temporary file beside the
    // outputs.
    EXPECT_EQ(Snapshot(dir.Path() / "disk"), before)
        << c.what << ": files changed or were left behind";
  }
}

TEST(KelvaneSafety, AFolderThatCannotBeWrittenIsNamedWithTheCause) {
  // PNG and SGI stand for the two ways of writing, since SGI goes through the library; both have
  // to report the same cause.
  for (const char* name : {"out.png", "out.sgi"}) {
    ScratchFolder dir("readonly");
    testing::SmallDisk disk(dir.Path() / "disk");
    if (!disk.Mounted())
      GTEST_SKIP() << "a read-only disk needs a small tmpfs (" << disk.WhyNot() << ")";
    WriteImageFile(dir / "chart.png", testing::SmallChart());
    // The earlier file has to be written while the disk still accepts writes. In the path, / binds
    // tighter than +, so the folder and disk/ are joined first and the name is appended as text.
    WriteImageFile(dir / "disk/" + name, testing::Noise(8, 8, SampleDepth::k8));
    disk.MakeReadOnly();
    const auto before = Snapshot(dir.Path() / "disk");
    const testing::RunResult run =
        dir.Kelvane({"render", dir / "chart.png", "-o", dir / "disk/" + name, "-q"});
    ExpectOneLineError(run, name);
    EXPECT_THAT(run.err,
                HasSubstr("cannot write " + dir / "disk/" + name + ": read-only file system"))
        << name;
    EXPECT_EQ(Snapshot(dir.Path() / "disk"), before) << name;
  }
}

// A PNG whose header claims a size; no pixel data follows.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  // PNG stores its integers most significant byte first: 100000 is 0x000186a0 and becomes 00 01 86
  // a0.
  auto be32 = [](std::uint32_t v) {
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
  };
  // The bitwise CRC-32 that PNG uses. The expression 0u - (c & 1) is all ones when the low bit is
  // set and zero otherwise, so the polynomial is applied only for a set bit, without a branch.
  auto crc = [](const std::string& bytes) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
    }
    return c ^ 0xffffffffu;
  };
  // Width, height and five more bytes make the 13 that the chunk length states. The first two of
  // the five give 8 bits per channel and colour type 6, RGBA, hence the four channels in the
  // expected memory message.
  const std::string ihdr = "IHDR" + be32(width) + be32(height) + std::string{8, 6, 0, 0, 0};
  // The explicit length of 8 is needed because the literal contains zero bytes, at the first of
  // which a plain conversion to std::string would stop.
  const std::string idat = "IDAT" + std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8);
  // Each chunk is its length, its type with data, then a checksum over type and data but not the
  // length. The checksums have to be right, or a reader could reject the file for them before it
  // looks at the claimed size.
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc(ihdr)) + be32(8) + idat +
         be32(crc(idat)) + be32(0) + "IEND" + be32(crc("IEND"));
}

// One row: a label for failure output, the arguments, and text that stderr must contain. The
// message is matched as a substring, so a row can stop where the wording varies. The test of bad
// options reuses this type with the subcommand included in args.
struct BadInputCase {
  const char* what;
  std::vector<std::string> args;  // after "render"; "@" is the scratch folder
  const char* message;            // "@" likewise
};

TEST(KelvaneSafety, DamagedOversizedAndHostileInputsFailInOneLineAndChangeNothing) {
  const BadInputCase cases[] = {
      {"truncated TIFF", {"@/cut.tif", "-o", "@/out.png"}, "cannot read image @/cut.tif"},
      {"truncated JPEG", {"@/cut.jpg", "-o", "@/out.png"}, "cannot read image @/cut.jpg"},
      {"header of 100000x100000",
       {"@/huge.png", "-o", "@/out.png"},
       "image @/huge.png is 100000x100000, 10000000000 pixels, over the limit of 1000000000"},
      {"a header claiming more bytes than the machine has",
       {"@/vast.png", "-o", "@/out.png", "--max-pixels", "1000000000000"},
       "not enough memory to read image @/vast.png (1000000x1000000, 4 channels): 3814697 MiB "
       "decoded"},
      {"a DPX header claiming 2 GiB of user data",
       {"@/user.dpx", "-o", "@/out.png"},
       "cannot read image @/user.dpx: the DPX header's user data size is 2147483648 bytes"},
      {"a run-length BMP of 24 bits",
       {"@/rle.bmp", "-o", "@/out.png"},
       "cannot read image @/rle.bmp: the BMP header's run-length compression does not fit 24 "
       "bits per pixel"},
      {"over --max-pixels",
       {"@/chart.png", "-o", "@/out.png", "--max-pixels", "1000"},
       "raise it with --max-pixels"},
      {"nested 50,000 deep",
       {"@/chart.png", "-o", "@/out.png", "--preset", "@/deep.json"},
       "@/deep.json:1:85: malformed preset: nested deeper than 64 levels"},
      {"1e309",
       {"@/chart.png", "-o", "@/out.png", "--preset", "@/e309.json"},
       "@/e309.json:2:23: the number 1e309 is too large"},
      {"100,000 digits",
       {"@/chart.png", "-o", "@/out.png", "--preset", "@/digits.json"},
       "@/digits.json:1:22: the number 99999"},
      {"a key twice",
       {"@/chart.png", "-o", "@/out.png", "--preset", "@/twice.json"},
       "@/twice.json:3:3: MasterSaturation is given twice (first at line 2, column 3)"},
      {"one parameter under two names",
       {"@/chart.png", "-o", "@/out.png", "--preset", "@/alias.json"},
       "names MasterSaturation, which the preset sets already"},
      {"too many keyframes",
       {"@/chart.png", "-o", "@/out.png", "--preset", "@/keys.json"},
       "MasterHueAngle has 1000001 keyframes; a parameter has at most 1000000"},
      {"preset over 16 MiB",
       {"@/chart.png", "-o", "@/out.png", "--preset", "@/large.json"},
       "@/large.json: a preset is at most 16 MiB"},
      {"preset is a device",
       {"@/chart.png", "-o", "@/out.png", "--preset", "/dev/zero"},
       "preset is not a file: /dev/zero"},
      {"a NUL and then garbage",
       {"@/chart.png", "-o", "@/out.png", "--preset", "@/nul.json"},
       "@/nul.json:1:25: malformed preset: a NUL byte in the text"},
      {"200,000 names, read in N log N",
       {"@/chart.png", "-o", "@/out.png", "--preset", "@/names.json"},
       "unknown parameter 'k0'"},
      {"a megabyte of name",
       {"@/chart.png", "-o", "@/out.png", "--preset", "@/longname.json"},
       "unknown parameter 'xxxxxxxx"},
      {"a billion frames",
       {"@/chart.png", "-o", "@/out.#.png", "--frames", "0-999999999"},
       "--frames 0-999999999 asks for 1000000000 frames; one command renders at most 1000000"},
  };
  // One folder for all cases: each must leave it exactly as it was.
  ScratchFolder dir("bad");
  {
    WriteImageFile(dir / "chart.png", testing::SmallChart());
    // An earlier out.png makes an overwrite visible, as most rows name it as their output.
    WriteImageFile(dir / "out.png", testing::SmallChart());
    WriteImageFile(dir / "noise.tif", testing::Noise(300, 200, SampleDepth::k8));
    WriteImageFile(dir / "noise.jpg", testing::Noise(300, 200, SampleDepth::k8));
    for (const char* name : {"noise.tif", "noise.jpg"}) {
      const std::string whole = Bytes(dir / name);
      // Half of a valid file keeps its header intact, so the damage shows only once the reader
      // gets to the missing data. The new names are cut.tif and cut.jpg.
      testing::WriteBytes(dir / (std::string("cut") + fs::path(name).extension().string()),
                          whole.substr(0, whole.size() / 2));
    }
    testing::WriteBytes(dir / "huge.png", PngHeader(100000, 100000));
    // This is 10^12 pixels, exactly the --max-pixels its row passes, so the size limit lets it
    // through and the memory check must stop it: four bytes per pixel are 4 * 10^12 bytes, or
    // 3814697 whole MiB.
    testing::WriteBytes(dir / "vast.png", PngHeader(1000000, 1000000));
    // The image library aborts the process on this one unless it is refused first.
    WriteImageFile(dir / "user.dpx", testing::SmallChart());
    std::string dpx = Bytes(dir / "user.dpx");
    // A DPX file shows its byte order by its magic number, which begins with S when the order is
    // big-endian.
    const bool bigEndian = dpx[0] == 'S';
    // The four bytes at offset 32 become 0x80000000, the 2147483648 of the expected message. The
    // byte 0x80 goes first in a big-endian file and last in a little-endian one.
    for (int i = 0; i < 4; ++i) dpx[32 + i] = i == (bigEndian ? 0 : 3) ? '\x80' : '\0';
    testing::WriteBytes(dir / "user.dpx", dpx);
    // Likewise: run-length compression (RLE4) on a 24-bit image, 6x4.
    auto le = [](std::uint32_t v, int bytes) {
      std::string out;
      // The lowest byte goes first, and the shift binds before the mask: le(62, 4) gives 3e 00 00
      // 00.
      for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i) & 0xff);
      return out;
    };
    testing::WriteBytes(dir / "rle.bmp", "BM" + le(62, 4) + le(0, 4) + le(54, 4) + le(40, 4) +
                                             le(6, 4) + le(4, 4) + le(1, 2) + le(24, 2) + le(2, 4) +
                                             std::string(20, '\0') + "\0\1");
    // The expected column 85 follows from this text: 21 characters precede the first bracket, at
    // column 22. The object is level 1, so the 64th bracket opens level 65, at column 22 + 63 =
    // 85.
    dir.Write("deep.json",
              "{\"MasterSaturation\": " + std::string(50000, '[') + std::string(50000, ']') + "}");
    dir.Write("e309.json", "{\n  \"MasterSaturation\": 1e309\n}");
    // Overflow through sheer length instead of an exponent; the expected message gives only the
    // first few digits.
    dir.Write("digits.json", "{\"MasterSaturation\": " + std::string(100000, '9') + "}");
    dir.Write("twice.json", "{\n  \"MasterSaturation\": 10,\n  \"MasterSaturation\": 20\n}");
    // Parameter names match regardless of case, so a check for repeated keys by exact text would
    // miss this pair.
    dir.Write("alias.json", "{\"MasterSaturation\": 10, \"mastersaturation\": 20}");
    std::string keys = "{\"MasterHueAngle\": [";
    // The bound is inclusive: 0 to 1,000,000 makes 1,000,001 keyframes, one more than allowed.
    // Only the first goes without a leading comma.
    for (int k = 0; k <= 1'000'000; ++k) keys += (k ? ",[" : "[") + std::to_string(k) + ",1]";
    dir.Write("keys.json", keys + "]}");
    // 17u << 20 is 17 MiB, one over the limit. The filling is blanks inside an empty object, so
    // size is the only thing to object to.
    dir.Write("large.json", "{" + std::string(17u << 20, ' ') + "}");
    // The length of 34 carries the text past the embedded NUL: 24 characters of valid JSON, the
    // NUL at column 25, then 9 of garbage. A reader that stopped at the NUL would accept the
    // preset.
    testing::WriteBytes(dir / "nul.json", std::string("{\"MasterSaturation\": 10}\0garbage]]", 34));
    std::string names = "{";
    // The names are all distinct, so the search for duplicates has to go through the full set
    // before the first unknown name, k0, is reported.
    for (int k = 0; k < 200'000; ++k) names += (k ? ",\"k" : "\"k") + std::to_string(k) + "\":1";
    dir.Write("names.json", names + "}");
    dir.Write("longname.json", "{\"" + std::string(1 << 20, 'x') + "\": 1}");
  }
  // Taken once, outside the loop: a file left by one row also fails the rows after it, so the
  // first failure is the one to look at.
  const auto before = Snapshot(dir.Path());
  for (const BadInputCase& c : cases) {
    std::vector<std::string> args = {"render", "-q"};
    for (const std::string& arg : c.args) args.push_back(InFolder(arg, dir));
    const testing::RunResult run = dir.Kelvane(args);
    ExpectOneLineError(run, c.what);
    // The expected text goes through InFolder as well, because the messages quote full paths.
    EXPECT_THAT(run.err, HasSubstr(InFolder(c.message, dir))) << c.what;
    EXPECT_EQ(Snapshot(dir.Path()), before) << c.what << ": files changed or were left behind";
  }
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro for AddressSanitizer, while Clang answers through __has_feature. That
// test sits in its own nested #if, since a compiler without __has_feature could not parse the call
// even behind defined().
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

TEST(KelvaneSafety, MemoryThatRunsOutIsNamedInOneLine) {
  if (kUnderAddressSanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit this test sets";
  ScratchFolder dir("memory");
  // 900 megapixels passes the size limit; 2 GB of address space cannot hold its samples.
  testing::WriteBytes(dir / "wide.png", PngHeader(30000, 30000));
  // The output exists beforehand, so the snapshot also shows whether a run that dies for lack of
  // memory harms it.
  WriteImageFile(dir / "out.png", testing::SmallChart());
  const auto before = Snapshot(dir.Path());
  // The second argument is shell text placed ahead of the command. ulimit -v counts in KiB, so the
  // process gets about 2 * 10^9 bytes, while 30000 * 30000 pixels of four 8-bit channels need 3.6
  // * 10^9.
  const testing::RunResult run = dir.Kelvane(
      {"render", dir / "wide.png", "-o", dir / "out.png", "-q", "-j", "2"}, "ulimit -v 2000000; ");
  ExpectOneLineError(run, "out of memory");
  EXPECT_THAT(run.err,
              HasSubstr("not enough memory to read image " + dir / "wide.png" + " (30000x30000"));
  EXPECT_EQ(Snapshot(dir.Path()), before);
}

// A label and the arguments that make an output coincide with an input. The table for sheets and
// LUTs begins its args with the subcommand, as its rows use different ones.
struct SourceCase {
  const char* what;
  std::vector<std::string> args;  // after "render"
};

TEST(KelvaneSafety, AnOutputThatIsAnInputIsRefusedUnlessAsked) {
  // The rows reach one file by different paths. Comparing names as text would catch only the
  // first; the hard link does not even resolve to the input's path, so file identity has to be
  // compared.
  const SourceCase cases[] = {
      {"the same name", {"@/in.png", "-o", "@/in.png"}},
      {"another spelling", {"@/in.png", "-o", "@/./sub/../in.png"}},
      {"through a symlink", {"@/in.png", "-o", "@/link.png"}},
      {"a hard link", {"@/in.png", "-o", "@/hard.png"}},
      {"the same sequence", {"@/in.#.png", "-o", "@/in.#.png"}},
      {"some frames of the same sequence", {"@/in.#.png", "-o", "@/in.#.png", "--frames", "2-3"}},
      {"the preset", {"@/in.png", "-o", "@/grade.png", "--preset", "@/grade.png"}},
  };
  for (const SourceCase& c : cases) {
    ScratchFolder dir("source");
    WriteImageFile(dir / "in.png", testing::SmallChart());
    for (const char* name : {"in.1.png", "in.2.png", "in.3.png"})
      WriteImageFile(dir / name, testing::SmallChart());
    // The spelling ./sub/../in.png resolves only if sub exists.
    fs::create_directories(dir.Path() / "sub");
    fs::create_symlink(dir / "in.png", dir / "link.png");
    fs::create_hard_link(dir / "in.png", dir / "hard.png");
    // The preset carries an image extension so that the same name can serve as the output, which
    // leaves its being an input as the reason to refuse.
    dir.Write("grade.png", "{\"MasterSaturation\": 150}");
    const auto before = Snapshot(dir.Path());
    // The grade makes a wrongly permitted render differ from its source, so the snapshot would
    // show it.
    std::vector<std::string> args = {"render", "-q", "--set", "MasterSaturation=150"};
    for (const std::string& arg : c.args) args.push_back(InFolder(arg, dir));
    const testing::RunResult refused = dir.Kelvane(args);
    ExpectOneLineError(refused, c.what);
    EXPECT_THAT(refused.err, HasSubstr("is the input")) << c.what;
    EXPECT_THAT(refused.err, HasSubstr("--overwrite-input")) << c.what;
    EXPECT_EQ(Snapshot(dir.Path()), before) << c.what;
  }
  // The counterpart to the refusals: the same name for input and output, now with
  // --overwrite-input, must succeed and change the file.
  ScratchFolder dir("overwrite");
  WriteImageFile(dir / "in.png", testing::SmallChart());
  const std::string original = Bytes(dir / "in.png");
  const testing::RunResult run = dir.Kelvane({"render", dir / "in.png", "-o", dir / "in.png",
                                              "--overwrite-input", "--set", "MasterSaturation=0"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(Bytes(dir / "in.png"), original);
}

TEST(KelvaneSafety, SheetsAndLutsNeverReplaceWhatTheyAreMadeFrom) {
  const SourceCase cases[] = {
      {"preview onto its image", {"preview", "@/in.png", "-o", "@/in.png"}},
      {"preview through a symlink", {"preview", "@/in.png", "-o", "@/link.png"}},
      {"preview onto its preset",
       {"preview", "@/in.png", "-o", "@/grade.png", "--preset", "@/grade.png"}},
      {"scopes onto its image", {"scopes", "@/in.png", "-o", "@/hard.png"}},
      {"bake-lut onto its preset", {"bake-lut", "-o", "@/grade.cube", "--preset", "@/grade.cube"}},
  };
  for (const SourceCase& c : cases) {
    ScratchFolder dir("sheets");
    WriteImageFile(dir / "in.png", testing::SmallChart());
    fs::create_symlink(dir / "in.png", dir / "link.png");
    fs::create_hard_link(dir / "in.png", dir / "hard.png");
    dir.Write("grade.png", "{\"MasterSaturation\": 150}");
    // Preset text under a LUT's extension, so that bake-lut can be pointed at its own preset.
    dir.Write("grade.cube", "{\"MasterSaturation\": 150}");
    const auto before = Snapshot(dir.Path());
    std::vector<std::string> args = {"-q"};
    // Inserting before the last element keeps the arguments in order with -q at the end: after two
    // steps the list is preview, the image, -q. The subcommand therefore comes first.
    for (const std::string& arg : c.args) args.insert(args.end() - 1, InFolder(arg, dir));
    const testing::RunResult refused = dir.Kelvane(args);
    ExpectOneLineError(refused, c.what);
    EXPECT_THAT(refused.err, HasSubstr("is the input")) << c.what;
    EXPECT_EQ(Snapshot(dir.Path()), before) << c.what;
  }
}

TEST(KelvaneSafety, AnOutputSymlinkIsWrittenThrough) {
  ScratchFolder dir("symlink");
  WriteImageFile(dir / "chart.png", testing::SmallChart());
  fs::create_directories(dir.Path() / "real");
  // The target starts out 4 pixels wide, so its width afterwards tells whether the chart was
  // written to it.
  WriteImageFile(dir / "real/target.png", testing::Noise(4, 4, SampleDepth::k8));
  // A relative link target is resolved from the folder that holds the link, here the scratch
  // folder itself.
  fs::create_symlink("real/target.png", dir / "out.png");
  const testing::RunResult run =
      dir.Kelvane({"render", dir / "chart.png", "-o", dir / "out.png", "-q"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Renaming a finished file onto out.png would replace the link by a plain file and leave the
  // target as it was; this check and the next rule that out.
  EXPECT_TRUE(fs::is_symlink(dir / "out.png"));
  EXPECT_EQ(ReadImageFile(dir / "real/target.png").width, testing::SmallChart().width);
  // The listing names the folder real but not its contents, and shows nothing extra beside the
  // link.
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"chart.png", "out.png", "real"}));
}

struct NameCase {
  const char* what;
  std::string input;               // created as a still unless it is a pattern
  std::vector<std::string> extra;  // more arguments
  std::string output;
  std::vector<std::string> written;
};

TEST(KelvaneSafety, NamesWithPatternCharactersAreUsable) {
  // Common file systems allow 255 bytes in a name, so a temporary name beside this one has room
  // for only 11 more.
  const std::string longName = std::string(240, 'n') + ".png";  // 244 characters
  // Pattern characters count as literal text when the input is a still and no frames are asked
  // for. In the second row "% g" would be a valid conversion if the name ever reached printf as a
  // format. The last two rows show the opposite, where the output name must expand into frame
  // numbers.
  const NameCase cases[] = {
      {"a hash in a still's name", "take #2.png", {}, "graded #2.png", {"graded #2.png"}},
      {"percent signs in a still's name", "100%d.png", {}, "50% grey.png", {"50% grey.png"}},
      {"a name of 244 characters", "in.png", {}, longName, {longName}},
      {"a question mark in a still's name", "a?.png", {}, "b?.png", {"b?.png"}},
      {"a still into numbered frames",
       "in.png",
       {"--frames", "7-8"},
       "out.%03d.png",
       {"out.007.png", "out.008.png"}},
      {"a sequence", "seq.#.png", {}, "out #.png", {"out 1.png", "out 2.png"}},
  };
  for (const NameCase& c : cases) {
    ScratchFolder dir("names");
    // Only this input is a pattern and needs real frames behind it; the other names are created
    // exactly as written, special characters included.
    if (c.input == "seq.#.png") {
      WriteImageFile(dir / "seq.1.png", testing::SmallChart());
      WriteImageFile(dir / "seq.2.png", testing::SmallChart());
    } else {
      WriteImageFile(dir / c.input, testing::SmallChart());
    }
    const auto inputs = dir.Files();
    std::vector<std::string> args = {"render", dir / c.input, "-o", dir / c.output, "-q"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const testing::RunResult run = dir.Kelvane(args);
    EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
    std::vector<std::string> expected = inputs;
    expected.insert(expected.end(), c.written.begin(), c.written.end());
    // Files() lists names in sorted order, so the merged list is sorted to match: "out 1.png"
    // comes before "seq.1.png", though it was appended after it.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.Files(), expected) << c.what;
  }
}

TEST(KelvaneSafety, BadOptionsGetAShortClearMessage) {
  const BadInputCase cases[] = {
      {"unknown host callback",
       {"render", "@/chart.png", "-o", "@/out.png", "--fail-host-call", "bogus=5"},
       "unknown host callback 'bogus'; the callbacks are checkoutParam, checkinParam"},
      {"negative jobs",
       {"render", "@/chart.png", "-o", "@/out.png", "-j", "-1"},
       "--jobs: Value -1 not in range 0 to 1024"},
      {"jobs not a number", {"render", "@/chart.png", "-o", "@/out.png", "-j", "many"}, "--jobs"},
      {"a clock past the largest time",
       {"render", "@/chart.png", "-o", "@/out.png", "--clock", "99999999999999999999"},
       "--clock: expected whole seconds"},
      {"zero pixels",
       {"render", "@/chart.png", "-o", "@/out.png", "--max-pixels", "0"},
       "--max-pixels"},
      {"pipl of a device", {"pipl", "/dev/zero"}, "/dev/zero: not a regular file"},
      {"pipl of a folder", {"pipl", "@"}, "not a regular file"},
  };
  for (const BadInputCase& c : cases) {
    ScratchFolder dir("options");
    WriteImageFile(dir / "chart.png", testing::SmallChart());
    const auto before = Snapshot(dir.Path());
    std::vector<std::string> args;
    for (const std::string& arg : c.args) args.push_back(InFolder(arg, dir));
    const testing::RunResult run = dir.Kelvane(args);
    // Unlike the tests above, this one accepts any non-zero exit code, as its rows fail in
    // different places, from option parsing to opening a file.
    EXPECT_NE(run.exitCode, 0) << c.what;
    EXPECT_THAT(run.err, HasSubstr(InFolder(c.message, dir))) << c.what;
    // The bound fails an error that drags the full usage text along with it.
    EXPECT_LT(run.err.size(), 400u) << c.what << ": " << run.err;
    EXPECT_EQ(Snapshot(dir.Path()), before) << c.what;
  }
}

}  // namespace
}  // namespace kelvane::cli
