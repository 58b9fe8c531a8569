// Numbers that both global set-up and the property-list resource carry: they must agree.
#pragma once

#include <cstdint>

namespace kelvane {

// major 1 (bits 19+), minor 0, bug-fix 0, stage 0, build 2.
constexpr std::uint32_t kEffectVersion = (1u << 19) | (0u << 15) | (0u << 11) | (0u << 9) | 2u;
static_assert(kEffectVersion == 0x80002);

constexpr std::uint32_t kGlobalOutFlags = 0x40 | 0x400 | 0x1000 | 0x200000 | 0x2000000;
constexpr std::uint32_t kGlobalOutFlags2 = 0x40 | 0x400 | 0x1000;
static_assert(kGlobalOutFlags == 0x2201440);
static_assert(kGlobalOutFlags2 == 0x1440);

constexpr const char kEntryPointName[] = "EffectMainExtra";
constexpr const char kMatchName[] = "ZNTK Kelvane";
constexpr std::int32_t kStringSetNumber = 4236;

}  // namespace kelvane
