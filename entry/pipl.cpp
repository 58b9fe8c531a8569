/*
 * Turns one constant property table into the little-endian bytes of the resource. BuildPiplBytes
 * writes a 10-byte header, then for each row a 16-byte property header, the data encoded by
 * PropertyData, and padding. The key lookup reads the same table, so its kinds match the encoding.
 */
#include "entry/pipl.h"

#include <cstring>

#include "entry/effect_identity.h"

namespace kelvane {
namespace {

constexpr PiplPropertyRow kProperties[] = {
    {PiplFourCC("kind"), PiplDataKind::FourCC, PiplFourCC("eFKT"), nullptr},
    {PiplFourCC("name"), PiplDataKind::CountedText, 0, "$$$/LM/Effect/Name/Kelvane=Kelvane"},
    {PiplFourCC("catg"), PiplDataKind::CountedText, 0,
     "$$$/LM/Effect/Category/ColorCorrection=Color Correction"},
    {PiplFourCC("8664"), PiplDataKind::ZeroText, 0, kEntryPointName},
    {PiplFourCC("ePVR"), PiplDataKind::VersionPair, (2u << 16) | 0u, nullptr},
    {PiplFourCC("eSVR"), PiplDataKind::VersionPair, (13u << 16) | 1u, nullptr},
    {PiplFourCC("eVER"), PiplDataKind::Number32, kEffectVersion, nullptr},
    {PiplFourCC("eINF"), PiplDataKind::Number16, 0, nullptr},
    {PiplFourCC("eGLO"), PiplDataKind::Number32, kGlobalOutFlags, nullptr},
    {PiplFourCC("eGL2"), PiplDataKind::Number32, kGlobalOutFlags2, nullptr},
    {PiplFourCC("eMNA"), PiplDataKind::CountedText, 0, kMatchName},
    {PiplFourCC("lmFL"), PiplDataKind::Number32, 8, nullptr},
};

// Shifts put the low byte first whatever the byte order of the building machine; bits above the
// lower 16 are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

// Pads relative to `from`, not to the start of the vector. The first property's data begins at
// byte 10 + 16 = 26, which is no multiple of 4, so padding by absolute position would add the
// wrong number of zeros.
void PadTo4(std::vector<std::uint8_t>& bytes, std::size_t from) {
  while ((bytes.size() - from) % 4 != 0) bytes.push_back(0);
}

std::vector<std::uint8_t> PropertyData(const PiplPropertyRow& row) {
  std::vector<std::uint8_t> data;
  switch (row.kind) {
    case PiplDataKind::FourCC:
    case PiplDataKind::Number32: Put32(data, row.number); break;
    case PiplDataKind::Number16: Put16(data, row.number); break;
    case PiplDataKind::VersionPair:
      // Two separate halves keep the major number first: 13.1 becomes 0D 00 01 00, where Put32
      // would give 01 00 0D 00.
      Put16(data, row.number >> 16);
      Put16(data, row.number & 0xffff);
      break;
    case PiplDataKind::CountedText: {
      std::size_t length = std::strlen(row.text);
      // One byte holds the length, so a text may have at most 255 characters. It counts neither
      // itself nor the zeros: "ZNTK Kelvane" stores 12, then 12 characters, and is padded from 13
      // to 16 bytes.
      data.push_back(std::uint8_t(length));
      data.insert(data.end(), row.text, row.text + length);
      PadTo4(data, 0);
      break;
    }
    case PiplDataKind::ZeroText:
      // The + 1 copies the terminating zero too, so "EffectMainExtra" takes 16 bytes.
      data.insert(data.end(), row.text, row.text + std::strlen(row.text) + 1);
      break;
  }
  return data;
}

}  // namespace

std::span<const PiplPropertyRow> PiplProperties() { return kProperties; }

// Writes *kind only when the key is found; otherwise the caller's value stays as it was.
bool PiplKindOfKey(std::uint32_t key, PiplDataKind* kind) {
  for (const PiplPropertyRow& row : kProperties) {
    if (row.key == key) {
      *kind = row.kind;
      return true;
    }
  }
  return false;
}

const char* PiplDataKindName(PiplDataKind kind) {
  switch (kind) {
    case PiplDataKind::FourCC: return "fourcc";
    case PiplDataKind::Number32: return "int32";
    case PiplDataKind::Number16: return "int16";
    case PiplDataKind::VersionPair: return "version";
    case PiplDataKind::CountedText: return "counted-text";
    case PiplDataKind::ZeroText: return "text";
  }
  return "unknown";
}

std::vector<std::uint8_t> BuildPiplBytes() {
  std::vector<std::uint8_t> bytes;
  Put16(bytes, kPiplFormatVersion);
  Put32(bytes, 0);
  Put32(bytes, std::uint32_t(std::size(kProperties)));
  for (const PiplPropertyRow& row : kProperties) {
    std::vector<std::uint8_t> data = PropertyData(row);
    Put32(bytes, kPiplVendor);
    Put32(bytes, row.key);
    Put32(bytes, 0);
    // The size is taken before the outer padding: a Number16 property reports 2 but occupies 4
    // bytes.
    Put32(bytes, std::uint32_t(data.size()));
    std::size_t start = bytes.size();
    bytes.insert(bytes.end(), data.begin(), data.end());
    PadTo4(bytes, start);
  }
  return bytes;
}

}  // namespace kelvane
