// Four-character pixel-format codes: the first character in the least significant byte.
#pragma once

#include <cstdint>

namespace kelvane {

// The host's pixel-format code, here for the libraries below the host's records; the records
// (host_interface/host_records.h) declare the same alias, and a source that sees both fails to
// compile should the two ever differ.
using PixelFormatCode = std::uint32_t;

constexpr std::uint32_t FourCC(const char (&text)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

namespace format {
constexpr std::uint32_t kArgb8 = FourCC("argb");   // host 8-bit, memory order A R G B
constexpr std::uint32_t kArgb16 = FourCC("Argb");  // 16-bit, 0..65535
constexpr std::uint32_t kArgb32 = FourCC("ARgb");  // 32-bit float
constexpr std::uint32_t kBgra8 = FourCC("bgra");   // memory order B G R A
constexpr std::uint32_t kBgra16 = FourCC("Bgra");
constexpr std::uint32_t kBgra32 = FourCC("BGra");
constexpr std::uint32_t kVuya8 = FourCC("vuya");    // 8-bit V U Y A, accepted by the renderer
constexpr std::uint32_t kVuya32 = FourCC("VUya");   // float working layout V U Y A
constexpr std::uint32_t kWorld16 = FourCC("lm16");  // host 16-bit world, 0..32768
constexpr std::uint32_t kWorld32 = FourCC("lm32");  // host float world
}  // namespace format

static_assert(format::kBgra8 == 0x61726762);
static_assert(format::kVuya8 == 0x61797576);
static_assert(format::kVuya32 == 0x61795556);
static_assert(format::kArgb8 == 0x62677261);
static_assert(format::kArgb16 == 0x62677241);
static_assert(format::kArgb32 == 0x62675241);

}  // namespace kelvane
