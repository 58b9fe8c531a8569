/*
 * Remembers input files by device and inode and throws when an output is one of them, so inputs
 * must be added before outputs are checked.
 */
#include "tools/source_files.h"

#include <sys/stat.h>

#include <optional>

#include <fmt/format.h>

#include "tools/cli_error.h"

namespace kelvane::cli {
namespace {

std::optional<std::pair<dev_t, ino_t>> IdOf(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so another spelling, a link or a hard link gives the same
  // identity.
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
  return std::pair{info.st_dev, info.st_ino};
}

}  // namespace

void SourceFiles::Add(const std::string& path) {
  // A file added twice keeps its first path, the one the error names.
  if (auto id = IdOf(path)) files_.try_emplace(*id, path);
}

void SourceFiles::RefuseAsOutput(const std::string& output, std::string_view howToAllow) const {
  const auto id = IdOf(output);
  if (!id) return;
  const auto found = files_.find(*id);
  if (found == files_.end()) return;
  throw CliError(fmt::format("the output {} is the input {}: refusing to replace a source{}",
                             output, found->second,
                             howToAllow.empty() ? "" : fmt::format(" ({})", howToAllow)));
}

}  // namespace kelvane::cli
