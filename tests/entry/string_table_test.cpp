// The string table as the host's cache reads it through the exported reference.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/host_simulator.h"
#include "params/string_numbers.h"

namespace kelvane {
namespace {

// Reads the table straight from the library's exported reference before each test. No global setup
// is involved, so these checks don't depend on a cache having been created.
class StringTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(host::ReadStringTable(*host_.Library()->StringCacheRef(), &table_, &error))
        << error;
  }
  host::HostSimulator host_;
  host::StringTableView table_;
};

TEST_F(StringTableTest, DescriptorNamesTheSetAndCountsEveryStringAndTheEndMarker) {
  EXPECT_EQ(table_.setName, "Kelvane");
  // The end marker counts as an entry but has no text, so entryCount is one more than the size of
  // texts.
  EXPECT_EQ(table_.entryCount, kStringCount + 1u);
  EXPECT_EQ(table_.fourthField, 1u);
  EXPECT_EQ(table_.texts.size(), static_cast<std::size_t>(kStringCount));
  EXPECT_TRUE(table_.endMarkerValid);
}

// Keys, stored numbers and positions have to agree, because a string is looked up by its number.
// Position 5, for instance, needs the key ending in /0005.
TEST_F(StringTableTest, EveryKeyCarriesItsPositionAsFourDigits) {
  for (const host::StringTableText& text : table_.texts) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "$$$/LM/Kelvane/LStr/%04d", text.position);
    EXPECT_EQ(text.key, expected);
    EXPECT_EQ(text.number, text.position);
  }
}

TEST_F(StringTableTest, DefaultTexts) {
  struct Case {
    int number;
    const char* text;
  };
  const Case cases[] = {
      {1, ""},
      {2, " "},
      {3, "Output"},
      {4, "Composite|Luma|Mask|Tonal Range"},
      {5, "Show Split View"},
      {7, "Horizontal|Vertical"},
      {17, "Tonal Range"},
      {18, "Master|Shadows|Midtones|Highlights"},
      {26, "Auto Black Level"},
      {27, "Auto Contrast"},
      {28, "Auto White Level"},
      {44, "End Threshold"},
      {45, "End Softness"},
      {57, "Edge Thining"},
      {58, "Invert Limit Color"},
  };
  for (const Case& c : cases) {
    // Stops the test before the index below could run past the end of a shortened table.
    ASSERT_LT(c.number, static_cast<int>(table_.texts.size()));
    EXPECT_EQ(table_.texts[c.number].defaultText, c.text) << "string " << c.number;
  }
  EXPECT_EQ(table_.texts[5].key + "=" + table_.texts[5].defaultText,
            "$$$/LM/Kelvane/LStr/0005=Show Split View");
}

// The text is used as a format string with two integer arguments, the major and minor version, so
// a third percent sign would ask for an argument that isn't passed.
TEST_F(StringTableTest, AboutTextHasTwoVersionPlaceholdersAndTheFixedFrame) {
  const std::string& about = table_.texts[0].defaultText;
  EXPECT_EQ(about.rfind("Kelvane, v%d.%d#{cr}#{cr}", 0), 0u);
  const std::string tail = "#{cr}#{cr}Kelvane.";
  ASSERT_GE(about.size(), tail.size());
  EXPECT_EQ(about.substr(about.size() - tail.size()), tail);
  std::size_t placeholders = 0;
  // Each search resumes one character after the last hit, so every percent sign is counted,
  // whatever follows it.
  for (std::size_t at = about.find('%'); at != std::string::npos; at = about.find('%', at + 1)) {
    ++placeholders;
  }
  EXPECT_EQ(placeholders, 2u);
}

// This test does need global setup, which creates the cache. String 1 is empty, and its lookup has
// to give an empty string, not null.
TEST_F(StringTableTest, LookupThroughTheCacheReturnsTheTextAfterTheEqualsSign) {
  ASSERT_EQ(host_.GlobalSetup().code, 0);
  const host::StringCache* cache = host_.Strings().Latest();
  ASSERT_NE(cache, nullptr);
  EXPECT_STREQ(cache->Lookup(3), "Output");
  EXPECT_STREQ(cache->Lookup(1), "");
}

}  // namespace
}  // namespace kelvane
