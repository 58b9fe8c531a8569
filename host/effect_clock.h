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

// Every later time() of the effect returns `seconds`, until unpinned.
void PinEffectClock(const EffectLibrary& library, std::int64_t seconds);
void UnpinEffectClock();
// The calling thread's pin when it has one, else the process-wide pin.
std::optional<std::int64_t> PinnedEffectClock();

// Pins the clock for the calling thread only, over the process-wide pin, while it lives:
// frames rendered at once on several threads each seed their own dither.
class ScopedThreadClock {
 public:
  ScopedThreadClock(const EffectLibrary& library, std::int64_t seconds);
  ~ScopedThreadClock();
  ScopedThreadClock(const ScopedThreadClock&) = delete;
  ScopedThreadClock& operator=(const ScopedThreadClock&) = delete;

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
