// Numbers that both global set-up and the property-list resource carry: they must agree.
#pragma once

#include <cstdint>

#include "version/kelvane_version.h"

namespace kelvane {

// The project's version packed into the host's version word: major in bits 19 and up, minor
// in 15 to 18, bug-fix in 11 to 14, stage in 9 and 10, build in 0 to 8.
constexpr std::uint32_t kVersionStage = 0;  // a release
static_assert(kVersionMajor < (1u << 13) && kVersionMinor < 16 && kVersionBugFix < 16 &&
                  kVersionBuild < 512,
              "the project's VERSION does not fit the host's version word");
constexpr std::uint32_t kEffectVersion = (kVersionMajor << 19) | (kVersionMinor << 15) |
                                         (kVersionBugFix << 11) | (kVersionStage << 9) |
                                         kVersionBuild;

constexpr std::uint32_t kGlobalOutFlags = 0x40 | 0x400 | 0x1000 | 0x200000 | 0x2000000;
constexpr std::uint32_t kGlobalOutFlags2 = 0x40 | 0x400 | 0x1000;
static_assert(kGlobalOutFlags == 0x2201440);
static_assert(kGlobalOutFlags2 == 0x1440);

constexpr const char kEntryPointName[] = "EffectMainExtra";
constexpr const char kMatchName[] = "ZNTK Kelvane";
constexpr std::int32_t kStringSetNumber = 4236;

}  // namespace kelvane
