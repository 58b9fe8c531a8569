/*
 * Builds the default effect path from the directory of the running executable, which makes it
 * independent of the working directory.
 */
#include "host/effect_path.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <vector>

namespace kelvane::host {

std::string ExecutableDirectory() {
  std::vector<char> buffer(4096);
#if defined(_WIN32)
  DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  std::string path(buffer.data(), length);
  auto slash = path.find_last_of("\\/");
#else
  // readlink() writes no terminator, so the returned length bounds the string. A failure gives an
  // empty path, which ends up as "./".
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  std::string path(buffer.data(), length > 0 ? static_cast<size_t>(length) : 0);
  auto slash = path.find_last_of('/');
#endif
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string DefaultEffectPath() {
#if defined(_WIN32)
  return ExecutableDirectory() + "Kelvane.dll";
#else
  // Beside the executable in a build folder; PREFIX/lib/kelvane once installed in PREFIX/bin.
  const std::string beside = ExecutableDirectory() + "Kelvane.so";
  const std::string installed = ExecutableDirectory() + "../lib/kelvane/Kelvane.so";
  // The installed path wins only when it exists and the one beside the program does not. With
  // neither present, the path beside the program is returned and appears in the load error.
  return access(beside.c_str(), F_OK) != 0 && access(installed.c_str(), F_OK) == 0 ? installed
                                                                                   : beside;
#endif
}

}  // namespace kelvane::host
