/*
 * Loads an effect library for the lifetime of one object and hides the difference between the
 * Windows and POSIX loaders. The constructor either gets a handle or throws, so the other methods
 * and the destructor can rely on it. The typed getters go through the throwing lookup, which adds
 * the loader's message to the error. Pointers they return are valid only while the object lives.
 */
#include "host/effect_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace kelvane::host {
namespace {

#if defined(_WIN32)
std::string LastLoaderMessage() {
  // Read first, since later system calls can overwrite the thread's last error.
  DWORD code = GetLastError();
  char* text = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 ? std::string(text, length) : std::string();
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message + " (error " + std::to_string(code) + ")";
}
#else
std::string LastLoaderMessage() {
  // dlerror() also clears the pending message, so the result is kept and tested rather than
  // fetched twice.
  const char* text = dlerror();
  return text != nullptr ? text : "unknown loader error";
}
#endif

}  // namespace

EffectLibrary::EffectLibrary(const std::string& path) : path_(path) {
#if defined(_WIN32)
  handle_ = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
#else
  // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL keeps
  // the effect's symbols from resolving those of libraries loaded later.
  handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
  if (handle_ == nullptr) {
    throw EffectLoadError("cannot load effect library '" + path + "': " + LastLoaderMessage());
  }
}

EffectLibrary::~EffectLibrary() {
#if defined(_WIN32)
  FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
  dlclose(handle_);
#endif
}

void* EffectLibrary::FindSymbol(const char* name) const {
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
#else
  return dlsym(handle_, name);
#endif
}

void* EffectLibrary::RequireSymbol(const char* name) const {
  void* symbol = FindSymbol(name);
  if (symbol == nullptr) {
    throw EffectLoadError("effect library '" + path_ + "' has no symbol '" + name +
                          "': " + LastLoaderMessage());
  }
  return symbol;
}

EffectMainFn EffectLibrary::EntryPoint() const {
  return reinterpret_cast<EffectMainFn>(RequireSymbol(kEntryPointSymbol));
}

// Gives the address of the library's own pointer variable, so a caller can replace the pointer as
// well as read it.
U_ZLStrCache_Opaque** EffectLibrary::StringCacheRef() const {
  return static_cast<U_ZLStrCache_Opaque**>(RequireSymbol(kStringCacheRefSymbol));
}

}  // namespace kelvane::host
