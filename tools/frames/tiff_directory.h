// The image directory of a little-endian classic TIFF file as entries: read from a file the
// library wrote, a few entries replaced, and written again in front of other strips.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace kelvane::cli {

struct TiffDirectory;

struct TiffEntry {
  std::uint16_t tag = 0;
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  std::vector<unsigned char> value;  // count values of the type, as the file stores them
  std::shared_ptr<TiffDirectory>
      sub;  // where the entry points to an Exif, GPS or interop directory
};

struct TiffDirectory {
  std::vector<TiffEntry> entries;  // ascending tags

  const TiffEntry* Find(std::uint16_t tag) const;
  // The entry's first value as an unsigned number (BYTE, SHORT or LONG), or nullopt.
  std::optional<std::uint32_t> Number(std::uint16_t tag) const;
  // Puts LONG values under `tag` (SHORT where `shortFits` and every value fits), in tag order.
  void Set(std::uint16_t tag, const std::vector<std::uint32_t>& values, bool shortFits);
};

// The file's only directory with the Exif, GPS and interoperability directories it points
// to; nullopt for anything else (big-endian or BigTIFF files, several images, sub-images,
// tiles, an unknown pointer, values outside the file).
std::optional<TiffDirectory> ParseTiffDirectory(std::span<const unsigned char> file);

// Appends the directory, then its values and sub-directories, at the end of `out`, whose
// first byte lies at file offset `base` (base + out.size() even). Returns the directory's
// file offset; `valueAt` gets where in `out` each of its own entries' values landed.
std::uint32_t AppendTiffDirectory(const TiffDirectory& directory, std::uint32_t base,
                                  std::vector<unsigned char>& out,
                                  std::map<std::uint16_t, std::size_t>& valueAt);

}  // namespace kelvane::cli
