// Decoding the PIPL resource: from the builder's bytes, from the built Kelvane.dll, and
// clear failures for files that are not a PE DLL or carry no PIPL.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entry/pipl.h"
#include "host/effect_path.h"
#include "host/pe_resources.h"
#include "host/pipl_decoder.h"

namespace kelvane::host {
namespace {

// The Windows build tests its own DLL; the Linux builds look for the Windows build's.
std::string WindowsDllPath() {
#if defined(_WIN32)
  return DefaultEffectPath();
#else
  return KELVANE_WINDOWS_DLL;
#endif
}

// A file that cannot be opened gives an empty vector rather than an error; BuiltDll::SetUp relies
// on that to skip. The extra parentheses keep the line from being parsed as a function
// declaration.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
}

std::string WriteTemp(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = ::testing::TempDir() + name;
  // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
  // and the file closed before a test reopens it by path. An existing file of that name is
  // overwritten.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// Shared by the test on the builder's bytes and the one on the DLL, so both sources must decode
// alike. The versions are two little-endian 16-bit halves, major first: the bytes 13, 0, 1, 0 read
// as 13.1. As a plain int32, the bytes 2, 0, 8, 0 of eVER read as 0x80002.
const char kExpectedListing[] =
    "kind fourcc 'eFKT'\n"
    "name counted-text \"$$$/LM/Effect/Name/Kelvane=Kelvane\"\n"
    "catg counted-text \"$$$/LM/Effect/Category/ColorCorrection=Color Correction\"\n"
    "8664 text \"EffectMainExtra\"\n"
    "ePVR version 2.0\n"
    "eSVR version 13.1\n"
    "eVER int32 0x80002\n"
    "eINF int16 0\n"
    "eGLO int32 0x2201440\n"
    "eGL2 int32 0x1440\n"
    "eMNA counted-text \"ZNTK Kelvane\"\n"
    "lmFL int32 0x8\n";

TEST(PiplDecoder, ListsTheBuiltProperties) {
  const PiplDecoding d = DecodePipl(BuildPiplBytes());
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(FormatPiplProperties(d.properties), kExpectedListing);
  // The vendor is stored reversed like the keys: the bytes KQZ9 decode to 9ZQK.
  for (const PiplEntry& p : d.properties) EXPECT_EQ(p.vendor, "9ZQK");
}

TEST(PiplDecoder, UnknownKeyIsShownAsBytes) {
  std::vector<std::uint8_t> b = BuildPiplBytes();
  // The key follows the 10-byte header and the four vendor bytes. Being stored reversed, it has
  // its last letter first.
  b[10 + 4] = 'z';  // first property's key becomes 'kinz'
  const PiplDecoding d = DecodePipl(b);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.properties[0].key, "kinz");
  EXPECT_EQ(d.properties[0].kind, "bytes");
  // Unknown data is listed in storage order, not reversed: T, K, F, e are 54 4b 46 65.
  EXPECT_EQ(d.properties[0].value, "54 4b 46 65");
}

TEST(PiplDecoder, RejectsMalformedDataWithoutReadingPastIt) {
  const std::vector<std::uint8_t> good = BuildPiplBytes();
  // Every proper prefix must fail, including one that ends exactly between two properties, where
  // the count of 12 in the header is what shows that something is missing.
  for (std::size_t size = 0; size < good.size(); ++size) {
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(size));
    const PiplDecoding d = DecodePipl(cut);
    EXPECT_FALSE(d.ok) << "truncated to " << size;
    EXPECT_FALSE(d.error.empty());
  }
  std::vector<std::uint8_t> hugeLength = good;
  // The length sits 12 bytes into the first property, and its fourth byte is the highest, so 4
  // becomes 0x7f000004, far beyond the 358 bytes present.
  hugeLength[10 + 12 + 3] = 0x7f;
  EXPECT_NE(DecodePipl(hugeLength).error.find("runs past the end"), std::string::npos);
  std::vector<std::uint8_t> version2 = good;
  version2[0] = 2;
  EXPECT_NE(DecodePipl(version2).error.find("format version 2"), std::string::npos);
}

// Reads the DLL anew for each test. A skip in SetUp keeps the test body from running, so the
// bodies may assume a non-empty image.
class BuiltDll : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = WindowsDllPath();
    image_ = ReadAll(path_);
    if (image_.empty())
      GTEST_SKIP() << "no Windows build at " << path_ << " (build the windows preset)";
  }
  std::string path_;
  std::vector<std::uint8_t> image_;
};

