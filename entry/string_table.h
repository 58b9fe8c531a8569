// The 59 localizable strings as the host's string cache reads them: a descriptor reached
// through the exported `Kelvane_G_zref`, pointing at a table of 32-byte entries.
#pragma once

#include <cstdint>

#include "host_interface/host_records.h"
#include "params/string_numbers.h"
#include "platform/export.h"

namespace kelvane {

constexpr std::int32_t kStringEntryCount = kStringCount + 1;  // with the end marker

// One string: "$$$/LM/Kelvane/LStr/NNNN=default text"; the three words are the cache's.
struct StringTableEntry {
  const char* text;
  std::uint64_t cacheWords[3];
};
static_assert(sizeof(StringTableEntry) == 32);

struct StringTableDescriptor {
  const char* setName;
  std::uint64_t entryCount;
  StringTableEntry* entries;
  std::uint64_t one;
};
static_assert(sizeof(StringTableDescriptor) == 32);

}  // namespace kelvane

// Initialised to the descriptor's address; global set-up starts the cache reference from it.
// The host finds it by this name (decorated on Windows, see exports.def.in): fixed.
extern "C" KELVANE_EXPORT kelvane::U_ZLStrCache_Opaque* Kelvane_G_zref;
