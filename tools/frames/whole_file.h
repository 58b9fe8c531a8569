// Files that appear whole or not at all: written under a temporary name beside the target,
// flushed to the disk, then renamed over it. A symlink at the target is written through.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kelvane::cli {

// Where a write to `path` lands: the file a symlink at `path` points to, else `path`.
std::string WriteTargetOf(const std::string& path);

// Writes `bytes` as the file `path`. Throws CliError naming the file and the cause; what
// was at `path` before is then kept.
void WriteFileWhole(const std::string& path, std::string_view bytes);

// For writers that create the file themselves: `write` makes the temporary file it is given
// (throwing CliError on failure); it is then flushed and renamed to the target, or removed.
void WriteFileWholeWith(const std::string& path,
                        const std::function<void(const std::string&)>& write);

// "disk full (No space left on device)" and the like, for a failed call's errno.
std::string CauseOf(int error);

}  // namespace kelvane::cli
