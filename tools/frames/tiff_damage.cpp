// The TIFF half of tools/decoder_damage.h.
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "tools/decoder_damage.h"

namespace kelvane::cli {
namespace {

// libtiff reports through process-wide handlers; the decode runs on the calling thread.
struct Watch {
  bool active = false;
  bool warnings = false;  // those about the header (an unknown tag) are no damage
  std::string first;
};
thread_local Watch t_watch;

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
  static std::once_flag once;
  std::call_once(once, [] {
    TIFFSetErrorHandlerExt(OnTiffError);
    TIFFSetWarningHandlerExt(OnTiffWarning);
  });
}

struct Closer {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

std::string Decode(const std::string& path, int directory) {
  const std::unique_ptr<TIFF, Closer> tiff(TIFFOpen(path.c_str(), "r"));
  if (!tiff) return t_watch.first.empty() ? "the file cannot be opened" : t_watch.first;
  if (!TIFFSetDirectory(tiff.get(), static_cast<tdir_t>(directory))) return t_watch.first;
  t_watch.warnings = true;
  const bool tiled = TIFFIsTiled(tiff.get()) != 0;
  const tmsize_t size = tiled ? TIFFTileSize(tiff.get()) : TIFFStripSize(tiff.get());
  const uint32_t chunks = tiled ? TIFFNumberOfTiles(tiff.get()) : TIFFNumberOfStrips(tiff.get());
  if (size <= 0) return t_watch.first;
  std::vector<unsigned char> buffer(static_cast<std::size_t>(size));
  for (uint32_t c = 0; c < chunks && t_watch.first.empty(); ++c) {
    const tmsize_t got = tiled ? TIFFReadEncodedTile(tiff.get(), c, buffer.data(), size)
                               : TIFFReadEncodedStrip(tiff.get(), c, buffer.data(), size);
    if (got < 0 && t_watch.first.empty())
      return tiled ? "a tile cannot be decoded" : "a strip cannot be decoded";
  }
  return t_watch.first;
}

}  // namespace

std::string TiffDamage(const std::string& path, int directory) {
  InstallOnce();
  t_watch = {true, false, {}};
  std::string damage = Decode(path, directory);
  t_watch = {};
  return damage;
}

}  // namespace kelvane::cli
