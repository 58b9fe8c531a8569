// The TIFF half of tools/decoder_damage.h.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "tools/decoder_damage.h"

namespace kelvane::cli {
namespace {

// libtiff reports through process-wide handlers; the decode runs on the calling thread.
struct Watch {
  // The handlers stay installed for the life of the process, so this gate drops reports made on a
  // thread outside a check.
  bool active = false;
  bool warnings = false;  // those about the header (an unknown tag) are no damage
  // Empty means nothing has been reported, which is how the decode loops know they may go on.
  std::string first;
};
// One watch per thread keeps checks running at the same time from mixing their reports, since a
// handler runs on the thread that called the library.
thread_local Watch t_watch;

// Keeps the first report of a check and drops later ones, which are often consequences of it. Text
// beyond 511 characters is cut off by vsnprintf.
void Record(const char* module, const char* format, va_list args) {
  if (!t_watch.active || !t_watch.first.empty()) return;
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  t_watch.first = module != nullptr && *module != '\0' ? std::string(module) + ": " + text : text;
}

extern "C" void OnTiffError(thandle_t, const char* module, const char* format, va_list args) {
  Record(module, format, args);
}

extern "C" void OnTiffWarning(thandle_t, const char* module, const char* format, va_list args) {
  if (t_watch.warnings) Record(module, format, args);
}

// The "Ext" handlers are called beside the ones OpenImageIO installs, not instead of them.
void InstallOnce() {
  // Frames may be checked from several threads, and call_once makes the others wait until both
  // handlers are in place.
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandlerExt(OnTiffError);
    TIFFSetWarningHandlerExt(OnTiffWarning);
  });
}

struct Closer {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

using TiffFile = std::unique_ptr<TIFF, Closer>;

// "" when the file opens at `directory`, the first report otherwise.
std::string Open(const std::string& path, int directory, TiffFile& tiff) {
  // Opening already reads the first directory; warnings raised here and by the directory change
  // are dropped because t_watch.warnings is still false.
  tiff.reset(TIFFOpen(path.c_str(), "r"));
  // The fixed texts stand in when the library fails without a report, because an empty string
  // would tell the caller that the file opened.
  if (!tiff) return t_watch.first.empty() ? "the file cannot be opened" : t_watch.first;
  if (!TIFFSetDirectory(tiff.get(), static_cast<tdir_t>(directory)))
    return t_watch.first.empty() ? "the image cannot be found" : t_watch.first;
  // The header is read by now, so warnings from here on concern the pixel data and count as
  // damage.
  t_watch.warnings = true;
  return "";
}

// Decodes all strips or tiles into one reused buffer and discards the pixels; what matters is
// whether the library reports something or returns a negative count.
std::string Decode(const std::string& path, int directory) {
  TiffFile tiff;
  if (std::string why = Open(path, directory, tiff); !why.empty()) return why;
  const bool tiled = TIFFIsTiled(tiff.get()) != 0;
  const tmsize_t size = tiled ? TIFFTileSize(tiff.get()) : TIFFStripSize(tiff.get());
  const uint32_t chunks = tiled ? TIFFNumberOfTiles(tiff.get()) : TIFFNumberOfStrips(tiff.get());
  if (size <= 0) return t_watch.first;
  std::vector<unsigned char> buffer(static_cast<std::size_t>(size));
  // The report is tested as well as the return value because a codec can complain and still return
  // a byte count.
  for (uint32_t c = 0; c < chunks && t_watch.first.empty(); ++c) {
    const tmsize_t got = tiled ? TIFFReadEncodedTile(tiff.get(), c, buffer.data(), size)
                               : TIFFReadEncodedStrip(tiff.get(), c, buffer.data(), size);
    if (got < 0 && t_watch.first.empty())
      return tiled ? "a tile cannot be decoded" : "a strip cannot be decoded";
  }
  return t_watch.first;
}

// Strips whose decoded bytes are the pixels as OpenImageIO lays them out: interleaved samples
// of unsigned integers, RGB or grey, no palette, no colour conversion by the codec.
bool PlainLayout(TIFF* tiff, int bits, int channels, int width, int height) {
  uint16_t planar = 0, sampleFormat = 0, photometric = 0, bitsPerSample = 0, samples = 0,
           compression = 0;
  uint32_t fileWidth = 0, fileHeight = 0;
  TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
  // These three tags have no default value, so a file lacking one of them cannot be matched
  // against the frame.
  if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) ||
      !TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &fileWidth) ||
      !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &fileHeight))
    return false;
  const bool codec = compression == COMPRESSION_NONE || compression == COMPRESSION_LZW ||
                     compression == COMPRESSION_ADOBE_DEFLATE || compression == COMPRESSION_DEFLATE;
  return codec && !TIFFIsTiled(tiff) && planar == PLANARCONFIG_CONTIG &&
         sampleFormat == SAMPLEFORMAT_UINT && bitsPerSample == bits && samples == channels &&
         (photometric == PHOTOMETRIC_RGB || photometric == PHOTOMETRIC_MINISBLACK) &&
         static_cast<int64_t>(fileWidth) == width && static_cast<int64_t>(fileHeight) == height;
}

