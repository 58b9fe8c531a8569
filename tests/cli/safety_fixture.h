// Helpers of the tests that try to make the tool lose data: files as bytes, noise images
// that do not compress, and a tiny disk that fills up.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "tools/image_buffer.h"

namespace kelvane::cli::testing {

inline std::string Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Random samples: image files of it are about as large as the samples.
inline RgbaImage Noise(int width, int height, SampleDepth depth) {
  RgbaImage image(width, height, depth);
  std::mt19937 random(7);
  for (std::byte& b : image.samples) b = static_cast<std::byte>(random());
  if (depth == SampleDepth::k32)
    for (std::size_t i = 0; i < image.SampleCount(); ++i)
      image.As<float>()[i] = (random() % 1000) / 1000.0f;
  return image;
}

// A 1 MiB tmpfs at `path` (needs root); Mounted() is false where that cannot be done.
class SmallDisk {
 public:
  explicit SmallDisk(const std::filesystem::path& path) : path_(path) {
    std::filesystem::create_directories(path_);
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=1m") == 0;
    if (!mounted_)
      why_ = ::geteuid() != 0 ? "not root" : std::string("mount failed: ") + std::strerror(errno);
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  const std::string& WhyNot() const { return why_; }

  // From now on nothing can be written to it.
  void MakeReadOnly() const {
    ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m");
  }

  // Writes a filler file until no byte more fits.
  void Fill() const {
    std::ofstream filler(path_ / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
    filler.clear();
    for (int i = 0; i < 4096 && filler.put('x'); ++i) filler.flush();
  }

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace kelvane::cli::testing
