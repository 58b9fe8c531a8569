// Plain PNG files decoded whole by libdeflate, several times faster than the image library's
// zlib stream: the chunks are checked, the pixel stream inflated in one call and unfiltered.
// Anything this path does not take as it stands (interlace, palettes, transparency chunks,
// unknown critical chunks, a bad checksum, a stream of the wrong length) goes back to the
// library's reader, which reads and reports it as before.
#include <libdeflate.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "tools/decoder_damage.h"

namespace kelvane::cli {
namespace {

std::uint32_t Big32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  if (!file) return false;
  unsigned char buffer[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    bytes.insert(bytes.end(), buffer, buffer + got);
    if (got < sizeof buffer) return std::ferror(file.get()) == 0;
  }
}

// The channels of a PNG colour type this path takes: grey, RGB, grey and alpha, RGBA.
int ChannelsOf(int colourType) {
  switch (colourType) {
    case 0: return 1;
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
  }
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = p > a ? p - a : a - p;
  const int pb = p > b ? p - b : b - p;
  const int pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// One row's filter undone in place; prior is the row above, already unfiltered (zeros for the
// first). False for a filter type PNG does not define.
bool Unfilter(int type, unsigned char* row, const unsigned char* prior, std::size_t bytes,
              std::size_t pixelBytes) {
  switch (type) {
    case 0: return true;
    case 1:
      for (std::size_t i = pixelBytes; i < bytes; ++i) row[i] += row[i - pixelBytes];
      return true;
    case 2:
      for (std::size_t i = 0; i < bytes; ++i) row[i] += prior[i];
      return true;
    case 3:
      for (std::size_t i = 0; i < bytes; ++i) {
        const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
        row[i] += static_cast<unsigned char>((left + prior[i]) / 2);
      }
      return true;
    case 4:
      for (std::size_t i = 0; i < bytes; ++i) {
        const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
        const int corner = i >= pixelBytes ? prior[i - pixelBytes] : 0;
        row[i] += static_cast<unsigned char>(Paeth(left, prior[i], corner));
      }
      return true;
    default: return false;
  }
}

struct DecompressorDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

std::optional<std::string> PngDecodeChecked(const std::string& path, const PlainFrame& frame) {
  if (frame.bits != 8 && frame.bits != 16) return std::nullopt;
  std::vector<unsigned char> file;
  if (!ReadWholeFile(path, file)) return std::nullopt;
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) return std::nullopt;
  std::vector<unsigned char> stream;
  bool header = false, end = false;
  std::size_t at = 8;
  while (!end) {
    if (file.size() - at < 12) return std::nullopt;
    const std::size_t length = Big32(file.data() + at);
    if (length > file.size() - at - 12) return std::nullopt;
    const unsigned char* type = file.data() + at + 4;
    const unsigned char* data = type + 4;
    if (libdeflate_crc32(0, type, length + 4) != Big32(data + length)) return std::nullopt;
    const std::string name(reinterpret_cast<const char*>(type), 4);
    if (!header) {
      // The header, first: this frame's size and samples, not interlaced.
      if (name != "IHDR" || length != 13) return std::nullopt;
      const bool matches = Big32(data) == static_cast<std::uint32_t>(frame.width) &&
                           Big32(data + 4) == static_cast<std::uint32_t>(frame.height) &&
                           data[8] == frame.bits && ChannelsOf(data[9]) == frame.channels &&
                           data[10] == 0 && data[11] == 0 && data[12] == 0;
      if (!matches) return std::nullopt;
      header = true;
    } else if (name == "IDAT") {
      stream.insert(stream.end(), data, data + length);
    } else if (name == "IEND") {
      end = true;
    } else if (name == "tRNS" || (name[0] & 0x20) == 0) {
      // Transparency adds a channel, and the library reads palettes and unknown critical chunks.
      return std::nullopt;
    }
    at += length + 12;
  }
  std::vector<unsigned char>().swap(file);  // only the pixel stream is needed now
  const std::size_t pixelBytes = static_cast<std::size_t>(frame.channels) * (frame.bits / 8);
  const std::size_t rowBytes = pixelBytes * static_cast<std::size_t>(frame.width);
  const std::size_t rows = static_cast<std::size_t>(frame.height);
  std::vector<unsigned char> filtered((rowBytes + 1) * rows);
  std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor) throw std::bad_alloc();
  std::size_t consumed = 0, produced = 0;
  if (libdeflate_zlib_decompress_ex(decompressor.get(), stream.data(), stream.size(),
                                    filtered.data(), filtered.size(), &consumed,
                                    &produced) != LIBDEFLATE_SUCCESS ||
      consumed != stream.size() || produced != filtered.size())
    return std::nullopt;
  auto* out = static_cast<unsigned char*>(frame.pixels);
  const std::vector<unsigned char> zeros(rowBytes, 0);
  // Each row unfiltered and copied while it is in the cache (rows already copied do not matter
  // when a later one sends the file to the library's reader, which reads the whole frame).
  for (std::size_t y = 0; y < rows; ++y) {
    unsigned char* row = filtered.data() + y * (rowBytes + 1) + 1;
    const unsigned char* prior = y == 0 ? zeros.data() : row - (rowBytes + 1);
    if (!Unfilter(row[-1], row, prior, rowBytes, pixelBytes)) return std::nullopt;
    unsigned char* to = out + y * rowBytes;
    if (frame.bits == 8) {
      std::memcpy(to, row, rowBytes);
      continue;
    }
    // Sixteen-bit samples are stored most significant byte first.
    for (std::size_t i = 0; i < rowBytes; i += 2) {
      const std::uint16_t sample = static_cast<std::uint16_t>(row[i] << 8 | row[i + 1]);
      std::memcpy(to + i, &sample, 2);
    }
  }
  return std::string();
}

}  // namespace kelvane::cli