// Has three outcomes: nullopt when the layout does not allow decoding straight into the frame, an
// empty string when the pixels are filled, and a text when there is damage. In the last case the
// frame may be partly written.
std::optional<std::string> DecodeInto(const std::string& path, int directory,
                                      const PlainFrame& frame) {
  TiffFile tiff;
  if (std::string why = Open(path, directory, tiff); !why.empty()) return why;
  if (!PlainLayout(tiff.get(), frame.bits, frame.channels, frame.width, frame.height))
    return std::nullopt;
  uint32_t rowsPerStrip = 0;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
  // For example, 10 pixels of 3 channels at 16 bits give 10 * 3 * 2 = 60 bytes.
  const std::size_t rowBytes =
      static_cast<std::size_t>(frame.width) * frame.channels * (frame.bits / 8);
  // The library's own row size must agree, since strips are decoded directly into the frame with
  // no padding between rows.
  if (rowsPerStrip == 0 || TIFFScanlineSize64(tiff.get()) != rowBytes) return std::nullopt;
  const std::size_t total = rowBytes * static_cast<std::size_t>(frame.height);
  // A file without the rows-per-strip tag gets a huge default, and the minimum with the height
  // turns that into one strip holding the whole image.
  const std::size_t stripBytes = rowBytes * std::min<uint64_t>(rowsPerStrip, frame.height);
  const uint32_t strips = TIFFNumberOfStrips(tiff.get());
  // With 100 rows and 32 per strip, three strips cover 96 rows and are refused here, while four
  // cover 128 and pass.
  if (static_cast<uint64_t>(strips) * stripBytes < total) return "a strip is missing";
  auto* pixels = static_cast<unsigned char*>(frame.pixels);
  for (uint32_t s = 0; s < strips && t_watch.first.empty(); ++s) {
    const std::size_t offset = static_cast<std::size_t>(s) * stripBytes;
    // Strips past the end of the image have no place in the frame's buffer and are ignored.
    if (offset >= total) break;
    // The last strip may hold fewer rows: in the example of 100 rows, strip 3 starts at row 96 and
    // 4 rows are wanted. This bound also keeps the write inside the buffer.
    const std::size_t want = std::min(stripBytes, total - offset);
    const tmsize_t got =
        TIFFReadEncodedStrip(tiff.get(), s, pixels + offset, static_cast<tmsize_t>(want));
    // A short strip counts as damage even without a report, as part of the frame would be left
    // unfilled.
    if ((got < 0 || static_cast<std::size_t>(got) != want) && t_watch.first.empty())
      return "a strip cannot be decoded";
  }
  return t_watch.first;
}

}  // namespace

std::optional<std::string> TiffDecodeChecked(const std::string& path, int directory,
                                             const PlainFrame& frame) {
  // Row sizes are computed with bits / 8, so other depths are turned down before the file is
  // opened.
  if (frame.bits != 8 && frame.bits != 16) return std::nullopt;
  InstallOnce();
  // Starts with no report left from an earlier check, and with warnings off until Open has read
  // the header.
  t_watch = {true, false, {}};
  std::optional<std::string> damage = DecodeInto(path, directory, frame);
  // Ends the watch, so that later library calls on this thread record nothing.
  t_watch = {};
  return damage;
}

std::string TiffDamage(const std::string& path, int directory) {
  InstallOnce();
  t_watch = {true, false, {}};
  std::string damage = Decode(path, directory);
  t_watch = {};
  return damage;
}

}  // namespace kelvane::cli
