#include "platform/cpu_path.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace kelvane::cpu {

namespace {

constexpr int kUndecided = -1;
std::atomic<int> gActive{kUndecided};

bool Detect(Path path) {
#if defined(__x86_64__) && defined(__GNUC__)
#define KELVANE_CPU_HAS(feature) __builtin_cpu_supports(feature)
  __builtin_cpu_init();
#else
#define KELVANE_CPU_HAS(feature) false  // only the baseline path elsewhere
#endif
#define KELVANE_PATH_DETECT_(ns, path, supported, ...) \
  case Path::path: return supported;
  switch (path) { KELVANE_CPU_PATHS(KELVANE_PATH_DETECT_) }
#undef KELVANE_PATH_DETECT_
#undef KELVANE_CPU_HAS
  return false;
}

// The path named by the environment variable, when it names one this processor runs: tests and
// benchmarks run a whole process, the effect library included, on a narrower path.
bool PathFromEnvironment(Path* path) {
  const char* name = std::getenv(kPathVariable);
  if (name == nullptr) return false;
  for (Path candidate : kAllPaths) {
    if (std::strcmp(name, Name(candidate)) == 0 && Supported(candidate)) {
      *path = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace

bool Supported(Path path) {
  static const bool supported[kPathCount] = {
#define KELVANE_PATH_DETECTED_(ns, path, ...) Detect(Path::path),
      KELVANE_CPU_PATHS(KELVANE_PATH_DETECTED_)
#undef KELVANE_PATH_DETECTED_
  };
  const int index = static_cast<int>(path);
  return index >= 0 && index < kPathCount && supported[index];
}

Path Active() {
  int active = gActive.load(std::memory_order_relaxed);
  if (active == kUndecided) {
    Path chosen = Path::Baseline;
    if (!PathFromEnvironment(&chosen)) {
      for (Path path : kAllPaths)
        if (Supported(path)) chosen = path;
    }
    // Every thread that races here decides the same.
    int expected = kUndecided;
    gActive.compare_exchange_strong(expected, static_cast<int>(chosen), std::memory_order_relaxed);
    active = gActive.load(std::memory_order_relaxed);
  }
  return static_cast<Path>(active);
}

bool UsePath(Path path) {
  if (!Supported(path)) return false;
  gActive.store(static_cast<int>(path), std::memory_order_relaxed);
  return true;
}

const char* Name(Path path) {
  switch (path) {
#define KELVANE_PATH_NAME_(ns, path, ...) \
  case Path::path: return #ns;
    KELVANE_CPU_PATHS(KELVANE_PATH_NAME_)
#undef KELVANE_PATH_NAME_
  }
  return "unknown";
}

}  // namespace kelvane::cpu
