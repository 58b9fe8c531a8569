#include "tools/tiff_encoder.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <libdeflate.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "tools/file_output.h"
#include "tools/tiff_directory.h"

namespace kelvane::cli {
namespace {

constexpr std::uint16_t kTagImageWidth = 256;
constexpr std::uint16_t kTagImageLength = 257;
constexpr std::uint16_t kTagBitsPerSample = 258;
constexpr std::uint16_t kTagCompression = 259;
constexpr std::uint16_t kTagStripOffsets = 273;
constexpr std::uint16_t kTagSamplesPerPixel = 277;
constexpr std::uint16_t kTagRowsPerStrip = 278;
constexpr std::uint16_t kTagStripByteCounts = 279;
constexpr std::uint16_t kTagPlanarConfig = 284;
constexpr std::uint16_t kTagPredictor = 317;
constexpr std::uint16_t kTagSampleFormat = 339;
constexpr std::uint32_t kCompressionNone = 1;
constexpr std::uint32_t kCompressionDeflate = 8;
constexpr std::uint32_t kCompressionOldDeflate = 32946;
constexpr std::uint32_t kPredictorHorizontal = 2;
// The library writer's strip height when the image's description names none.
constexpr int kLibraryRowsPerStrip = 32;
// zlib's own default, which the library writer uses for "zip" without a level.
constexpr int kDefaultZipLevel = 6;
constexpr std::uint64_t kMaxClassicFile = 0xffffffffull - (1u << 20);
// Strips compressed at once per thread before they are written: enough to keep the threads
// busy, few enough that a large frame's compressed strips are not all held.
constexpr std::size_t kStripsPerThread = 4;

struct Coding {
  bool deflate = false;
  int level = kDefaultZipLevel;
};

// "zip", "zip:N" (1 to 9) or "none"; nullopt for what only the library writer does.
std::optional<Coding> CodingOf(const OIIO::ImageSpec& imageSpec) {
  const std::string text = imageSpec.get_string_attribute("compression", "zip");
  if (text == "none") return Coding{false, 0};
  if (text == "zip") return Coding{true, kDefaultZipLevel};
  constexpr std::string_view kZip = "zip:";
  if (text.size() != kZip.size() + 1 || text.compare(0, kZip.size(), kZip) != 0)
    return std::nullopt;
  int level = 0;
  const char* digits = text.data() + kZip.size();
  if (std::from_chars(digits, text.data() + text.size(), level).ec != std::errc() || level < 1 ||
      level > 9)
    return std::nullopt;
  return Coding{true, level};
}

class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("kelvane-tiff-directory", MFD_CLOEXEC)) {}
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  bool Open() const { return fd_ >= 0; }
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }
  bool Read(std::vector<unsigned char>& bytes) const {
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || info.st_size <= 0) return false;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n =
          ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
};

// The library writer's file for one row of the image: its directory is the one it writes for
// the whole image but for the height and the strips. (It goes through a file: in memory the
// writer leaves its Exif directory without the image's fields.)
std::optional<TiffDirectory> LibraryDirectory(const OIIO::ImageSpec& imageSpec) {
  OIIO::ImageSpec row = imageSpec;
  if (row.full_height == row.height) row.full_height = 1;
  row.height = 1;
  MemoryFile file;
  auto out = OIIO::ImageOutput::create("tiff");
  if (!file.Open() || !out || !out->open(file.Path(), row)) return std::nullopt;
  const std::vector<unsigned char> zeros(row.scanline_bytes(), 0);
  // The writer may record an error about an empty Exif block and still write the file whole;
  // the parse below is what decides.
  const bool wrote = out->write_image(row.format, zeros.data());
  if (!out->close() || !wrote) return std::nullopt;
  out->geterror();
  std::vector<unsigned char> bytes;
  if (!file.Read(bytes)) return std::nullopt;
  return ParseTiffDirectory(bytes);
}

