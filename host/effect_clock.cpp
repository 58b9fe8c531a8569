#include "host/effect_clock.h"

#include <atomic>
#include <ctime>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>

#include <cstring>
#include <mutex>
#include <string>
#else
#include <time.h>
#endif

namespace kelvane::host {
namespace {

constexpr std::int64_t kNotPinned = INT64_MIN;
std::atomic<std::int64_t> gPinned{kNotPinned};
thread_local std::int64_t tPinned = kNotPinned;

std::optional<std::int64_t> ProcessPin() {
  const std::int64_t pinned = gPinned.load();
  if (pinned == kNotPinned) return std::nullopt;
  return pinned;
}

}  // namespace

std::optional<std::int64_t> PinnedEffectClock() {
  if (tPinned != kNotPinned) return tPinned;
  return ProcessPin();
}

void UnpinEffectClock() { gPinned.store(kNotPinned); }

ThreadEffectClock::ThreadEffectClock(std::int64_t seconds) : previous_(tPinned) {
  tPinned = seconds;
}

ThreadEffectClock::~ThreadEffectClock() { tPinned = previous_; }

ScopedEffectClock::ScopedEffectClock(const EffectLibrary& library, std::int64_t seconds)
    : previous_(ProcessPin()) {
  PinEffectClock(library, seconds);
}

ScopedEffectClock::~ScopedEffectClock() {
  if (previous_) {
    gPinned.store(*previous_);
  } else {
    UnpinEffectClock();
  }
}

#if defined(_WIN32)
namespace {

// Called straight through the import slot, so the signature and calling convention must match
// _time64.
__time64_t __cdecl PinnedTime64(__time64_t* out) {
  const auto pinned = PinnedEffectClock();
  const __time64_t now = pinned ? static_cast<__time64_t>(*pinned) : _time64(nullptr);
  if (out != nullptr) *out = now;
  return now;
}

// The slot's page may be read-only, so it is made writable for the store and then given back its
// old protection.
void Patch(void** slot, void* replacement) {
  DWORD old = 0;
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) return;
  *slot = replacement;
  VirtualProtect(slot, sizeof *slot, old, &old);
}

// Redirects the module's imports of the C run-time's time functions; returns how many.
int RedirectTimeImports(HMODULE module) {
  auto* base = reinterpret_cast<std::uint8_t*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (dir.VirtualAddress == 0) return 0;
  int patched = 0;
  for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
       imp->Name != 0; ++imp) {
    const char* dll = reinterpret_cast<const char*>(base + imp->Name);
    // Names are compared by prefix and without case, so msvcr120.dll and ucrtbase.dll both pass.
    if (_strnicmp(dll, "msvcr", 5) != 0 && _strnicmp(dll, "ucrt", 4) != 0 &&
        _strnicmp(dll, "api-ms-win-crt-time", 19) != 0) {
      continue;
    }
    // Two parallel tables: one gives the function names, the other holds the addresses that calls
    // go through. They must advance together so that a name's match patches its own slot.
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(
        base + (imp->OriginalFirstThunk != 0 ? imp->OriginalFirstThunk : imp->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      // An import by ordinal has no name to compare.
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      const char* name = reinterpret_cast<const char*>(byName->Name);
      void* replacement = nullptr;
      if (std::strcmp(name, "_time64") == 0 || std::strcmp(name, "time") == 0) {
        replacement = reinterpret_cast<void*>(&PinnedTime64);
      }
      if (replacement != nullptr) {
        Patch(reinterpret_cast<void**>(&slots->u1.Function), replacement);
        ++patched;
      }
    }
  }
  return patched;
}

std::mutex gPatchMutex;

}  // namespace

void RouteEffectClock(const EffectLibrary& library) {
  std::lock_guard lock(gPatchMutex);
  HMODULE module = nullptr;
  void* entry = library.FindSymbol(kEntryPointSymbol);
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCSTR>(entry), &module)) {
    throw std::runtime_error("PinEffectClock: cannot find the module of " + library.Path());
  }
  // Patching twice is harmless: the slot already holds the replacement.
  RedirectTimeImports(module);
}

std::int64_t EffectClockNow() {
  const auto pinned = PinnedEffectClock();
  return pinned ? *pinned : _time64(nullptr);
}

#else

void RouteEffectClock(const EffectLibrary&) {}

std::int64_t EffectClockNow() { return time(nullptr); }

#endif

void PinEffectClock(const EffectLibrary& library, std::int64_t seconds) {
  RouteEffectClock(library);
  gPinned.store(seconds);
}

}  // namespace kelvane::host

#if !defined(_WIN32)
// The effect library binds its time() here; the program's own calls come here too.
extern "C" __attribute__((visibility("default"))) time_t time(time_t* out) noexcept {
  const auto pinned = kelvane::host::PinnedEffectClock();
  time_t now;
  if (pinned) {
    now = static_cast<time_t>(*pinned);
  } else {
    timespec ts{};
    // Reads the system clock directly, because calling time() here would call this function again.
    clock_gettime(CLOCK_REALTIME, &ts);
    now = ts.tv_sec;
  }
  if (out != nullptr) *out = now;
  return now;
}
#endif
