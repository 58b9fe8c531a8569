/*
 * Gathers small consecutive writes into one buffered run and sends it to the file with pwrite at
 * an explicit offset; large writes skip the buffer. The first failure stays in error_ and makes
 * later writes fail. Writers and Finish take the same mutex, which Flush and WriteAt expect to be
 * held already. Finish has to be called at the end, because the destructor closes the file without
 * writing what is still buffered.
 */
#include "tools/file_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kelvane::cli {
namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

}  // namespace

FileOutput::FileOutput(const std::string& path)
    : IOProxy(path, Write), fd_(::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC)) {
  if (fd_ < 0) error_ = errno;
}

FileOutput::~FileOutput() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t FileOutput::size() const {
  std::lock_guard lock(mutex_);
  // After a seek back the buffered run can end before end_: 8 bytes held at offset 4 of a
  // 1000-byte file still give 1000.
  return static_cast<std::size_t>(
      std::max(end_, bufferedAt_ + static_cast<std::int64_t>(buffered_.size())));
}

bool FileOutput::WriteAt(const unsigned char* bytes, std::size_t size, std::int64_t offset) {
  if (fd_ < 0 || error_ != 0 || offset < 0) return false;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pwrite(fd_, bytes + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so one is supplied; otherwise error_ would stay 0 and hide
      // the failure.
      error_ = n < 0 ? errno : ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  end_ = std::max(end_, offset + static_cast<std::int64_t>(size));
  return true;
}

bool FileOutput::Flush() {
  const bool wrote = buffered_.empty() || WriteAt(buffered_.data(), buffered_.size(), bufferedAt_);
  // The run is dropped even when its write failed, since error_ already keeps the failure for
  // Finish.
  bufferedAt_ += static_cast<std::int64_t>(buffered_.size());
  buffered_.clear();
  return wrote;
}

std::size_t FileOutput::write(const void* buf, std::size_t size) {
  std::lock_guard lock(mutex_);
  const auto* bytes = static_cast<const unsigned char*>(buf);
  if (m_pos != bufferedAt_ + static_cast<std::int64_t>(buffered_.size()) ||
      buffered_.size() + size > kBufferBytes) {
    if (!Flush()) return 0;
    bufferedAt_ = m_pos;
  }
  // The buffer is empty by now: any held bytes plus a size this large exceed the limit above and
  // were flushed.
  if (size >= kBufferBytes) {
    if (!WriteAt(bytes, size, m_pos)) return 0;
    bufferedAt_ = m_pos + static_cast<std::int64_t>(size);
  } else {
    // Buffering does not touch the file, so an earlier failure has to be checked for here.
    if (fd_ < 0 || error_ != 0) return 0;
    if (buffered_.capacity() < kBufferBytes) buffered_.reserve(kBufferBytes);
    buffered_.insert(buffered_.end(), bytes, bytes + size);
  }
  m_pos += static_cast<std::int64_t>(size);
  return size;
}

std::size_t FileOutput::pwrite(const void* buf, std::size_t size, std::int64_t offset) {
  std::lock_guard lock(mutex_);
  // Buffered bytes go first, so that these land over them where the two meet.
  if (!Flush()) return 0;
  return WriteAt(static_cast<const unsigned char*>(buf), size, offset) ? size : 0;
}

bool FileOutput::Finish() {
  std::lock_guard lock(mutex_);
  Flush();
  const int fd = fd_;
  // Cleared before the close so that the destructor cannot close the descriptor a second time.
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0 && error_ == 0) error_ = errno;
  return error_ == 0;
}

}  // namespace kelvane::cli
