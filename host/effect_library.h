// An effect library loaded by path, with its symbols looked up by name.
#pragma once

#include <stdexcept>
#include <string>

#include "host_interface/host_records.h"

namespace kelvane::host {

// Names the path (and the symbol, when one is missing) and the loader's own message.
class EffectLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The exported data symbol that points at the string-table descriptor: decorated as a C++
// global on Windows, plain on Linux.
#if defined(_WIN32)
inline constexpr const char kStringCacheRefSymbol[] =
    "?Kelvane_G_zref@@3PEAUU_ZLStrCache_Opaque@@EA";
#else
inline constexpr const char kStringCacheRefSymbol[] = "Kelvane_G_zref";
#endif
inline constexpr const char kEntryPointSymbol[] = "EffectMainExtra";

class EffectLibrary {
 public:
  explicit EffectLibrary(const std::string& path);  // throws EffectLoadError
  ~EffectLibrary();
  EffectLibrary(const EffectLibrary&) = delete;
  EffectLibrary& operator=(const EffectLibrary&) = delete;

  const std::string& Path() const { return path_; }
  // Null when the library has no such symbol.
  void* FindSymbol(const char* name) const;
  // Throws EffectLoadError when the library has no such symbol.
  void* RequireSymbol(const char* name) const;

  EffectMainFn EntryPoint() const;
  U_ZLStrCache_Opaque** StringCacheRef() const;

 private:
  std::string path_;
  void* handle_ = nullptr;
};

}  // namespace kelvane::host
