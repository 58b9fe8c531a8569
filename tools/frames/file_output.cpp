#include "tools/file_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kelvane::cli {

FileOutput::FileOutput(const std::string& path)
    : IOProxy(path, Write), fd_(::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC)) {
  if (fd_ < 0) error_ = errno;
}

FileOutput::~FileOutput() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t FileOutput::write(const void* buf, std::size_t size) {
  const std::size_t done = pwrite(buf, size, m_pos);
  m_pos += static_cast<std::int64_t>(done);
  return done;
}

std::size_t FileOutput::pwrite(const void* buf, std::size_t size, std::int64_t offset) {
  if (fd_ < 0 || error_ != 0 || offset < 0) return 0;
  const auto* bytes = static_cast<const unsigned char*>(buf);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd_, bytes + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = n < 0 ? errno : ENOSPC;
      return done;
    }
    done += static_cast<std::size_t>(n);
  }
  end_ = std::max(end_, offset + static_cast<std::int64_t>(size));
  return done;
}

bool FileOutput::Finish() {
  const int fd = fd_;
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0 && error_ == 0) error_ = errno;
  return error_ == 0;
}

}  // namespace kelvane::cli
