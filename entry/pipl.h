// The property list the host reads from the library's "PIPL" resource before loading it.
// Built from one table whose numbers come from effect_identity.h, so the resource and
// global set-up cannot disagree. Plain C++ with no effect dependencies: the Windows build
// also compiles it into a small native generator that writes the resource file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kelvane {

// Four characters stored as a little-endian number: the bytes appear reversed in memory.
constexpr std::uint32_t PiplFourCC(const char (&text)[5]) {
  return (std::uint32_t(std::uint8_t(text[0])) << 24) |
         (std::uint32_t(std::uint8_t(text[1])) << 16) |
         (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

constexpr char kPiplResourceType[] = "PIPL";
constexpr std::uint16_t kPiplResourceId = 16000;
constexpr std::uint16_t kPiplResourceLanguage = 1033;
constexpr std::uint32_t kPiplVendor = PiplFourCC("9ZQK");
constexpr std::uint16_t kPiplFormatVersion = 1;
constexpr std::size_t kPiplHeaderSize = 10;
constexpr std::size_t kPiplPropertyHeaderSize = 16;

enum class PiplDataKind : std::uint8_t {
  FourCC,       // 4 bytes, stored like the vendor code
  Number32,     // 4 bytes
  Number16,     // length 2, then two padding bytes the length does not count
  VersionPair,  // two 16-bit numbers, major first
  CountedText,  // length byte, characters, zeros to a multiple of 4 (counted by the length)
  ZeroText,     // characters and one zero byte
};

struct PiplPropertyRow {
  std::uint32_t key;
  PiplDataKind kind;
  std::uint32_t number;  // FourCC, Number32, Number16; VersionPair: major << 16 | minor
  const char* text;      // CountedText, ZeroText
};

// The twelve properties, in resource order.
std::span<const PiplPropertyRow> PiplProperties();
// Kind of a key from the table; false for a key the table does not hold.
bool PiplKindOfKey(std::uint32_t key, PiplDataKind* kind);
const char* PiplDataKindName(PiplDataKind kind);

// The resource data: header and properties, little-endian.
std::vector<std::uint8_t> BuildPiplBytes();

}  // namespace kelvane
