// An OpenImageIO output proxy onto a file we opened: the library's encoder writes through it,
// so every byte reaches the disk through our own checked writes, and a large frame's encoded
// bytes need no second copy in memory.
#pragma once

#include <OpenImageIO/filesystem.h>

#include <string>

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
  std::size_t size() const override { return static_cast<std::size_t>(end_); }
  void close() override {}

  // 0 while every write and the close went through, else the first failure's errno.
  int Error() const { return error_; }
  // Closes the file; false (with Error() set) when the system reports a failure.
  bool Finish();

 private:
  int fd_;
  int error_ = 0;
  std::int64_t end_ = 0;
};

}  // namespace kelvane::cli
