/*
 * Turns the bytes of a TIFF file into a tree of entries and turns such a tree back into bytes.
 * ParseTiffDirectory checks the header and hands over to ParseAt, which copies each value out of
 * the file and calls itself for pointer tags, giving up on the whole file at the first thing it
 * cannot describe. Set replaces or inserts entries, relying on the ascending tag order that
 * parsing enforces. AppendTiffDirectory then lays out table, values and sub-directories anew, so
 * offsets are computed again and not carried over from the source.
 */
#include "tools/tiff_directory.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kelvane::cli {
namespace {

static_assert(std::endian::native == std::endian::little,
              "directory values are copied and written as little-endian bytes");

constexpr std::uint16_t kTypeIfd = 13;
// Entries that point to a directory of tags: Exif, GPS, and interoperability within Exif.
constexpr std::uint16_t kPointerTags[] = {34665, 34853, 40965};
// Entries whose values are offsets the copy could not move, or that make a file this parser
// does not describe: SubIFDs, tiles, old-style JPEG.
constexpr std::uint16_t kRefusedTags[] = {322, 323, 324, 325, 330, 513, 514};
// Bounds the recursion: depths 0 to 3 are parsed, so a pointer leading back to its own directory
// ends in nullopt and not in an endless descent.
constexpr int kMaxDepth = 3;

// Zero marks an unknown type, whose values cannot be measured; ParseAt refuses the file then.
std::size_t TypeSize(std::uint16_t type) {
  switch (type) {
    case 1:  // BYTE
    case 2:  // ASCII
    case 6:  // SBYTE
    case 7:  // UNDEFINED
      return 1;
    case 3:  // SHORT
    case 8:  // SSHORT
      return 2;
    case 4:   // LONG
    case 9:   // SLONG
    case 11:  // FLOAT
    case 13:  // IFD
      return 4;
    case 5:   // RATIONAL
    case 10:  // SRATIONAL
    case 12:  // DOUBLE
      return 8;
    default: return 0;
  }
}

// Get16 and Get32 do no bounds check; callers must have made sure that the bytes exist.
std::uint16_t Get16(std::span<const unsigned char> file, std::size_t at) {
  return static_cast<std::uint16_t>(file[at] | (file[at + 1] << 8));
}

std::uint32_t Get32(std::span<const unsigned char> file, std::size_t at) {
  return static_cast<std::uint32_t>(Get16(file, at)) |
         (static_cast<std::uint32_t>(Get16(file, at + 2)) << 16);
}

void Put16(std::vector<unsigned char>& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<unsigned char>(v);
  out[at + 1] = static_cast<unsigned char>(v >> 8);
}

void Put32(std::vector<unsigned char>& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, static_cast<std::uint16_t>(v));
  Put16(out, at + 2, static_cast<std::uint16_t>(v >> 16));
}

bool IsPointer(std::uint16_t tag) {
  return std::find(std::begin(kPointerTags), std::end(kPointerTags), tag) != std::end(kPointerTags);
}

std::optional<TiffDirectory> ParseAt(std::span<const unsigned char> file, std::uint32_t offset,
                                     int depth) {
  // The sum is made in std::size_t so that, where that is 64 bits wide, an offset near 2^32 does
  // not wrap and pass the test.
  if (depth > kMaxDepth || offset % 2 != 0 || offset + std::size_t{2} > file.size())
    return std::nullopt;
  const std::uint16_t count = Get16(file, offset);
  // Two bytes of count, then 12 per entry: three entries at offset 8 end at 8 + 2 + 36 = 46, where
  // the 4-byte link to the next directory lies.
  const std::size_t end = offset + std::size_t{2} + std::size_t{12} * count;
  if (end + 4 > file.size() || Get32(file, end) != 0) return std::nullopt;  // one image only
  TiffDirectory directory;
  for (std::size_t at = offset + std::size_t{2}; at < end; at += 12) {
    TiffEntry entry;
    entry.tag = Get16(file, at);
    entry.type = Get16(file, at + 2);
    entry.count = Get32(file, at + 4);
    const std::size_t size = TypeSize(entry.type) * std::size_t{entry.count};
    if (TypeSize(entry.type) == 0 || std::find(std::begin(kRefusedTags), std::end(kRefusedTags),
                                               entry.tag) != std::end(kRefusedTags))
      return std::nullopt;
    // Refuses duplicates as well as descending tags, since Set finds its place by binary search.
    if (!directory.entries.empty() && entry.tag <= directory.entries.back().tag)
      return std::nullopt;
    // Values of up to four bytes sit in the entry itself, longer ones at the offset it holds: two
    // SHORTs are read at at + 8, three SHORTs (6 bytes) elsewhere in the file.
    const std::size_t from = size <= 4 ? at + 8 : Get32(file, at + 8);
    if (from + size > file.size()) return std::nullopt;
    entry.value.assign(file.begin() + static_cast<std::ptrdiff_t>(from),
                       file.begin() + static_cast<std::ptrdiff_t>(from + size));
    if (IsPointer(entry.tag)) {
      // A pointer must be exactly one 4-byte offset, which the recursive call below reads from the
      // entry.
      if (entry.count != 1 || (entry.type != 4 && entry.type != kTypeIfd)) return std::nullopt;
      auto sub = ParseAt(file, Get32(file, at + 8), depth + 1);
      if (!sub) return std::nullopt;
      entry.sub = std::make_shared<TiffDirectory>(std::move(*sub));
    } else if (entry.type == kTypeIfd) {
      // An IFD value under a tag that is not in kPointerTags is an offset that would be copied as
      // a plain number and point to the wrong place in the new file.
      return std::nullopt;
    }
    directory.entries.push_back(std::move(entry));
  }
  return directory;
}

