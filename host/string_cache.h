// The host's localized-string caches: made from the effect's string-table descriptor, they
// answer lookups by string number with the text after "=" (or a localized replacement).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host_interface/host_records.h"

namespace kelvane::host {

// One entry of the effect's table as the cache read it.
struct StringTableText {
  int position;             // in the entry table
  int number;               // the four digits of the key
  std::string key;          // up to and without "="
  std::string defaultText;  // after "="
};

// What the cache read from the descriptor, kept for tests.
struct StringTableView {
  std::string setName;
  std::uint64_t entryCount = 0;
  std::uint64_t fourthField = 0;
  std::vector<StringTableText> texts;  // every entry before the end marker
  bool endMarkerValid = false;         // null text, then -1, -1, 0
};

class StringCache {
 public:
  StringCache(StringTableView table, const std::map<int, std::string>& localized);
  StringCache(const StringCache&) = delete;
  StringCache& operator=(const StringCache&) = delete;

  // The text of `number`; an empty text for a number the table lacks.
  const char* Lookup(std::int32_t number) const;
  const StringTableView& Table() const { return table_; }
  bool Released() const { return released_; }
  void MarkReleased() { released_ = true; }

  // The reference the effect holds points at a tag, so a foreign pointer is told apart.
  U_ZLStrCache_Opaque* AsOpaque() { return reinterpret_cast<U_ZLStrCache_Opaque*>(&tag_); }
  // Null when `opaque` is not a cache of ours (for instance the effect's descriptor).
  static StringCache* FromOpaque(U_ZLStrCache_Opaque* opaque);

 private:
  struct Tag {
    std::uint64_t magic;
    StringCache* cache;
  };
  static constexpr std::uint64_t kMagic = 0x4b564e4348434143;
  Tag tag_{kMagic, this};
  StringTableView table_;
  std::vector<std::string> texts_;  // by string number
  std::atomic<bool> released_{false};
};

// Reads a descriptor laid out as four 8-byte fields (set name, entry count, entry table, 1)
// over 32-byte entries. Returns false with a reason when it cannot be read.
bool ReadStringTable(const void* descriptor, StringTableView* table, std::string* error);

// Every cache the simulator has made, owned until the simulator goes.
class StringCaches {
 public:
  // A localized text replacing the default of `number` in caches made from now on.
  void SetLocalizedText(int number, std::string text);

  StringCache* Create(const void* descriptor, std::int32_t stringSet, std::string* error);
  // Marks `cache` released; false when it is not a live cache of ours.
  bool Release(U_ZLStrCache_Opaque* cache);

  // The most recently created cache, or null.
  const StringCache* Latest() const;
  std::int32_t LastStringSet() const;
  int ForeignReleases() const;

 private:
  mutable std::mutex mutex_;
  std::map<int, std::string> localized_;
  std::vector<std::unique_ptr<StringCache>> caches_;
  std::int32_t lastStringSet_ = 0;
  int foreignReleases_ = 0;
};

// "#{cr}" as the host shows it: a line break.
std::string ExpandLineBreaks(std::string text);

}  // namespace kelvane::host
