// The PIPL bytes against the documented layout, read back independently of the builder.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entry/effect_identity.h"
#include "entry/lifecycle.h"
#include "entry/pipl.h"
#include "host_interface/host_records.h"

namespace kelvane {
namespace {

// The shifts assemble the value from little-endian bytes, so the result does not depend on the
// machine's byte order or on how `at` is aligned. operator[] is unchecked: the caller must leave
// four bytes from `at` on.
std::uint32_t Read32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

std::string Chars(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t n) {
  return std::string(reinterpret_cast<const char*>(b.data() + at), n);
}

struct Property {
  std::size_t offset;
  std::string key;                   // as written: bytes reversed
  std::vector<std::uint8_t> padded;  // data plus padding, up to the next property
  std::uint32_t length;
};

// The walk starts behind the 10-byte header: two bytes of version, four reserved, four of count.
// Each property then has 16 fixed bytes, namely vendor, key, id and length of four bytes each,
// followed by its data. The count in the header is not consulted, so the tests check it
// separately, and fewer than 16 bytes at the end stop the walk silently.
std::vector<Property> Walk(const std::vector<std::uint8_t>& b) {
  std::vector<Property> out;
  std::size_t at = 10;
  while (at + 16 <= b.size()) {
    Property p;
    p.offset = at;
    std::string reversed = Chars(b, at + 4, 4);
    p.key.assign(reversed.rbegin(), reversed.rend());
    p.length = Read32(b, at + 12);
    // The stored length excludes padding, so it is rounded up to four here. A length of 2 gives (2
    // + 3) / 4 * 4 = 4, and the next property starts 20 bytes on.
    const std::size_t next = at + 16 + (p.length + 3) / 4 * 4;
    // Clamping to the buffer's end gives a property whose length runs past it a short `padded`
    // instead of an invalid iterator; `at` then lies beyond the buffer and the loop ends.
    p.padded.assign(b.begin() + std::ptrdiff_t(at + 16),
                    b.begin() + std::ptrdiff_t(std::min(next, b.size())));
    out.push_back(p);
    at = next;
  }
  return out;
}

TEST(PiplBytes, HeaderAndSize) {
  const std::vector<std::uint8_t> b = BuildPiplBytes();
  // 10 header bytes, 12 x 16 = 192 fixed property bytes and 156 bytes of padded data make 358.
  ASSERT_EQ(b.size(), 358u);
  EXPECT_EQ(b[0] | b[1] << 8, 1);  // format version
  EXPECT_EQ(Read32(b, 2), 0u);     // reserved
  EXPECT_EQ(Read32(b, 6), 12u);    // property count
}

TEST(PiplBytes, EveryPropertyHasVendorZeroIdAndAlignedOffset) {
  const std::vector<std::uint8_t> b = BuildPiplBytes();
  const std::vector<Property> props = Walk(b);
  ASSERT_EQ(props.size(), 12u);
  for (const Property& p : props) {
    SCOPED_TRACE(p.key);
    // Alignment is counted from the end of the header, since 10 is itself not a multiple of four.
    EXPECT_EQ((p.offset - 10) % 4, 0u);
    EXPECT_EQ(Chars(b, p.offset, 4), "KQZ9");
    EXPECT_EQ(Read32(b, p.offset + 8), 0u);
  }
  // The last property must end exactly at the buffer's end, because Walk would not report a short
  // leftover.
  EXPECT_EQ(props.back().offset + 16 + props.back().padded.size(), b.size());
}

TEST(PiplBytes, PropertiesInOrderWithTheirData) {
  auto bytes = [](std::initializer_list<int> v) {
    return std::vector<std::uint8_t>(v.begin(), v.end());
  };
  // Builds one count byte, the text, then zeros. The 34 characters of the name with one zero give
  // 1 + 34 + 1 = 36. The count is a single byte, so a text must stay below 256 characters.
  auto counted = [](const std::string& text, std::size_t zeros) {
    std::vector<std::uint8_t> d(1 + text.size() + zeros, 0);
    d[0] = std::uint8_t(text.size());
    std::copy(text.begin(), text.end(), d.begin() + 1);
    return d;
  };
  const std::string entry = "EffectMainExtra";
  std::vector<std::uint8_t> zeroText(entry.begin(), entry.end());
  // The terminator brings the 15 characters to 16, already a multiple of four, so no padding
  // follows.
  zeroText.push_back(0);

  struct Expected {
    const char* key;
    std::uint32_t length;
    std::vector<std::uint8_t> padded;
  };
  // Numbers appear as stored, lowest byte first: 0x40, 0x14, 0x20, 0x02 is 0x02201440. The zeros
  // that fill up the counted texts are part of their length, unlike the padding of eINF.
  const Expected expected[] = {
      {"kind", 4, bytes({'T', 'K', 'F', 'e'})},
      {"name", 36, counted("$$$/LM/Effect/Name/Kelvane=Kelvane", 1)},
      {"catg", 56, counted("$$$/LM/Effect/Category/ColorCorrection=Color Correction", 0)},
      {"8664", 16, zeroText},
      {"ePVR", 4, bytes({2, 0, 0, 0})},
      {"eSVR", 4, bytes({13, 0, 1, 0})},
      {"eVER", 4, bytes({0x02, 0x00, 0x08, 0x00})},
      {"eINF", 2, bytes({0, 0, 0, 0})},  // two data bytes, two uncounted padding bytes
      {"eGLO", 4, bytes({0x40, 0x14, 0x20, 0x02})},
      {"eGL2", 4, bytes({0x40, 0x14, 0x00, 0x00})},
      {"eMNA", 16, counted("ZNTK Kelvane", 3)},
      {"lmFL", 4, bytes({8, 0, 0, 0})},
  };
  const std::vector<Property> props = Walk(BuildPiplBytes());
  // This has to stop the test on a mismatch, because the loop indexes `expected` by the number of
  // properties found.
  ASSERT_EQ(props.size(), std::size(expected));
  for (std::size_t i = 0; i < props.size(); ++i) {
    SCOPED_TRACE(expected[i].key);
    EXPECT_EQ(props[i].key, expected[i].key);
    EXPECT_EQ(props[i].length, expected[i].length);
    EXPECT_EQ(props[i].padded, expected[i].padded);
  }
}

// Returns the first match. A missing key is recorded as a failure and yields 0, so the calling
// test goes on to its other comparisons.
std::uint32_t PropertyNumber(const std::vector<Property>& props, const std::string& key) {
  for (const Property& p : props) {
    if (p.key == key) return Read32(p.padded, 0);
  }
  ADD_FAILURE() << "no " << key;
  return 0;
}

// Global set-up against a host that always succeeds: what it reports is what the resource
// must say.
TEST(PiplBytes, AgreesWithWhatGlobalSetupReports) {
  // Static storage lets the captureless lambda below name the pointer, as a conversion to a plain
  // function pointer requires, and keeps the handle valid after the lambda returns.
  static std::uint64_t block;
  static void* blockPointer = &block;
  HostUtilities utilities{};
  utilities.newHandle = [](std::uint64_t) -> HostHandle { return &blockPointer; };
  HostInput in{};
  in.utilities = &utilities;
  in.createStringCache = [](U_ZLStrCache_Opaque**, std::int32_t) -> HostErrorCode { return 0; };
  HostOutput out{};
  // `out` starts zeroed, so the comparisons below mean something only once set-up has succeeded.
  ASSERT_EQ(HandleGlobalSetup(&in, &out), 0);

  const std::vector<Property> props = Walk(BuildPiplBytes());
  EXPECT_EQ(PropertyNumber(props, "eVER"), out.version);
  EXPECT_EQ(PropertyNumber(props, "eGLO"), out.outFlags);
  EXPECT_EQ(PropertyNumber(props, "eGL2"), out.outFlags2);
}

// Entry point and match name come from the same constants the code uses.
TEST(PiplBytes, CarriesTheIdentityConstants) {
  const std::vector<std::uint8_t> b = BuildPiplBytes();
  std::uint32_t version = 0, flags = 0, flags2 = 0;
  std::string entryPoint, matchName;
  for (const Property& p : Walk(b)) {
    if (p.key == "eVER") version = Read32(p.padded, 0);
    if (p.key == "eGLO") flags = Read32(p.padded, 0);
    if (p.key == "eGL2") flags2 = Read32(p.padded, 0);
    // Reads up to the terminator stored in the data, whereas the match name below takes its length
    // from the count byte and so leaves out the zeros behind it.
    if (p.key == "8664") entryPoint = reinterpret_cast<const char*>(p.padded.data());
    if (p.key == "eMNA") matchName = Chars(p.padded, 1, p.padded[0]);
  }
  EXPECT_EQ(version, kEffectVersion);
  EXPECT_EQ(flags, kGlobalOutFlags);
  EXPECT_EQ(flags2, kGlobalOutFlags2);
  EXPECT_EQ(entryPoint, kEntryPointName);
  EXPECT_EQ(matchName, kMatchName);
}

}  // namespace
}  // namespace kelvane
