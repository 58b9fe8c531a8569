/*
 * Builds a whole PNG in memory from packed pixels. EncodePng turns down layouts it does not
 * handle, then has the OpenImageIO writer produce a one-pixel file, from which LibraryChunks lifts
 * the metadata chunks. FilterRows prepares the real pixels, libdeflate compresses them in one
 * call, and PutChunk frames the header, pixel data and end marker around the borrowed chunks. The
 * caller's vector changes only once all of that has succeeded.
 */
#include "tools/png_encoder.h"

#include <OpenImageIO/filesystem.h>
#include <libdeflate.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace kelvane::cli {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;  // below the format's 2^31 - 1
constexpr unsigned char kFilterSub = 1;

void PutBig32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>(v >> shift));
}

void PutChunk(std::vector<unsigned char>& out, std::string_view type, const unsigned char* data,
              std::size_t size) {
  PutBig32(out, static_cast<std::uint32_t>(size));
  // The length field counts the data alone while the checksum covers type and data, so the start
  // is marked after the length is written.
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data, data + size);
  PutBig32(out, libdeflate_crc32(0, out.data() + start, out.size() - start));
}

// The library writer's chunks for a 1x1 image of the same spec: everything but IHDR, IDAT
// and IEND, in its order. False when it cannot write one.
bool LibraryChunks(const OIIO::ImageSpec& imageSpec, std::vector<unsigned char>& chunks) {
  // The copy keeps the description and shrinks only the geometry, so the metadata chunks cost one
  // pixel of work. Its IDAT is thrown away, hence compression level 0.
  OIIO::ImageSpec tiny = imageSpec;
  tiny.width = tiny.height = tiny.full_width = tiny.full_height = 1;
  tiny.x = tiny.y = tiny.full_x = tiny.full_y = 0;
  tiny.attribute("png:compressionLevel", 0);
  auto out = OIIO::ImageOutput::create("png");
  if (!out) return false;
  OIIO::Filesystem::IOVecOutput memory;
  if (!out->set_ioproxy(&memory) || !out->open("tiny.png", tiny)) return false;
  const std::vector<unsigned char> pixel(tiny.pixel_bytes(), 0);
  const bool wrote = out->write_image(tiny.format, pixel.data());
  if (!out->close() || !wrote || out->has_error()) return false;
  const std::vector<unsigned char>& file = memory.buffer();
  if (file.size() < sizeof kSignature || std::memcmp(file.data(), kSignature, 8) != 0) return false;
  // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, 12 + size in all. It is
  // copied whole, so its checksum stays valid.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::size_t size = (std::size_t{file[at]} << 24) | (std::size_t{file[at + 1]} << 16) |
                             (std::size_t{file[at + 2]} << 8) | file[at + 3];
    if (at + 12 + size > file.size()) return false;
    const std::string_view type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    if (type != "IHDR" && type != "IDAT" && type != "IEND")
      chunks.insert(chunks.end(), file.begin() + static_cast<std::ptrdiff_t>(at),
                    file.begin() + static_cast<std::ptrdiff_t>(at + 12 + size));
    at += 12 + size;
  }
  return true;
}

