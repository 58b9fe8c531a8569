// The files a command reads, so that no output replaces one of them: compared as files
// (device and inode), so no spelling, symlink, hard link or frame pattern slips through.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace kelvane::cli {

class SourceFiles {
 public:
  // A path that does not exist (yet) is no source.
  void Add(const std::string& path);
  // Throws CliError when `output` is a file added; `howToAllow` ends the message if not empty.
  void RefuseAsOutput(const std::string& output, std::string_view howToAllow = {}) const;

 private:
  std::map<std::pair<dev_t, ino_t>, std::string> files_;
};

}  // namespace kelvane::cli
