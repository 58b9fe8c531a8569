// The effect's one entry point. Stand-in until dispatch lands.
#include "entry/host_records.h"
#include "platform/export.h"

extern "C" KELVANE_EXPORT kelvane::HostErrorCode EffectMainExtra(
    std::int32_t, kelvane::HostInput*, kelvane::HostOutput*, kelvane::ParamEntry**,
    kelvane::EffectWorld*, void*) {
  return 0;
}
extern "C" KELVANE_EXPORT kelvane::U_ZLStrCache_Opaque* Kelvane_G_zref = nullptr;