// Whether the library's directory describes the pixels as this encoder writes them.
bool Matches(const TiffDirectory& directory, const OIIO::ImageSpec& imageSpec, bool deflate) {
  const unsigned bits = 8 * static_cast<unsigned>(imageSpec.format.size());
  const TiffEntry* perSample = directory.Find(kTagBitsPerSample);
  const TiffEntry* format = directory.Find(kTagSampleFormat);
  const auto all = [&](const TiffEntry* entry, unsigned want) {
    if (entry == nullptr || entry->type != 3 ||
        entry->count != static_cast<std::uint32_t>(imageSpec.nchannels))
      return false;
    for (std::size_t i = 0; i < entry->count; ++i)
      if ((entry->value[2 * i] | (entry->value[2 * i + 1] << 8)) != static_cast<int>(want))
        return false;
    return true;
  };
  const std::uint32_t compression = directory.Number(kTagCompression).value_or(kCompressionNone);
  const std::uint32_t predictor = directory.Number(kTagPredictor).value_or(1);
  return directory.Number(kTagImageWidth) == static_cast<std::uint32_t>(imageSpec.width) &&
         directory.Number(kTagSamplesPerPixel) == static_cast<std::uint32_t>(imageSpec.nchannels) &&
         all(perSample, bits) && (format == nullptr || all(format, 1)) &&
         directory.Number(kTagPlanarConfig).value_or(1) == 1 &&
         (deflate ? (compression == kCompressionDeflate || compression == kCompressionOldDeflate) &&
                        (predictor == 1 || predictor == kPredictorHorizontal)
                  : compression == kCompressionNone && predictor == 1);
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// Rows of one strip as the file stores them: each sample less the one a pixel before it
// (horizontal differencing, modulo the sample's range) where the predictor asks.
template <typename T>
void PredictRows(const T* in, T* out, std::size_t rowSamples, std::size_t rows, int channels) {
  for (std::size_t y = 0; y < rows; ++y, in += rowSamples, out += rowSamples) {
    const std::size_t lead = std::min<std::size_t>(static_cast<std::size_t>(channels), rowSamples);
    std::memcpy(out, in, lead * sizeof(T));
    for (std::size_t i = lead; i < rowSamples; ++i)
      out[i] = static_cast<T>(in[i] - in[i - static_cast<std::size_t>(channels)]);
  }
}

struct StripJob {
  const OIIO::ImageSpec& imageSpec;
  const unsigned char* pixels;
  int rowsPerStrip;
  Coding coding;
  bool predict;
  std::size_t first;  // the image's strip that strips[0] holds
  std::vector<std::vector<unsigned char>>& strips;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex errorMutex{};
  std::exception_ptr error{};  // the first thread's exception (out of memory), for the caller

  void Work() {
    try {
      CompressSome();
    } catch (...) {
      std::lock_guard lock(errorMutex);
      if (!error) error = std::current_exception();
      failed = true;
    }
  }

  void CompressSome() {
    std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        coding.deflate ? libdeflate_alloc_compressor(coding.level) : nullptr);
    if (coding.deflate && !compressor) {
      failed = true;
      return;
    }
    const std::size_t rowBytes = imageSpec.scanline_bytes();
    std::vector<unsigned char> predicted;
    std::vector<unsigned char> packed;
    for (std::size_t s = next++; s < strips.size() && !failed; s = next++) {
      const int y0 = static_cast<int>(first + s) * rowsPerStrip;
      const auto rows = static_cast<std::size_t>(std::min(rowsPerStrip, imageSpec.height - y0));
      const unsigned char* in = pixels + rowBytes * static_cast<std::size_t>(y0);
      const std::size_t bytes = rowBytes * rows;
      if (!coding.deflate) {
        strips[s].assign(in, in + bytes);
        continue;
      }
      if (predict) {
        predicted.resize(bytes);
        const std::size_t rowSamples = rowBytes / imageSpec.format.size();
        if (imageSpec.format == OIIO::TypeDesc::UINT16)
          PredictRows(reinterpret_cast<const std::uint16_t*>(in),
                      reinterpret_cast<std::uint16_t*>(predicted.data()), rowSamples, rows,
                      imageSpec.nchannels);
        else
          PredictRows(in, predicted.data(), rowSamples, rows, imageSpec.nchannels);
        in = predicted.data();
      }
      packed.resize(libdeflate_zlib_compress_bound(compressor.get(), bytes));
      const std::size_t size =
          libdeflate_zlib_compress(compressor.get(), in, bytes, packed.data(), packed.size());
      if (size == 0) {
        failed = true;
        return;
      }
      strips[s].assign(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
    }
  }
};

// Compresses every strip, on the calling thread and up to threads - 1 more; what a thread
// throws (out of memory) is thrown here once all have stopped.
bool CompressStrips(StripJob& job, int threads) {
  std::vector<std::thread> helpers;
  const int wanted = std::clamp(threads, 1, static_cast<int>(job.strips.size()));
  for (int t = 1; t < wanted; ++t) {
    try {
      helpers.emplace_back([&job] { job.Work(); });
    } catch (const std::system_error&) {
      break;  // the system has no more threads to give: fewer share the strips
    }
  }
  job.Work();
  for (std::thread& helper : helpers) helper.join();
  if (job.error) std::rethrow_exception(job.error);
  return !job.failed;
}

// libtiff's choice of type for the strips' sizes: SHORT for several strips whose size cannot
// reach 2^16, assuming compressed ones may grow to ten times their rows' size.
bool ShortCounts(const OIIO::ImageSpec& imageSpec, int rowsPerStrip, const Coding& coding,
                 std::size_t stripCount) {
  const std::uint64_t stripSize =
      static_cast<std::uint64_t>(imageSpec.scanline_bytes()) *
      static_cast<std::uint64_t>(std::min(rowsPerStrip, imageSpec.height));
  constexpr std::uint64_t kShortMax = 0xffff;
  return stripCount > 1 && (coding.deflate ? stripSize < kShortMax / 10 : stripSize <= kShortMax);
}

}  // namespace

