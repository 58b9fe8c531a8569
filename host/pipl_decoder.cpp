/*
 * Walks PIPL data, a 10-byte header followed by properties, and renders each property as text.
 * DecodePipl cuts out the data, PiplKindOfKey names the kind for the key and ValueByKind formats
 * it; an unknown key or data that does not fit its kind falls back to hexadecimal. A structural
 * error ends the walk with ok false, while the properties decoded before it stay in the result.
 */
#include "host/pipl_decoder.h"

#include <algorithm>
#include <cstdio>

#include "entry/pipl.h"
#include "host/pe_resources.h"

namespace kelvane::host {
namespace {

// Goes from the highest byte down, so bytes 34 12 give 0x1234. It checks no bounds: the caller
// must ensure `size` bytes at `at`, and at most 4 fit the result.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int size) {
  std::uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | b[at + std::size_t(i)];
  return v;
}

// A little-endian four-character code, shown in its written order.
std::string FourCCText(std::uint32_t code) {
  std::string text;
  // Takes the top byte first, so the stored bytes "REVe" read "eVER". Unprintable bytes show as
  // '?'.
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = char((code >> shift) & 0xff);
    text.push_back(c >= 0x20 && c < 0x7f ? c : '?');
  }
  return text;
}

std::string Quoted(const std::uint8_t* chars, std::size_t length) {
  // Fills the whole string with quotes, then overwrites all but the first and last.
  std::string text(length + 2, '"');
  std::copy(chars, chars + length, text.begin() + 1);
  return text;
}

std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%x", v);
  return text;
}

std::string HexBytes(const std::vector<std::uint8_t>& data) {
  std::string text;
  for (std::uint8_t byte : data) {
    // Room for a separator, two digits and the terminator.
    char two[4];
    std::snprintf(two, sizeof two, "%s%02x", text.empty() ? "" : " ", byte);
    text += two;
  }
  return text;
}

// Value of one property by the kind the table gives its key; false when the data does not
// fit that kind.
bool ValueByKind(PiplDataKind kind, const std::vector<std::uint8_t>& d, std::string* value) {
  switch (kind) {
    case PiplDataKind::FourCC:
      if (d.size() != 4) return false;
      *value = FourCCText(Le(d, 0, 4));
      value->insert(value->begin(), '\'');
      value->push_back('\'');
      return true;
    case PiplDataKind::Number32:
      if (d.size() != 4) return false;
      *value = Hex(Le(d, 0, 4));
      return true;
    case PiplDataKind::Number16:
      if (d.size() != 2) return false;
      *value = std::to_string(Le(d, 0, 2));
      return true;
    case PiplDataKind::VersionPair:
      // The low half comes first: bytes 02 00 01 00 print as 2.1.
      if (d.size() != 4) return false;
      *value = std::to_string(Le(d, 0, 2)) + "." + std::to_string(Le(d, 2, 2));
      return true;
    case PiplDataKind::CountedText:
      // The first byte is the text's length. Bytes after the text are accepted and left out: 03 41
      // 42 43 00 gives "ABC".
      if (d.empty() || std::size_t(d[0]) + 1 > d.size()) return false;
      *value = Quoted(d.data() + 1, d[0]);
      return true;
    case PiplDataKind::ZeroText:
      // The final zero is required but not shown.
      if (d.empty() || d.back() != 0) return false;
      *value = Quoted(d.data(), d.size() - 1);
      return true;
  }
  return false;
}

}  // namespace

PiplDecoding DecodePipl(const std::vector<std::uint8_t>& bytes) {
  PiplDecoding result;
  if (bytes.size() < kPiplHeaderSize) {
    result.error = "PIPL data is shorter than its 10-byte header";
    return result;
  }
  if (Le(bytes, 0, 2) != kPiplFormatVersion) {
    result.error = "PIPL format version " + std::to_string(Le(bytes, 0, 2)) + " is not 1";
    return result;
  }
  const std::uint32_t count = Le(bytes, 6, 4);
  std::size_t at = kPiplHeaderSize;
  // A count larger than the data can hold ends in the truncation error.
  for (std::uint32_t i = 0; i < count; ++i) {
    // `at` never exceeds the size, so this subtraction cannot wrap.
    if (bytes.size() - at < kPiplPropertyHeaderSize) {
      result.error = "PIPL property " + std::to_string(i + 1) + " of " + std::to_string(count) +
                     " is truncated";
      return result;
    }
    const std::uint32_t length = Le(bytes, at + 12, 4);
    const std::size_t start = at + kPiplPropertyHeaderSize;
    if (length > bytes.size() - start) {
      result.error = "PIPL property " + std::to_string(i + 1) + " runs past the end of the data";
      return result;
    }
    PiplEntry entry;
    entry.offset = std::uint32_t(at);
    entry.vendor = FourCCText(Le(bytes, at, 4));
    const std::uint32_t key = Le(bytes, at + 4, 4);
    entry.key = FourCCText(key);
    entry.data.assign(bytes.begin() + std::ptrdiff_t(start),
                      bytes.begin() + std::ptrdiff_t(start + length));
    PiplDataKind kind;
    // ValueByKind sets the value only on success, so the fallback starts from an empty one.
    if (PiplKindOfKey(key, &kind) && ValueByKind(kind, entry.data, &entry.value)) {
      entry.kind = PiplDataKindName(kind);
    } else {
      entry.kind = "bytes";
      entry.value = HexBytes(entry.data);
    }
    result.properties.push_back(std::move(entry));
    // Properties are padded to four bytes, so a length of 5 advances by 8. The minimum below
    // allows a last property without its padding and keeps `at` within the data.
    const std::size_t padded = (std::size_t(length) + 3) / 4 * 4;
    at = start + std::min(padded, bytes.size() - start);
  }
  result.ok = true;
  return result;
}

PiplDecoding DecodePiplOfFile(const std::string& path) {
  ResourceLookup resource = ReadPiplResource(path);
  if (!resource.found) {
    PiplDecoding result;
    result.error = resource.error;
    return result;
  }
  PiplDecoding result = DecodePipl(resource.data);
  // Errors from ReadPiplResource already name the path; those from DecodePipl do not.
  if (!result.ok) result.error = path + ": " + result.error;
  return result;
}

std::string FormatPiplProperties(const std::vector<PiplEntry>& properties) {
  std::string text;
  for (const PiplEntry& p : properties) text += p.key + " " + p.kind + " " + p.value + "\n";
  return text;
}

}  // namespace kelvane::host
