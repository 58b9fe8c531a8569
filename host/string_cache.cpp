/*
 * Turns the effect's string-table descriptor into caches that answer text by number.
 * StringCaches::Create has ReadStringTable copy and check the raw memory, then builds a
 * StringCache that lays the default texts out by number and puts the localized ones over them. The
 * effect holds only a pointer to the cache's tag, by which FromOpaque and Release recognise it.
 * One mutex guards the list of caches, the localized texts and the counters.
 */
#include "host/string_cache.h"

#include <cstring>

namespace kelvane::host {
namespace {

// The host's own view of the descriptor and its entries.
struct DescriptorView {
  const char* setName;
  std::uint64_t entryCount;
  const void* entries;
  std::uint64_t fourth;
};
struct EntryView {
  const char* text;
  std::uint64_t words[3];
};
// Entries are read straight from the effect's memory by this layout, so a change of size would
// misplace every entry after the first.
static_assert(sizeof(DescriptorView) == 32 && sizeof(EntryView) == 32);

// Limits how far a count read from something that is no descriptor can drive the entry loop.
constexpr std::uint64_t kMaxEntries = 100000;

// Splits at the first "=", so later ones stay in the text: "menu/file/0012=A=B" gives number 12,
// key "menu/file/0012" and text "A=B". A key without a slash must consist of digits alone.
bool ParseEntry(const char* text, int position, StringTableText* out, std::string* error) {
  const char* equals = std::strchr(text, '=');
  if (equals == nullptr) {
    *error = "entry " + std::to_string(position) + " has no '='";
    return false;
  }
  std::string key(text, equals);
  std::size_t slash = key.find_last_of('/');
  std::string digits = slash == std::string::npos ? key : key.substr(slash + 1);
  // Also turns away signs and blanks, which stoi would accept.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
    *error = "entry " + std::to_string(position) + " key '" + key + "' ends in no number";
    return false;
  }
  *out = {position, std::stoi(digits), key, std::string(equals + 1)};
  return true;
}

}  // namespace

// On failure the table may be partly filled, so it is of use only when this returns true.
bool ReadStringTable(const void* descriptor, StringTableView* table, std::string* error) {
  if (descriptor == nullptr) {
    *error = "no descriptor";
    return false;
  }
  DescriptorView d;
  std::memcpy(&d, descriptor, sizeof d);
  if (d.setName == nullptr || d.entries == nullptr || d.entryCount == 0 ||
      d.entryCount > kMaxEntries) {
    *error = "descriptor fields out of range";
    return false;
  }
  table->setName = d.setName;
  table->entryCount = d.entryCount;
  table->fourthField = d.fourth;
  table->texts.clear();
  const auto* entries = static_cast<const EntryView*>(d.entries);
  // Stops short of the last slot, which belongs to the end marker: a count of 3 means two texts.
  for (std::uint64_t i = 0; i + 1 < d.entryCount; ++i) {
    if (entries[i].text == nullptr) {
      *error = "entry " + std::to_string(i) + " has no text before the end marker";
      return false;
    }
    StringTableText text;
    if (!ParseEntry(entries[i].text, static_cast<int>(i), &text, error)) return false;
    table->texts.push_back(std::move(text));
  }
  const EntryView& last = entries[d.entryCount - 1];
  table->endMarkerValid = last.text == nullptr && last.words[0] == ~std::uint64_t{0} &&
                          last.words[1] == ~std::uint64_t{0} && last.words[2] == 0;
  if (!table->endMarkerValid) {
    *error = "the last entry is not an end marker";
    return false;
  }
  return true;
}

StringCache::StringCache(StringTableView table, const std::map<int, std::string>& localized)
    : table_(std::move(table)) {
  for (const StringTableText& text : table_.texts) {
    // Grows to the highest number, leaving gaps empty: numbers 2 and 5 make six slots. When a
    // number occurs twice, the later entry wins.
    if (text.number >= static_cast<int>(texts_.size())) texts_.resize(text.number + 1);
    texts_[text.number] = text.defaultText;
  }
  // A localized number beyond the table's highest is dropped, while one that falls in a gap does
  // gain a text.
  for (const auto& [number, text] : localized) {
    if (number >= 0 && number < static_cast<int>(texts_.size())) texts_[number] = text;
  }
}

// texts_ does not change after construction, so the pointer stays good as long as the cache
// exists, even once it is marked released.
const char* StringCache::Lookup(std::int32_t number) const {
  if (number < 0 || number >= static_cast<std::int32_t>(texts_.size())) return "";
  return texts_[number].c_str();
}

// Reads a whole tag before judging it, so the pointer must lead to that many readable bytes. A
// descriptor is long enough.
StringCache* StringCache::FromOpaque(U_ZLStrCache_Opaque* opaque) {
  if (opaque == nullptr) return nullptr;
  Tag tag;
  std::memcpy(&tag, opaque, sizeof tag);
  return tag.magic == kMagic ? tag.cache : nullptr;
}

void StringCaches::SetLocalizedText(int number, std::string text) {
  std::lock_guard lock(mutex_);
  localized_[number] = std::move(text);
}

StringCache* StringCaches::Create(const void* descriptor, std::int32_t stringSet,
                                  std::string* error) {
  StringTableView table;
  // Parsing touches only local data and so needs no lock. A table that cannot be read leaves the
  // last string set unchanged.
  if (!ReadStringTable(descriptor, &table, error)) return nullptr;
  std::lock_guard lock(mutex_);
  lastStringSet_ = stringSet;
  caches_.push_back(std::make_unique<StringCache>(std::move(table), localized_));
  return caches_.back().get();
}

// Compares addresses without reading through the pointer. The cache is only marked, not freed, and
// releasing it a second time counts as a foreign release.
bool StringCaches::Release(U_ZLStrCache_Opaque* opaque) {
  std::lock_guard lock(mutex_);
  for (const auto& cache : caches_) {
    if (cache->AsOpaque() == opaque && !cache->Released()) {
      cache->MarkReleased();
      return true;
    }
  }
  ++foreignReleases_;
  return false;
}

const StringCache* StringCaches::Latest() const {
  std::lock_guard lock(mutex_);
  return caches_.empty() ? nullptr : caches_.back().get();
}

std::int32_t StringCaches::LastStringSet() const {
  std::lock_guard lock(mutex_);
  return lastStringSet_;
}

int StringCaches::ForeignReleases() const {
  std::lock_guard lock(mutex_);
  return foreignReleases_;
}

// "a#{cr}b" becomes a and b on two lines. The search resumes after the marker's five characters.
std::string ExpandLineBreaks(std::string text) {
  constexpr std::string_view kMarker = "#{cr}";
  std::string shown;
  std::size_t from = 0;
  for (std::size_t at = text.find(kMarker); at != std::string::npos;
       at = text.find(kMarker, from)) {
    shown.append(text, from, at - from);
    shown.push_back('\n');
    from = at + kMarker.size();
  }
  shown.append(text, from, std::string::npos);
  return shown;
}

}  // namespace kelvane::host