bool EncodeTiff(const OIIO::ImageSpec& imageSpec, const void* pixels, int threads,
                FileOutput& file) {
  const OIIO::TypeDesc format = imageSpec.format;
  if ((format != OIIO::TypeDesc::UINT8 && format != OIIO::TypeDesc::UINT16) ||
      imageSpec.nchannels < 1 || imageSpec.width <= 0 || imageSpec.height <= 0 ||
      imageSpec.depth > 1 || imageSpec.tile_width > 0 || !imageSpec.channelformats.empty() ||
      imageSpec.get_string_attribute("planarconfig", "contig") != "contig" ||
      imageSpec.image_bytes() > kMaxClassicFile)
    return false;
  const std::optional<Coding> coding = CodingOf(imageSpec);
  if (!coding) return false;
  std::optional<TiffDirectory> directory = LibraryDirectory(imageSpec);
  if (!directory || !Matches(*directory, imageSpec, coding->deflate)) return false;

  const int asked = imageSpec.get_int_attribute("tiff:RowsPerStrip", kLibraryRowsPerStrip);
  // As the library writes it: taller than a small image, when it is.
  const int rowsPerStrip = asked > 0 ? asked : kLibraryRowsPerStrip;
  const std::size_t stripCount =
      (static_cast<std::size_t>(imageSpec.height) + rowsPerStrip - 1) / rowsPerStrip;
  const bool predict = directory->Number(kTagPredictor).value_or(1) == kPredictorHorizontal;

  // The header, then the strips a batch at a time (so that only a batch of them is held),
  // then the directory, whose offset goes into the header last.
  const unsigned char header[8] = {'I', 'I', 42, 0, 0, 0, 0, 0};
  if (file.write(header, sizeof header) != sizeof header) return false;
  std::vector<std::uint32_t> offsets(stripCount);
  std::vector<std::uint32_t> counts(stripCount);
  std::uint64_t at = sizeof header;
  const std::size_t batch = static_cast<std::size_t>(std::max(threads, 1)) * kStripsPerThread;
  for (std::size_t first = 0; first < stripCount; first += batch) {
    std::vector<std::vector<unsigned char>> strips(std::min(batch, stripCount - first));
    StripJob job{
        imageSpec, static_cast<const unsigned char*>(pixels), rowsPerStrip, *coding, predict, first,
        strips};
    if (!CompressStrips(job, threads)) return false;
    for (std::size_t s = 0; s < strips.size(); ++s) {
      if (at + strips[s].size() > kMaxClassicFile ||
          file.write(strips[s].data(), strips[s].size()) != strips[s].size())
        return false;
      offsets[first + s] = static_cast<std::uint32_t>(at);
      counts[first + s] = static_cast<std::uint32_t>(strips[s].size());
      at += strips[s].size();
      std::vector<unsigned char>().swap(strips[s]);
    }
  }
  directory->Set(kTagImageLength, {static_cast<std::uint32_t>(imageSpec.height)}, true);
  directory->Set(kTagRowsPerStrip, {static_cast<std::uint32_t>(rowsPerStrip)}, true);
  directory->Set(kTagStripOffsets, offsets, false);
  directory->Set(kTagStripByteCounts, counts,
                 ShortCounts(imageSpec, rowsPerStrip, *coding, stripCount));
  if (at % 2 != 0) {  // a directory starts on a word boundary
    const unsigned char pad = 0;
    if (file.write(&pad, 1) != 1) return false;
    ++at;
  }
  std::vector<unsigned char> tail;
  std::map<std::uint16_t, std::size_t> valueAt;
  const std::uint32_t directoryAt =
      AppendTiffDirectory(*directory, static_cast<std::uint32_t>(at), tail, valueAt);
  if (at + tail.size() > kMaxClassicFile || file.write(tail.data(), tail.size()) != tail.size())
    return false;
  unsigned char offset[4];
  std::memcpy(offset, &directoryAt, 4);
  return file.pwrite(offset, 4, 4) == 4 && file.Error() == 0;
}

}  // namespace kelvane::cli
