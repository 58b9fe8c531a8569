// An OpenImageIO output proxy onto a file we opened: the library's encoder writes through it,
// so every byte reaches the disk through our own checked writes, and a large frame's encoded
// bytes need no second copy in memory.
#pragma once

#include <OpenImageIO/filesystem.h>

#include <mutex>
#include <string>
#include <vector>

namespace kelvane::cli {

class FileOutput : public OIIO::Filesystem::IOProxy {
 public:
  // Opens `path` (an existing file, emptied; a symlink is refused) for writing.
  explicit FileOutput(const std::string& path);
  ~FileOutput() override;
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  const char* proxytype() const override { return "kelvane-file"; }
  std::size_t write(const void* buf, std::size_t size) override;
  std::size_t pwrite(const void* buf, std::size_t size, std::int64_t offset) override;
  std::size_t size() const override;
  void close() override {}

  // 0 while every write and the close went through, else the first failure's errno.
  int Error() const { return error_; }
  // Writes what is buffered and closes the file; false (with Error() set) when the system
  // reports a failure.
  bool Finish();

 private:
  // Some writers hand over a few bytes at a time: runs of them are written at once.
  bool Flush();
  bool WriteAt(const unsigned char* bytes, std::size_t size, std::int64_t offset);

  mutable std::mutex mutex_;
  int fd_;
  int error_ = 0;
  std::int64_t end_ = 0;
  std::vector<unsigned char> buffered_;
  std::int64_t bufferedAt_ = 0;
};

}  // namespace kelvane::cli