TEST_F(BuiltDll, CarriesTheBuiltBytesAndDecodes) {
  const ResourceLookup r = ReadPiplResource(path_);
  ASSERT_TRUE(r.found) << r.error;
  EXPECT_EQ(r.data, BuildPiplBytes());
  const PiplDecoding d = DecodePiplOfFile(path_);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(FormatPiplProperties(d.properties), kExpectedListing);
}

TEST_F(BuiltDll, OtherIdsAndLanguagesAreNotFound) {
  // Each lookup changes just one part of the combination PIPL, 16000, 1033: first the id, then the
  // language, then the type name.
  EXPECT_FALSE(FindNamedTypeResource(image_, "PIPL", 16001, 1033).found);
  EXPECT_FALSE(FindNamedTypeResource(image_, "PIPL", 16000, 1031).found);
  EXPECT_FALSE(FindNamedTypeResource(image_, "PIPX", 16000, 1033).found);
}

TEST_F(BuiltDll, WithoutAPiplTypeSaysSo) {
  // A resource directory stores a name as a 16-bit character count followed by UTF-16 characters
  // without a terminator, hence the leading 4, 0.
  const std::vector<std::uint8_t> name = {4, 0, 'P', 0, 'I', 0, 'P', 0, 'L', 0};
  std::vector<std::uint8_t> renamed = image_;
  auto at = std::search(renamed.begin(), renamed.end(), name.begin(), name.end());
  ASSERT_NE(at, renamed.end());
  // Offset 8 is the low byte of the last letter: two count bytes and three letters of two bytes
  // come before it. PIPL becomes PIPX at the same length, so no offset in the file moves.
  at[8] = 'X';
  const PiplDecoding d = DecodePiplOfFile(WriteTemp("kelvane_no_pipl.dll", renamed));
  EXPECT_FALSE(d.ok);
  EXPECT_NE(d.error.find("no \"PIPL\" resource 16000"), std::string::npos) << d.error;
}

// A cut file either still holds the whole resource or fails with a reason; never garbage.
TEST_F(BuiltDll, TruncatedFilesNeverYieldPartialData) {
  const std::vector<std::uint8_t> expected = BuildPiplBytes();
  // Each step copies the cut image, so sizes are sampled. The odd step of 61 lets the cuts fall at
  // varying alignments.
  for (std::size_t size = 0; size < image_.size(); size += 61) {
    const std::vector<std::uint8_t> cut(image_.begin(), image_.begin() + std::ptrdiff_t(size));
    const ResourceLookup r = FindNamedTypeResource(cut, "PIPL", 16000, 1033);
    if (r.found) {
      EXPECT_EQ(r.data, expected) << size;
    } else {
      EXPECT_FALSE(r.error.empty()) << size;
    }
  }
}

TEST(PiplDecoderFiles, NonPeAndMissingFilesGiveClearErrors) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  const std::string text = "this is a text file, not a library\n";
  // 0x40 bytes is the size of a DOS header. With M and Z set it passes the first check, but the PE
  // offset at 0x3c is zero and leads back to those letters instead of a PE signature.
  std::vector<std::uint8_t> mzOnly(0x40, 0);
  mzOnly[0] = 'M';
  mzOnly[1] = 'Z';
  const Case cases[] = {
      {"empty", {}, "not a PE file"},
      {"text", std::vector<std::uint8_t>(text.begin(), text.end()), "not a PE file"},
      {"elf", {0x7f, 'E', 'L', 'F', 2, 1, 1, 0}, "not a PE file"},
      {"mz without pe", mzOnly, "no PE signature"},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file, so it must be decoded before the next one is written.
    const std::string path = WriteTemp("kelvane_pipl_case.bin", c.bytes);
    const PiplDecoding d = DecodePiplOfFile(path);
    EXPECT_FALSE(d.ok) << c.what;
    EXPECT_NE(d.error.find(c.message), std::string::npos) << c.what << ": " << d.error;
    // The message must also name the file, not only the reason.
    EXPECT_NE(d.error.find(path), std::string::npos) << c.what << ": " << d.error;
  }
  const PiplDecoding missing = DecodePiplOfFile(::testing::TempDir() + "no_such_file.dll");
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace kelvane::host
