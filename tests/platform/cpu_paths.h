// The processor paths this machine runs, and a scope that makes one of them the active one.
#pragma once

#include <vector>

#include "platform/cpu_path.h"

namespace kelvane::testing_paths {

inline std::vector<cpu::Path> SupportedPaths() {
  std::vector<cpu::Path> paths;
  for (cpu::Path path : cpu::kAllPaths)
    if (cpu::Supported(path)) paths.push_back(path);
  return paths;
}

// Makes `path` active for the scope's life, then restores the path that was active.
class ScopedPath {
 public:
  explicit ScopedPath(cpu::Path path) : previous_(cpu::Active()) { ok_ = cpu::UsePath(path); }
  ~ScopedPath() { cpu::UsePath(previous_); }
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;
  bool ok() const { return ok_; }

 private:
  cpu::Path previous_;
  bool ok_;
};

}  // namespace kelvane::testing_paths
