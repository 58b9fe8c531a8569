// The effect's one way to a localized text: the host's lookup through the cache that global
// set-up keeps in the global data block. Nothing is cached here; every use looks up anew.
#pragma once

#include <cstdint>

#include "host_interface/host_records.h"

namespace kelvane {

inline U_ZLStrCache_Opaque* StringCacheOf(const HostInput* in) {
  return static_cast<GlobalDataBlock*>(*in->globalData)->stringCache;
}

inline const char* LookupString(const HostInput* in, std::int32_t number) {
  return in->lookupString(StringCacheOf(in), number, 0, 0);
}

}  // namespace kelvane
