/*
 * Reads image files into RGBA buffers and writes such buffers back through OpenImageIO. Reading
 * picks one of three sample depths from the file's format, lets the library convert to it, and
 * spreads the file's channels into four. Writing goes to a temporary name in the target's folder
 * and ends with a rename, so a failed write leaves an existing target as it was. Both directions
 * ask for unassociated alpha, so colours are not multiplied by it.
 */
#include "tools/image_files.h"

#include <unistd.h>

#include <OpenImageIO/imageio.h>

#include <atomic>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "tools/cli_error.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

OIIO::TypeDesc TypeFor(SampleDepth depth) {
  switch (depth) {
    case SampleDepth::k8: return OIIO::TypeDesc::UINT8;
    case SampleDepth::k16: return OIIO::TypeDesc::UINT16;
    case SampleDepth::k32: return OIIO::TypeDesc::FLOAT;
  }
  return OIIO::TypeDesc::FLOAT;
}

// Signed 8- and 16-bit files share the depth of their unsigned kin. The rest, such as half, double
// and 32-bit integers, are read as float.
SampleDepth DepthOf(const OIIO::ImageSpec& imageSpec) {
  switch (imageSpec.format.basetype) {
    case OIIO::TypeDesc::UINT8:
    case OIIO::TypeDesc::INT8: return SampleDepth::k8;
    case OIIO::TypeDesc::UINT16:
    case OIIO::TypeDesc::INT16: return SampleDepth::k16;
    default: return SampleDepth::k32;
  }
}

// Full alpha: 1.0 for float, all bits set for integers, that is 255 for 8 bits and 65535 for 16.
// The cast is needed because ~ widens small types to int.
template <typename T>
T OpaqueValue() {
  if constexpr (std::is_same_v<T, float>) return 1.0f;
  else return static_cast<T>(~T(0));
}

// Spreads `channels` file samples per pixel into RGBA.
template <typename T>
void ExpandToRgba(const std::vector<T>& file, int channels, int alphaChannel, RgbaImage& out) {
  T* dst = out.As<T>();
  const std::size_t pixels = static_cast<std::size_t>(out.width) * out.height;
  for (std::size_t p = 0; p < pixels; ++p) {
    const T* src = file.data() + p * channels;
    T* d = dst + p * 4;
    // With one or two channels the first is copied to red, green and blue, and a second is taken
    // as alpha.
    if (channels < 3) {  // grey, maybe with alpha
      d[0] = d[1] = d[2] = src[0];
      d[3] = channels == 2 ? src[1] : OpaqueValue<T>();
    } else {
      d[0] = src[0];
      d[1] = src[1];
      d[2] = src[2];
      d[3] = alphaChannel >= 0 ? src[alphaChannel] : OpaqueValue<T>();
    }
  }
}

template <typename T>
void ReadInto(OIIO::ImageInput& in, const std::string& path, RgbaImage& out) {
  const OIIO::ImageSpec& imageSpec = in.spec();
  const int channels = imageSpec.nchannels;
  std::vector<T> file(static_cast<std::size_t>(imageSpec.width) * imageSpec.height * channels);
  // The library writes samples of TypeFor(out.depth) into a vector of T, so the two must agree;
  // the switch in ReadImageFile pairs them.
  if (!in.read_image(0, 0, 0, channels, TypeFor(out.depth), file.data()))
    throw CliError("cannot read image " + path + ": " + in.geterror());
  // Extra channels (depth, say) are not alpha unless the file says so; a plain fourth
  // channel is.
  int alpha = -1;
  // Four channels with no alpha marked give 3; five with alpha marked at 4 give 4; five with none
  // marked give -1, which ExpandToRgba turns into opaque. A mark below 3 is passed over, because
  // those channels hold the colour.
  if (channels >= 4) alpha = imageSpec.alpha_channel >= 3 ? imageSpec.alpha_channel : channels == 4 ? 3 : -1;
  ExpandToRgba(file, channels, alpha, out);
}

}  // namespace

RgbaImage ReadImageFile(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) throw CliError("input not found: " + path);
  if (fs::is_directory(path, ec)) throw CliError("input is a directory, not an image: " + path);
  // Keep straight (unassociated) colour exactly as stored; the effect does not unpremultiply.
  OIIO::ImageSpec config;
  config.attribute("oiio:UnassociatedAlpha", 1);
  auto in = OIIO::ImageInput::open(path, &config);
  if (!in) throw CliError("cannot read image " + path + ": " + OIIO::geterror());
  const OIIO::ImageSpec& imageSpec = in->spec();
  // Checked before the buffer is sized from these numbers; a depth above 1 means a volume, which
  // RgbaImage has no room for.
  if (imageSpec.width <= 0 || imageSpec.height <= 0 || imageSpec.nchannels <= 0 || imageSpec.depth > 1)
    throw CliError("cannot read image " + path + ": not a 2-D image with channels");
  RgbaImage image(imageSpec.width, imageSpec.height, DepthOf(imageSpec));
  switch (image.depth) {
    case SampleDepth::k8: ReadInto<std::uint8_t>(*in, path, image); break;
    case SampleDepth::k16: ReadInto<std::uint16_t>(*in, path, image); break;
    case SampleDepth::k32: ReadInto<float>(*in, path, image); break;
  }
  return image;
}

// For "shots/a.tif" in process 42 the first call gives "shots/.a.partial-42-0.tif". The same
// folder keeps the later rename within one file system, and the atomic counter keeps names apart
// between threads.
std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const fs::path target(path);
  const std::string name = fmt::format(".{}.partial-{}-{}{}", target.stem().string(), getpid(),
                                       counter++, target.extension().string());
  return (target.parent_path() / name).string();
}

void WriteImageFile(const std::string& path, const RgbaImage& image) {
  const std::string temporary = TemporaryNameFor(path);
  // The format is chosen from the final path's extension, though the file is opened under the
  // temporary name.
  auto out = OIIO::ImageOutput::create(path);
  if (!out) throw CliError("cannot write " + path + ": " + OIIO::geterror());
  OIIO::ImageSpec imageSpec(image.width, image.height, 4, TypeFor(image.depth));
  imageSpec.attribute("oiio:UnassociatedAlpha", 1);
  if (!out->open(temporary, imageSpec)) {
    std::string why = out->geterror();
    std::error_code ec;
    fs::remove(temporary, ec);
    throw CliError("cannot write " + path + ": " + why);
  }
  bool ok = out->write_image(TypeFor(image.depth), image.samples.data());
  // close() stands first so that it runs even after a failed write; it can also fail itself, as it
  // may still have data to write out.
  ok = out->close() && ok;
  if (!ok) {
    std::string why = out->geterror();
    std::error_code ec;
    fs::remove(temporary, ec);
    throw CliError("cannot write " + path + ": " + why);
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    std::error_code ignored;
    // A separate error code, so that the removal does not overwrite the rename's cause, which the
    // message needs.
    fs::remove(temporary, ignored);
    throw CliError("cannot write " + path + ": " + ec.message());
  }
}

}  // namespace kelvane::cli