// Makes the length even, which gives an even file offset as long as base is even.
void Align(std::vector<unsigned char>& out) {
  if (out.size() % 2 != 0) out.push_back(0);
}

}  // namespace

// The pointer leads into entries, so a later Set may leave it dangling.
const TiffEntry* TiffDirectory::Find(std::uint16_t tag) const {
  for (const TiffEntry& entry : entries)
    if (entry.tag == tag) return &entry;
  return nullptr;
}

std::optional<std::uint32_t> TiffDirectory::Number(std::uint16_t tag) const {
  const TiffEntry* entry = Find(tag);
  // An entry with no values has no bytes for the reads below.
  if (entry == nullptr || entry->count == 0) return std::nullopt;
  switch (entry->type) {
    case 1: return entry->value[0];
    case 3: return Get16(entry->value, 0);
    case 4: return Get32(entry->value, 0);
    default: return std::nullopt;
  }
}

void TiffDirectory::Set(std::uint16_t tag, const std::vector<std::uint32_t>& values,
                        bool shortFits) {
  TiffEntry entry;
  entry.tag = tag;
  // One type serves the whole entry, so a single large value decides: {8, 70000} is stored as two
  // LONGs even when shortFits is true.
  const bool shorts = shortFits && std::all_of(values.begin(), values.end(),
                                               [](std::uint32_t v) { return v <= 0xffff; });
  entry.type = shorts ? 3 : 4;
  entry.count = static_cast<std::uint32_t>(values.size());
  entry.value.resize(values.size() * (shorts ? 2 : 4));
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (shorts)
      Put16(entry.value, 2 * i, static_cast<std::uint16_t>(values[i]));
    else
      Put32(entry.value, 4 * i, values[i]);
  }
  // Finds the first entry whose tag is not smaller: the one to replace if the tags are equal,
  // otherwise the position that keeps the order.
  auto at = std::lower_bound(entries.begin(), entries.end(), tag,
                             [](const TiffEntry& e, std::uint16_t t) { return e.tag < t; });
  if (at != entries.end() && at->tag == tag)
    *at = std::move(entry);
  else
    entries.insert(at, std::move(entry));
}

std::optional<TiffDirectory> ParseTiffDirectory(std::span<const unsigned char> file) {
  if (file.size() < 8 || file[0] != 'I' || file[1] != 'I' || Get16(file, 2) != 42)
    return std::nullopt;
  return ParseAt(file, Get32(file, 4), 0);
}

std::uint32_t AppendTiffDirectory(const TiffDirectory& directory, std::uint32_t base,
                                  std::vector<unsigned char>& out,
                                  std::map<std::uint16_t, std::size_t>& valueAt) {
  const auto offset = [&](std::size_t at) { return static_cast<std::uint32_t>(base + at); };
  Align(out);
  const std::size_t start = out.size();
  const std::size_t count = directory.entries.size();
  // Reserves the whole table before any value is appended, so values land behind it. With three
  // entries the table takes 2 + 36 + 4 = 42 bytes. The zero fill also supplies the final link,
  // meaning no further directory, and the unused bytes of short values.
  out.resize(start + 2 + 12 * count + 4, 0);
  Put16(out, start, static_cast<std::uint16_t>(count));
  for (std::size_t i = 0; i < count; ++i) {
    const TiffEntry& entry = directory.entries[i];
    // An index and not a pointer, because out grows inside the loop and may move its storage.
    const std::size_t at = start + 2 + 12 * i;
    Put16(out, at, entry.tag);
    Put16(out, at + 2, entry.type);
    Put32(out, at + 4, entry.count);
    // Holds for values stored in the entry; longer ones overwrite it below with their place behind
    // the table.
    valueAt[entry.tag] = at + 8;
    if (entry.sub) {
      // Sub-directories have their own tags, and this separate map keeps them out of the caller's.
      std::map<std::uint16_t, std::size_t> unused;
      Put32(out, at + 8, AppendTiffDirectory(*entry.sub, base, out, unused));
    } else if (entry.value.size() <= 4) {
      std::memcpy(out.data() + at + 8, entry.value.data(), entry.value.size());
    } else {
      Align(out);
      // With base 1000 and out empty at the start, the first long value after a 42-byte table gets
      // file offset 1042.
      Put32(out, at + 8, offset(out.size()));
      valueAt[entry.tag] = out.size();
      out.insert(out.end(), entry.value.begin(), entry.value.end());
    }
  }
  Align(out);
  return offset(start);
}

}  // namespace kelvane::cli
