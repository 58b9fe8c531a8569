// The cache's reading of a descriptor, on descriptors made here.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/string_cache.h"

namespace kelvane::host {
namespace {

// ReadStringTable gets only an address, so the order and size of these fields have to match what
// it reads.
struct Entry {
  const char* text;
  std::uint64_t words[3];
};
struct Descriptor {
  const char* name;
  // Includes the end marker: three entries below give two texts.
  std::uint64_t count;
  Entry* entries;
  std::uint64_t one;
};
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

TEST(StringCache, ReadsKeysNumbersAndDefaultTexts) {
  // The digits before the first equals sign are the text's number. The last entry is the end
  // marker: a null text, two words of all ones and a zero.
  Entry entries[] = {
      {"$$$/X/LStr/0000=Zero=0", {}}, {"$$$/X/LStr/0001=", {}}, {nullptr, {kAllOnes, kAllOnes, 0}}};
  Descriptor d{"Set", 3, entries, 1};
  StringTableView view;
  std::string error;
  ASSERT_TRUE(ReadStringTable(&d, &view, &error)) << error;
  ASSERT_EQ(view.texts.size(), 2u);
  EXPECT_EQ(view.texts[0].defaultText, "Zero=0") << "only the first '=' separates";
  EXPECT_EQ(view.texts[1].number, 1);
  // The second argument replaces default texts by number, so number 1 reads as localized and
  // number 0 keeps its default.
  StringCache cache(view, {{1, "localized"}});
  EXPECT_STREQ(cache.Lookup(0), "Zero=0");
  EXPECT_STREQ(cache.Lookup(1), "localized");
  // Numbers outside the table give an empty string and not null, so callers can use the result
  // directly.
  EXPECT_STREQ(cache.Lookup(2), "");
  EXPECT_STREQ(cache.Lookup(-1), "");
}

TEST(StringCache, RefusesDescriptorsItCannotRead) {
  Entry noMarker[] = {{"$$$/X/LStr/0000=a", {}}, {"$$$/X/LStr/0001=b", {}}};
  // The second word of the marker is 0 instead of all ones.
  Entry badMarker[] = {{"$$$/X/LStr/0000=a", {}}, {nullptr, {kAllOnes, 0, 0}}};
  // The marker at the end is right, but a null text comes before it.
  Entry early[] = {{nullptr, {}}, {nullptr, {kAllOnes, kAllOnes, 0}}};
  Entry noEquals[] = {{"$$$/X/LStr/0000", {}}, {nullptr, {kAllOnes, kAllOnes, 0}}};
  Entry noNumber[] = {{"$$$/X/LStr/abc=x", {}}, {nullptr, {kAllOnes, kAllOnes, 0}}};
  struct Case {
    const char* name;
    Descriptor d;
  };
  const Case cases[] = {
      {"no end marker", {"Set", 2, noMarker, 1}},
      {"wrong end marker", {"Set", 2, badMarker, 1}},
      {"null text before the end", {"Set", 2, early, 1}},
      {"no equals sign", {"Set", 2, noEquals, 1}},
      {"key without number", {"Set", 2, noNumber, 1}},
      {"no entries", {"Set", 0, noMarker, 1}},
      {"no name", {nullptr, 2, noMarker, 1}},
  };
  for (const Case& c : cases) {
    // Fresh for each case, so a message can only come from the descriptor being read.
    StringTableView view;
    std::string error;
    EXPECT_FALSE(ReadStringTable(&c.d, &view, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(StringCache, ReleaseKnowsItsOwnCaches) {
  Entry entries[] = {{"$$$/X/LStr/0000=a", {}}, {nullptr, {kAllOnes, kAllOnes, 0}}};
  Descriptor d{"Set", 2, entries, 1};
  StringCaches caches;
  std::string error;
  StringCache* cache = caches.Create(&d, 4236, &error);
  ASSERT_NE(cache, nullptr) << error;
  EXPECT_EQ(StringCache::FromOpaque(cache->AsOpaque()), cache);
  EXPECT_EQ(StringCache::FromOpaque(reinterpret_cast<U_ZLStrCache_Opaque*>(&d)), nullptr);
  // The descriptor's address is not a cache. The release is refused and counted as foreign.
  EXPECT_FALSE(caches.Release(reinterpret_cast<U_ZLStrCache_Opaque*>(&d)));
  EXPECT_EQ(caches.ForeignReleases(), 1);
  EXPECT_TRUE(caches.Release(cache->AsOpaque()));
  // The cache can still be read after its release because caches keeps the object, which is also
  // how the second release is recognised and refused.
  EXPECT_TRUE(cache->Released());
  EXPECT_FALSE(caches.Release(cache->AsOpaque())) << "released twice";
}

TEST(StringCache, ShowsLineBreakMarkersAsLineBreaks) {
  // Each marker becomes one line break, also when two stand together or one ends the text.
  EXPECT_EQ(ExpandLineBreaks("a#{cr}#{cr}b#{cr}"), "a\n\nb\n");
  // Only the exact marker is replaced; a near match stays as it is.
  EXPECT_EQ(ExpandLineBreaks("#{c}r"), "#{c}r");
  EXPECT_EQ(ExpandLineBreaks(""), "");
}

}  // namespace
}  // namespace kelvane::host
