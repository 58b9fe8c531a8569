// The calendar clock the effect reads (the C library's time()) to seed its dither. Pinning it
// makes renders with active levels reproducible. The pin is process-wide.
//
// Linux: the host library defines time() and executables export it (see host/CMakeLists.txt),
// so the effect library binds to it. Windows: the effect DLL's import of the C run-time's
// time function is redirected once, on the first pin.
#pragma once

#include <cstdint>
#include <optional>

#include "host/effect_library.h"

namespace kelvane::host {

// Every later time() of the effect returns `seconds`, until unpinned. On Windows only the
// library given is redirected; a thread's pin (ThreadEffectClock) reaches it once it is.
void PinEffectClock(const EffectLibrary& library, std::int64_t seconds);
void UnpinEffectClock();
std::optional<std::int64_t> PinnedEffectClock();
// What time() gives the effect on the calling thread now.
std::int64_t EffectClockNow();
// Makes the library's time() reach the pins (Windows: redirects its imports) without pinning.
void RouteEffectClock(const EffectLibrary& library);

// For the life of this object, time() on the calling thread returns `seconds`, ahead of the
// process-wide pin: renders on several threads at once each get their own dither seed.
class ThreadEffectClock {
 public:
  explicit ThreadEffectClock(std::int64_t seconds);
  ~ThreadEffectClock();
  ThreadEffectClock(const ThreadEffectClock&) = delete;
  ThreadEffectClock& operator=(const ThreadEffectClock&) = delete;

 private:
  std::int64_t previous_;
};

class ScopedEffectClock {
 public:
  ScopedEffectClock(const EffectLibrary& library, std::int64_t seconds);
  ~ScopedEffectClock();
  ScopedEffectClock(const ScopedEffectClock&) = delete;
  ScopedEffectClock& operator=(const ScopedEffectClock&) = delete;

 private:
  std::optional<std::int64_t> previous_;
};

}  // namespace kelvane::host
