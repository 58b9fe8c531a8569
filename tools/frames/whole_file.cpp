/*
 * Puts a complete file in place of an old one in a single step. WriteFileWhole hands
 * WriteFileWholeWith a callback that writes its bytes; WriteFileWholeWith finds the real target,
 * claims a temporary name, runs the callback on it and then commits. Commit flushes the temporary,
 * renames it and flushes the folder, in that order. Failures travel as CliError, and the catch
 * block removes the temporary on the way out, leaving the old target untouched.
 */
#include "tools/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/partial_files.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& path, const std::string& cause) {
  throw CliError(fmt::format("cannot write {}: {}", path, cause));
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // Close reports errors (delayed write failures on some file systems); the destructor cannot.
  int Close() {
    // The field is cleared before the close, so that the destructor does not close the same number
    // again, which another thread may have been given by then.
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd);
  }

 private:
  int fd_;
};

void SyncFile(const std::string& temporary, const std::string& target) {
  Descriptor file(::open(temporary.c_str(), O_RDONLY | O_CLOEXEC));
  // Messages name the target, since the temporary name would mean nothing to the user.
  if (file.Get() < 0) Fail(target, CauseOf(errno));
  if (::fsync(file.Get()) != 0 || file.Close() != 0) Fail(target, CauseOf(errno));
}

// The rename is only durable once the folder's entry is on the disk too.
void SyncFolderOf(const std::string& target) {
  const fs::path folder = fs::path(target).parent_path();
  // A bare name such as "out.tif" has an empty parent path, so the current folder is opened
  // instead.
  Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());  // some file systems refuse; the data is already safe
}

void Commit(const std::string& temporary, const std::string& target) {
  // The data must reach the disk before the rename: in the other order a crash could leave the new
  // name on a file whose contents were never stored.
  SyncFile(temporary, target);
  if (::rename(temporary.c_str(), target.c_str()) != 0) Fail(target, CauseOf(errno));
  SyncFolderOf(target);
}

}  // namespace

std::string CauseOf(int error) {
  switch (error) {
    case ENOSPC: return fmt::format("disk full ({})", std::strerror(error));
    case EDQUOT: return fmt::format("disk quota exceeded ({})", std::strerror(error));
    case EACCES:
    case EPERM: return fmt::format("permission denied ({})", std::strerror(error));
    case EROFS: return fmt::format("read-only file system ({})", std::strerror(error));
    default: return std::strerror(error);
  }
}

// A rename replaces a link itself, not the file it points to, so the link is resolved first. If
// resolving fails, the path is used as given.
std::string WriteTargetOf(const std::string& path) {
  std::error_code ec;
  if (!fs::is_symlink(path, ec)) return path;
  const fs::path resolved = fs::weakly_canonical(path, ec);
  return ec ? path : resolved.string();
}

void WriteFileWholeWith(const std::string& path,
                        const std::function<void(const std::string&)>& write) {
  const std::string target = WriteTargetOf(path);
  for (;;) {
    const std::string temporary = TemporaryNameFor(target);
    LivePartial live(temporary);
    // Locked while it is written, so that no other run's clean-up takes it for a left-over.
    LockedPartial lock;
    const int error = lock.Create(temporary);
    // The name is taken; TemporaryNameFor counts up on each call, so the next round tries another
    // one.
    if (error == EEXIST) continue;
    if (error != 0) Fail(path, CauseOf(error));
    live.Created();
    try {
      write(temporary);
      // Inside the try block, so that a failed flush or rename removes the temporary just as a
      // failed write does.
      Commit(temporary, target);
    } catch (...) {
      ::unlink(temporary.c_str());
      throw;
    }
    return;
  }
}

void WriteFileWhole(const std::string& path, std::string_view bytes) {
  WriteFileWholeWith(path, [&](const std::string& temporary) {
    // There is no O_CREAT because the lock's Create has already made the file. With empty `bytes`
    // the loop below is skipped and an empty file is committed.
    Descriptor file(::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC));
    if (file.Get() < 0) Fail(path, CauseOf(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(file.Get(), bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // A write that returns 0 sets no errno, so it is reported as a full disk; otherwise the loop
      // could spin for ever. A short write just moves `done` on.
      if (n <= 0) Fail(path, CauseOf(n < 0 ? errno : ENOSPC));
      done += static_cast<std::size_t>(n);
    }
    if (file.Close() != 0) Fail(path, CauseOf(errno));
  });
}

}  // namespace kelvane::cli
