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
  // The run-time's check includes the operating system's support for the wide registers.
  __builtin_cpu_init();
  switch (path) {
    case Path::Baseline: return true;
    case Path::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case Path::Avx512:
      return Detect(Path::Avx2) && __builtin_cpu_supports("avx512f") &&
             __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq") &&
             __builtin_cpu_supports("avx512vl");
  }
  return false;
#else
  return path == Path::Baseline;
#endif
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
  static const bool supported[kPathCount] = {Detect(Path::Baseline), Detect(Path::Avx2),
                                             Detect(Path::Avx512)};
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
    case Path::Baseline: return "baseline";
    case Path::Avx2: return "avx2";
    case Path::Avx512: return "avx512";
  }
  return "unknown";
}

}  // namespace kelvane::cpu
