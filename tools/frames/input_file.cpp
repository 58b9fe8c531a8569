/*
 * Vets a path without opening it: existence first, then file type, then read permission, throwing
 * at the first failure.
 */
#include "tools/input_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/whole_file.h"

namespace kelvane::cli {
namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

void CheckInputFile(const std::string& path, std::string_view what) {
  struct stat info {};
  // stat follows symlinks, so a link to a regular file passes and a dangling one is reported as
  // not found.
  if (::stat(path.c_str(), &info) != 0) {
    // ENOTDIR arises when a parent is no directory, as in a.png/b.
    if (errno == ENOENT || errno == ENOTDIR)
      throw CliError(fmt::format("{} not found: {}", what, path));
    throw CliError(fmt::format("cannot read {} {}: {}", what, path, CauseOf(errno)));
  }
  if (!S_ISREG(info.st_mode))
    throw CliError(fmt::format("{} is not a file: {} ({})", what, path, KindOf(info.st_mode)));
  // access checks against the real user id, not the effective one.
  if (::access(path.c_str(), R_OK) != 0)
    throw CliError(fmt::format("cannot read {} {}: {}", what, path, CauseOf(errno)));
}

}  // namespace kelvane::cli
