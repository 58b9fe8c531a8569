#include <cstring>

#include "entry/effect_identity.h"
#include "entry/lifecycle.h"
#include "entry/string_table.h"

namespace kelvane {
namespace {

// A reference still holding the descriptor's address names no cache: the creation failed
// before making one, and handing our descriptor to the release would free what the host
// never allocated.
HostErrorCode FailSetup(HostInput* in, HostOutput* out, U_ZLStrCache_Opaque** cache,
                        HostErrorCode result) {
  if (*cache != nullptr && *cache != Kelvane_G_zref) in->releaseStringCache(cache);
  out->outFlags |= kOutFlagShowMessage;
  in->utilities->stringCopy(out->returnMessage, kSetupFailureMessage);
  return result;
}

}  // namespace

HostErrorCode HandleGlobalSetup(HostInput* in, HostOutput* out) {
  U_ZLStrCache_Opaque* cache = Kelvane_G_zref;
  HostErrorCode result = in->createStringCache(&cache, kStringSetNumber);
  if (result != kNoError) return FailSetup(in, out, &cache, result);

  HostHandle handle = in->utilities->newHandle(sizeof(GlobalDataBlock));
  if (handle == nullptr) return FailSetup(in, out, &cache, kOutOfMemory);

  auto* block = static_cast<GlobalDataBlock*>(*handle);
  std::memset(block, 0, sizeof *block);
  block->stringCache = cache;

  out->globalData = handle;
  in->globalData = handle;
  out->outFlags |= kGlobalOutFlags;
  out->outFlags2 |= kGlobalOutFlags2;
  out->version = kEffectVersion;
  return kNoError;
}

}  // namespace kelvane