// Each row as the format stores it (16-bit samples big-endian), behind its filter byte; SUB
// takes from each byte the one a pixel before it.
void FilterRows(const OIIO::ImageSpec& imageSpec, const unsigned char* pixels, unsigned char* out) {
  const std::size_t sampleBytes = imageSpec.format.size();
  const std::size_t pixelBytes = sampleBytes * static_cast<std::size_t>(imageSpec.nchannels);
  const std::size_t rowBytes = pixelBytes * static_cast<std::size_t>(imageSpec.width);
  for (int y = 0; y < imageSpec.height; ++y) {
    const unsigned char* in = pixels + rowBytes * static_cast<std::size_t>(y);
    unsigned char* row = out + (rowBytes + 1) * static_cast<std::size_t>(y);
    *row++ = kFilterSub;
    if (sampleBytes == 1) {
      std::memcpy(row, in, rowBytes);
    } else {
      for (std::size_t i = 0; i < rowBytes; i += 2) {
        row[i] = in[i + 1];  // the file's samples are big-endian
        row[i + 1] = in[i];
      }
    }
    // Runs from the end because the filter works in place and needs the unfiltered byte to the
    // left. With 8-bit RGB, 10 20 30 15 26 37 becomes 10 20 30 5 6 7; going forward, a third pixel
    // would subtract 5 6 7 instead of 15 26 37. The first pixel has no left neighbour and keeps
    // its values.
    for (std::size_t i = rowBytes; i-- > pixelBytes;)
      row[i] = static_cast<unsigned char>(row[i] - row[i - pixelBytes]);
  }
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

bool EncodePng(const OIIO::ImageSpec& imageSpec, const void* pixels, int level,
               std::vector<unsigned char>& bytes) {
  const OIIO::TypeDesc format = imageSpec.format;
  const int channels = imageSpec.nchannels;
  // Later steps rely on these limits: FilterRows handles samples of one or two bytes, and the
  // channel count indexes a table of four colour types.
  if ((format != OIIO::TypeDesc::UINT8 && format != OIIO::TypeDesc::UINT16) || channels < 1 ||
      channels > 4 || imageSpec.width <= 0 || imageSpec.height <= 0 || level < 0 || level > 9 ||
      !imageSpec.channelformats.empty() || imageSpec.get_int_attribute("png:interlace", 0) != 0)
    return false;
  std::vector<unsigned char> chunks;
  if (!LibraryChunks(imageSpec, chunks)) return false;
  std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
      libdeflate_alloc_compressor(level));
  if (!compressor) return false;

  const std::size_t rowBytes = imageSpec.scanline_bytes();
  const std::size_t filteredBytes = (rowBytes + 1) * static_cast<std::size_t>(imageSpec.height);
  const std::unique_ptr<unsigned char[]> filtered(new unsigned char[filteredBytes]);
  FilterRows(imageSpec, static_cast<const unsigned char*>(pixels), filtered.get());
  std::vector<unsigned char> stream(
      libdeflate_zlib_compress_bound(compressor.get(), filteredBytes));
  // The buffer is sized for the worst case, so only the first streamBytes of it are the stream; 0
  // means it did not fit.
  const std::size_t streamBytes = libdeflate_zlib_compress(
      compressor.get(), filtered.get(), filteredBytes, stream.data(), stream.size());
  if (streamBytes == 0) return false;

  std::vector<unsigned char> out;
  out.reserve(streamBytes + chunks.size() + 64);
  out.insert(out.end(), kSignature, kSignature + sizeof kSignature);
  static constexpr unsigned char kColourType[] = {0, 4, 2, 6};  // grey, grey+alpha, RGB, RGBA
  std::array<unsigned char, 13> header{};
  // Width and height go in most significant byte first: 1920 becomes 0, 0, 7, 128.
  for (int i = 0; i < 4; ++i) {
    header[i] =
        static_cast<unsigned char>(static_cast<std::uint32_t>(imageSpec.width) >> (24 - 8 * i));
    header[4 + i] =
        static_cast<unsigned char>(static_cast<std::uint32_t>(imageSpec.height) >> (24 - 8 * i));
  }
  header[8] = static_cast<unsigned char>(8 * format.size());
  header[9] = kColourType[channels - 1];  // compression, filter method, interlace stay 0
  PutChunk(out, "IHDR", header.data(), header.size());
  out.insert(out.end(), chunks.begin(), chunks.end());
  // One zlib stream may be cut at any byte across consecutive IDAT chunks, which readers join
  // again: 2.5 GiB goes out as 1, 1 and 0.5 GiB.
  for (std::size_t at = 0; at < streamBytes; at += kMaxChunk)
    PutChunk(out, "IDAT", stream.data() + at, std::min(kMaxChunk, streamBytes - at));
  PutChunk(out, "IEND", nullptr, 0);
  bytes.swap(out);
  return true;
}

}  // namespace kelvane::cli
