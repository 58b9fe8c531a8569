// The callbacks of the host records, as the simulator answers them. Each counts its call
// and can be made to fail through CallbackFaults.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/callback_names.h"
#include "host/host_errors.h"
#include "host/host_simulator.h"

namespace kelvane::host {
namespace {

// Works because InstallCoreCallbacks stores the context's own address as effectRef.
CallContext& CallOf(void* effectRef) { return *static_cast<CallContext*>(effectRef); }

HostErrorCode CheckoutParam(void* effectRef, std::int32_t index, std::int32_t time,
                            std::int32_t timeStep, std::uint32_t timeScale, ParamEntry* out) {
  CallContext& call = CallOf(effectRef);
  // Logged before the fault check, so the log also holds checkouts that fail.
  call.checkoutLog.push_back(index);
  if (auto fault = call.host->Faults().OnCall(callback::kCheckoutParam)) return *fault;
  // Index 0 is the input layer, which comes from the call and not from the parameter store.
  // Without a layer the record stays all zero.
  if (index == 0) {
    std::memset(out, 0, sizeof *out);
    if (call.inputLayer != nullptr) out->u.layer = *call.inputLayer;
  } else if (!call.host->Params().Evaluate(index, time, timeStep, timeScale, out)) {
    return kHostErrorBadParamIndex;
  }
  // Reached only on success. Check-in looks for this same address, so the effect must hand back
  // the record it checked out into.
  call.openCheckouts.push_back(out);
  return kNoError;
}

HostErrorCode CheckinParam(void* effectRef, ParamEntry* entry) {
  CallContext& call = CallOf(effectRef);
  // The fault is held back until the bookkeeping is done: a check-in made to fail still closes its
  // checkout. For a stray check-in, the fault's code takes precedence over the simulator's own.
  auto fault = call.host->Faults().OnCall(callback::kCheckinParam);
  auto open = std::find(call.openCheckouts.begin(), call.openCheckouts.end(), entry);
  if (open == call.openCheckouts.end()) {
    ++call.strayCheckins;
    return fault ? *fault : kHostErrorNotCheckedOut;
  }
  // Removes one match only, so a record checked out twice needs two check-ins.
  call.openCheckouts.erase(open);
  ++call.checkins;
  return fault ? *fault : kNoError;
}

HostErrorCode AddParam(void* effectRef, std::int32_t position, ParamEntry* entry) {
  CallContext& call = CallOf(effectRef);
  if (auto fault = call.host->Faults().OnCall(callback::kAddParam)) return *fault;
  // The only position accepted is -1, which means append.
  if (position != -1) return kHostErrorBadPosition;
  return call.host->Register(position, *entry);
}

HostErrorCode Progress(void* effectRef, std::int32_t count, std::int32_t total) {
  CallContext& call = CallOf(effectRef);
  call.progressLog.emplace_back(count, total);
  if (auto fault = call.host->Faults().OnCall(callback::kProgress)) return *fault;
  return kNoError;
}

HostErrorCode CreateStringCache(U_ZLStrCache_Opaque** cacheRef, std::int32_t stringSet) {
  // This callback receives no effectRef, so it finds its context through the thread's current
  // call.
  CallContext* call = CurrentCall();
  if (call == nullptr) return kHostErrorNoCall;
  if (auto fault = call->host->Faults().OnCall(callback::kCreateStringCache)) return *fault;
  std::string error;
  // The effect's pointer goes in as the string-table descriptor and, on success, is overwritten
  // with the cache. Later lookups and the release pass that cache pointer.
  StringCache* cache = call->host->Strings().Create(*cacheRef, stringSet, &error);
  if (cache == nullptr) return kHostErrorBadStringTable;
  *cacheRef = cache->AsOpaque();
  return kNoError;
}

const char* LookupString(U_ZLStrCache_Opaque* opaque, std::int32_t number, std::int32_t,
                         std::int32_t) {
  // A lookup outside a command still works; it just cannot be made to fail. A fault gives null,
  // while a pointer not recognised as a cache gives an empty string.
  if (CallContext* call = CurrentCall()) {
    if (call->host->Faults().OnCall(callback::kLookupString)) return nullptr;
  }
  StringCache* cache = StringCache::FromOpaque(opaque);
  return cache != nullptr ? cache->Lookup(number) : "";
}

void ReleaseStringCache(U_ZLStrCache_Opaque** cacheRef) {
  CallContext* call = CurrentCall();
  if (call == nullptr) return;
  // There is no result to carry an error, so a fault shows only in the cache not being released.
  if (call->host->Faults().OnCall(callback::kReleaseStringCache)) return;
  call->host->Strings().Release(*cacheRef);
}

HostHandle NewHandle(std::uint64_t size) {
  CallContext* call = CurrentCall();
  if (call == nullptr) return nullptr;
  if (call->host->Faults().OnCall(callback::kNewHandle)) return nullptr;
  return call->host->Handles().New(size);
}

// The destination is the return message whenever the effect prints; its size bounds the text.
int FormattedPrint(char* dst, const char* format, ...) {
  if (CallContext* call = CurrentCall()) {
    if (auto fault = call->host->Faults().OnCall(callback::kFormattedPrint)) return *fault;
  }
  va_list args;
  va_start(args, format);
  // The result is the length the full text needs, so it can exceed what was stored when the text
  // is cut. With a fault, the code is returned in place of a length and the destination is
  // untouched.
  int written = std::vsnprintf(dst, kReturnMessageSize, format, args);
  va_end(args);
  return written;
}

char* StringCopy(char* dst, const char* src) {
  if (CallContext* call = CurrentCall()) {
    if (call->host->Faults().OnCall(callback::kStringCopy)) return nullptr;
  }
  return std::strcpy(dst, src);
}

}  // namespace

// NewCall runs this before the added call set-ups, so those can replace any callback installed
// here. The records keep pointers into the context, which therefore must not move or be copied
// while in use.
void InstallCoreCallbacks(CallContext& call) {
  call.in.checkoutParam = CheckoutParam;
  call.in.checkinParam = CheckinParam;
  call.in.addParam = AddParam;
  call.in.progress = Progress;
  call.in.createStringCache = CreateStringCache;
  call.in.lookupString = LookupString;
  call.in.releaseStringCache = ReleaseStringCache;
  call.in.utilities = &call.utilities;
  call.in.effectRef = &call;
  call.utilities.newHandle = NewHandle;
  call.utilities.formattedPrint = FormattedPrint;
  call.utilities.stringCopy = StringCopy;
}

}  // namespace kelvane::host
