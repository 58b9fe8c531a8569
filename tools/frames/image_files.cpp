#include "tools/image_files.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/decoder_damage.h"
#include "tools/file_frame.h"
#include "tools/file_output.h"
#include "tools/header_promises.h"
#include "tools/image_parts.h"
#include "tools/input_file.h"
#include "tools/memory_budget.h"
#include "tools/png_encoder.h"
#include "tools/tiff_encoder.h"
#include "tools/whole_file.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

// Once per process: the TIFF reader's parallel strip decoding reads past the end of a
// truncated file (a crash); one strip at a time it reports the damage instead. Errors are
// always fetched and reported by us, so the library is not to print them as well.
void ConfigureLibraryOnce() {
  static const bool configured = [] {
    OIIO::attribute("tiff:multithread", 0);
    OIIO::attribute("print_uncaught_errors", 0);
    return true;
  }();
  (void)configured;
}

// Library messages may run over several lines (one per damaged strip); the first says it.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

OIIO::TypeDesc TypeFor(SampleDepth depth) {
  switch (depth) {
    case SampleDepth::k8: return OIIO::TypeDesc::UINT8;
    case SampleDepth::k16: return OIIO::TypeDesc::UINT16;
    case SampleDepth::k32: return OIIO::TypeDesc::FLOAT;
  }
  return OIIO::TypeDesc::FLOAT;
}

SampleDepth DepthOf(const OIIO::ImageSpec& imageSpec) {
  switch (imageSpec.format.basetype) {
    case OIIO::TypeDesc::UINT8:
    case OIIO::TypeDesc::INT8: return SampleDepth::k8;
    case OIIO::TypeDesc::UINT16:
    case OIIO::TypeDesc::INT16: return SampleDepth::k16;
    default: return SampleDepth::k32;
  }
}

template <typename T>
T OpaqueValue() {
  if constexpr (std::is_same_v<T, float>)
    return 1.0f;
  else
    return static_cast<T>(~T(0));
}

// Spreads `channels` file samples per pixel into RGBA.
template <typename T>
void ExpandToRgba(const std::vector<T>& file, int channels, int alphaChannel, bool redGreen,
                  RgbaImage& out) {
  T* dst = out.As<T>();
  const std::size_t pixels = static_cast<std::size_t>(out.width) * out.height;
  for (std::size_t p = 0; p < pixels; ++p) {
    const T* src = file.data() + p * channels;
    T* d = dst + p * 4;
    if (redGreen) {
      d[0] = src[0];
      d[1] = src[1];
      d[2] = T(0);
      d[3] = OpaqueValue<T>();
    } else if (channels < 3) {  // grey, maybe with alpha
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

// Some readers fill a damaged or truncated file's missing part and report it only as an
// error, or only to the decoding library's own handlers.
void ReadPixels(OIIO::ImageInput& in, int subimage, const std::string& path, OIIO::TypeDesc type,
                void* pixels) {
  const std::string_view format = in.format_name();
  // Plain TIFF strips are decoded once, by libtiff, which also watches them for damage; plain
  // PNG files by libdeflate, several times faster than the library's zlib stream.
  if ((format == "tiff" || format == "png") &&
      (type == OIIO::TypeDesc::UINT8 || type == OIIO::TypeDesc::UINT16)) {
    const OIIO::ImageSpec& imageSpec = in.spec();
    const PlainFrame frame{imageSpec.width, imageSpec.height, imageSpec.nchannels,
                           static_cast<int>(type.size() * 8), pixels};
    if (imageSpec.format == type && imageSpec.x == 0 && imageSpec.y == 0) {
      const std::optional<std::string> why = format == "tiff"
                                                 ? TiffDecodeChecked(path, subimage, frame)
                                                 : PngDecodeChecked(path, frame);
      if (why) {
        if (!why->empty()) throw CliError("cannot read image " + path + ": " + *why);
        return;
      }
    }
  }
  const bool read = in.read_image(subimage, 0, 0, in.spec().nchannels, type, pixels);
  std::string why = !read || in.has_error() ? FirstLine(in.geterror()) : "";
  if (read && why.empty() && format == "tiff") why = TiffDamage(path, subimage);
  if (read && why.empty() && format == "jpeg") why = JpegDamage(path);
  if (!read || !why.empty())
    throw CliError("cannot read image " + path + ": " +
                   (why.empty() ? "the file is damaged" : why));
}

template <typename T>
void ReadInto(OIIO::ImageInput& in, int subimage, const std::string& path, RgbaImage& out) {
  const OIIO::ImageSpec& imageSpec = in.spec();
  const int channels = imageSpec.nchannels;
  std::vector<T> file(static_cast<std::size_t>(imageSpec.width) * imageSpec.height * channels);
  ReadPixels(in, subimage, path, TypeFor(out.depth), file.data());
  // Extra channels (depth, say) are not alpha unless the file says so; a plain fourth
  // channel is.
  int alpha = -1;
  if (channels >= 4)
    alpha = imageSpec.alpha_channel >= 3 ? imageSpec.alpha_channel : channels == 4 ? 3 : -1;
  const bool redGreen = channels == 2 && imageSpec.alpha_channel != 1 &&
                        imageSpec.channel_name(0) == "R" && imageSpec.channel_name(1) == "G";
  ExpandToRgba(file, channels, alpha, redGreen, out);
}

// The pixels, and the bytes they take decoded as the tool holds them (at least four channels,
// 16-bit and wider integers as 16 bits, the rest as float), against what the machine has: a
// header may claim a frame that no memory holds.
void CheckSize(const std::string& path, const OIIO::ImageSpec& imageSpec, std::uint64_t maxPixels) {
  const std::uint64_t pixels =
      static_cast<std::uint64_t>(imageSpec.width) * static_cast<std::uint64_t>(imageSpec.height);
  if (pixels > maxPixels)
    throw CliError(fmt::format(
        "image {} is {}x{}, {} pixels, over the limit of {}; raise it with --max-pixels", path,
        imageSpec.width, imageSpec.height, pixels, maxPixels));
  const std::uint64_t sample = BytesPerSample(DepthOf(imageSpec));
  const std::uint64_t bytes =
      pixels * static_cast<std::uint64_t>(std::max(imageSpec.nchannels, 4)) * sample;
  const std::uint64_t available = AvailableMemory();
  if (available != 0 && bytes > available)
    throw CliError(fmt::format(
        "not enough memory to read image {} ({}x{}, {} channels): {} MiB decoded, and {} MiB "
        "of memory is available",
        path, imageSpec.width, imageSpec.height, imageSpec.nchannels, bytes >> 20,
        available >> 20));
}

bool DiskIsFull(const std::string& file) {
  struct statvfs disk {};
  const fs::path folder = fs::path(file).parent_path();
  return ::statvfs(folder.empty() ? "." : folder.c_str(), &disk) == 0 && disk.f_bavail == 0;
}

// A library's own message seldom says why a file could not be written; a full disk or a
// folder we may not write is named when it is the case.
[[noreturn]] void WriterFailed(const std::string& path, const std::string& temporary,
                               std::string why) {
  why = why.empty() ? "the image writer failed" : FirstLine(why);
  const fs::path folder = fs::path(temporary).parent_path();
  if (DiskIsFull(temporary))
    why = CauseOf(ENOSPC) + ": " + why;
  else if (::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0)
    why = CauseOf(errno) + ": " + why;
  throw CliError("cannot write " + path + ": " + why);
}

OIIO::ImageSpec SpecFor(const RgbaImage& image) {
  OIIO::ImageSpec imageSpec(image.width, image.height, 4, TypeFor(image.depth));
  imageSpec.attribute("oiio:UnassociatedAlpha", 1);
  return imageSpec;
}

// The library's encoder, or our own where we have a faster one, writing the temporary file
// through our own checked writes (and no library file handling, nor its fatal errors). False
// when neither can work that way: what they wrote then does not count.
bool EncodeThroughProxy(const std::string& path, const std::string& temporary,
                        OIIO::ImageOutput& out, const OIIO::ImageSpec& imageSpec, const void* data,
                        int threads) {
  const std::string_view format = out.format_name();
  // The TIFF writer's Exif directory (written for a colour space, say) comes out without the
  // image's own directory fields when it writes to a proxy: TIFF goes through a file.
  if (format != "tiff" && !out.supports("ioproxy")) return false;
  FileOutput file(temporary);
  bool encoded = false;
  if (file.Error() == 0 && format == "tiff") {
    encoded = EncodeTiff(imageSpec, data, threads, file);
  } else if (file.Error() == 0) {
    const bool opened = out.set_ioproxy(&file) && out.open(path, imageSpec);
    const bool wrote = opened && out.write_image(imageSpec.format, data);
    encoded = opened && out.close() && wrote && !out.has_error();
  }
  if (!file.Finish()) throw CliError("cannot write " + path + ": " + CauseOf(file.Error()));
  return encoded;
}

// Writers that only write files of their own may ignore a failed write: what they wrote is
// read back, a few rows at a time, before it may replace anything.
void WriteThroughLibrary(const std::string& path, const std::string& temporary,
                         OIIO::ImageOutput& out, const OIIO::ImageSpec& imageSpec,
                         const void* data) {
  if (!out.open(temporary, imageSpec)) WriterFailed(path, temporary, out.geterror());
  // The TIFF writer records an error about its empty Exif block and still writes a whole
  // file; the read-back below is what decides.
  const bool wrote = out.write_image(imageSpec.format, data);
  if (!out.close() || !wrote) WriterFailed(path, temporary, out.geterror());
  auto in = OIIO::ImageInput::open(temporary);
  bool whole = in && in->spec().width == imageSpec.width && in->spec().height == imageSpec.height;
  // TIFF strips are decoded by libtiff, every error and warning about the data counting,
  // without turning the samples into floats.
  if (whole && std::string_view(out.format_name()) == "tiff") {
    in.reset();
    const std::string why = TiffDamage(temporary, 0);
    if (!why.empty()) WriterFailed(path, temporary, "the written file does not read back whole");
    return;
  }
  constexpr int kRowsPerRead = 64;
  std::vector<float> back;
  for (int y = 0; whole && y < imageSpec.height; y += kRowsPerRead) {
    const int end = std::min(imageSpec.height, y + kRowsPerRead);
    back.resize(static_cast<std::size_t>(end - y) * imageSpec.width * in->spec().nchannels);
    whole = in->read_scanlines(0, 0, y, end, 0, 0, in->spec().nchannels, OIIO::TypeDesc::FLOAT,
                               back.data()) &&
            !in->has_error();
  }
  if (!whole) WriterFailed(path, temporary, "the written file does not read back whole");
}

void WriteWhole(const std::string& path, const OIIO::ImageSpec& imageSpec, const void* data,
                int threads) {
  ConfigureLibraryOnce();
  try {
    auto out = OIIO::ImageOutput::create(path);
    if (!out) throw CliError("cannot write " + path + ": " + FirstLine(OIIO::geterror()));
    std::vector<unsigned char> encoded;
    if (std::string_view(out->format_name()) == "png" &&
        EncodePng(imageSpec, data, imageSpec.get_int_attribute("png:compressionLevel", 6),
                  encoded)) {
      WriteFileWhole(
          path, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
      return;
    }
    WriteFileWholeWith(path, [&](const std::string& temporary) {
      if (EncodeThroughProxy(path, temporary, *out, imageSpec, data, threads)) return;
      auto fresh = OIIO::ImageOutput::create(path);
      if (!fresh) throw CliError("cannot write " + path + ": " + FirstLine(OIIO::geterror()));
      WriteThroughLibrary(path, temporary, *fresh, imageSpec, data);
    });
  } catch (const std::bad_alloc&) {
    throw CliError(fmt::format("not enough memory to write {} ({}x{})", path, imageSpec.width,
                               imageSpec.height));
  }
}

struct OpenedImage {
  std::unique_ptr<OIIO::ImageInput> in;
  int subimage = 0;
};

// The reader for the file's extension when it takes the file; OpenImageIO's own choice
// otherwise (it reads a name with '?' as malformed).
std::unique_ptr<OIIO::ImageInput> CreateReader(const std::string& path) {
  const std::string extension = fs::path(path).extension().string();
  if (extension.size() > 1) {
    // A fresh reader: one that has looked at the file may not open it again.
    auto probe = OIIO::ImageInput::create(extension.substr(1));
    if (probe && probe->valid_file(path)) return OIIO::ImageInput::create(extension.substr(1));
  }
  OIIO::geterror();  // a failed guess is no error of the file's
  return OIIO::ImageInput::create(path);
}

OpenedImage OpenImage(const std::string& path, const ReadLimits& limits) {
  ConfigureLibraryOnce();
  CheckInputFile(path);
  CheckHeaderPromises(path, limits.maxPixels);
  // Keep straight (unassociated) colour exactly as stored; the effect does not unpremultiply.
  OIIO::ImageSpec config;
  config.attribute("oiio:UnassociatedAlpha", 1);
  OpenedImage opened{CreateReader(path), 0};
  OIIO::ImageSpec first;
  if (!opened.in || !opened.in->open(path, first, config)) {
    const std::string why = opened.in ? opened.in->geterror() : OIIO::geterror();
    throw CliError("cannot read image " + path + ": " + FirstLine(why));
  }
  opened.subimage = ChoosePart(*opened.in, path, limits.part);
  const OIIO::ImageSpec& imageSpec = opened.in->spec();
  if (imageSpec.width <= 0 || imageSpec.height <= 0 || imageSpec.nchannels <= 0 ||
      imageSpec.depth > 1)
    throw CliError("cannot read image " + path + ": not a 2-D image with channels");
  CheckSize(path, imageSpec, limits.maxPixels);
  return opened;
}

}  // namespace

RgbaImage ReadImageFile(const std::string& path, const ReadLimits& limits) {
  const OpenedImage opened = OpenImage(path, limits);
  OIIO::ImageInput& in = *opened.in;
  const OIIO::ImageSpec& imageSpec = in.spec();
  try {
    RgbaImage image(imageSpec.width, imageSpec.height, DepthOf(imageSpec));
    switch (image.depth) {
      case SampleDepth::k8: ReadInto<std::uint8_t>(in, opened.subimage, path, image); break;
      case SampleDepth::k16: ReadInto<std::uint16_t>(in, opened.subimage, path, image); break;
      case SampleDepth::k32: ReadInto<float>(in, opened.subimage, path, image); break;
    }
    return image;
  } catch (const std::bad_alloc&) {
    throw CliError(fmt::format("not enough memory to read image {} ({}x{}, {} channels)", path,
                               imageSpec.width, imageSpec.height, imageSpec.nchannels));
  }
}

void WriteImageFile(const std::string& path, const RgbaImage& image) {
  WriteWhole(path, SpecFor(image), image.samples.data(), 1);
}

std::size_t BytesPerSample(SampleType type) {
  switch (type) {
    case SampleType::UInt8: return 1;
    case SampleType::UInt16:
    case SampleType::Half: return 2;
    case SampleType::Float: return 4;
  }
  return 4;
}

OIIO::TypeDesc TypeDescOf(SampleType type) {
  switch (type) {
    case SampleType::UInt8: return OIIO::TypeDesc::UINT8;
    case SampleType::UInt16: return OIIO::TypeDesc::UINT16;
    case SampleType::Half: return OIIO::TypeDesc::HALF;
    case SampleType::Float: return OIIO::TypeDesc::FLOAT;
  }
  return OIIO::TypeDesc::FLOAT;
}

SampleType ParseSampleType(const std::string& text) {
  if (text == "uint8") return SampleType::UInt8;
  if (text == "uint16") return SampleType::UInt16;
  if (text == "half") return SampleType::Half;
  if (text == "float") return SampleType::Float;
  throw CliError(fmt::format("unknown output depth -d {}: use uint8, uint16, half or float", text));
}

bool FileFrame::RedGreen() const {
  return imageSpec.nchannels == 2 && imageSpec.alpha_channel != 1 &&
         imageSpec.channel_name(0) == "R" && imageSpec.channel_name(1) == "G";
}

int FileFrame::AlphaChannel() const {
  if (RedGreen()) return -1;
  if (imageSpec.alpha_channel >= 0 && imageSpec.alpha_channel < imageSpec.nchannels &&
      imageSpec.alpha_channel != 0)
    return imageSpec.alpha_channel;
  if (imageSpec.nchannels == 2) return 1;
  return imageSpec.nchannels == 4 ? 3 : -1;
}

namespace {

SampleType SampleTypeOf(const OIIO::TypeDesc& format) {
  switch (format.basetype) {
    case OIIO::TypeDesc::UINT8:
    case OIIO::TypeDesc::INT8: return SampleType::UInt8;
    case OIIO::TypeDesc::UINT16:
    case OIIO::TypeDesc::INT16: return SampleType::UInt16;
    case OIIO::TypeDesc::HALF: return SampleType::Half;
    default: return SampleType::Float;
  }
}

FileFrame HeaderOf(const OIIO::ImageSpec& imageSpec) {
  FileFrame frame;
  frame.imageSpec = imageSpec;
  // Channels of mixed types are held at the widest, as one type.
  frame.type = SampleTypeOf(imageSpec.format);
  for (const OIIO::TypeDesc& channel : imageSpec.channelformats)
    if (BytesPerSample(SampleTypeOf(channel)) > BytesPerSample(frame.type))
      frame.type = SampleTypeOf(channel);
  frame.imageSpec.channelformats.clear();
  frame.imageSpec.set_format(TypeDescOf(frame.type));
  return frame;
}

// What the plan chose, or what the format does fast by default.
void SetCompression(const std::string& formatName, const WriteSettings& settings,
                    OIIO::ImageSpec& imageSpec) {
  for (const char* name :
       {"compression", "Compression", "png:compressionLevel", "png:filter", "tiff:zipquality"})
    imageSpec.erase_attribute(name);
  if (formatName == "png") {
    // The pixel stream is libdeflate's (tools/png_encoder.h): its level 1 is its fastest and
    // still gives about a tenth fewer bytes than zlib's level 3 on grainy footage.
    constexpr int kPngFilterSub =
        0x10;  // libpng's PNG_FILTER_SUB: fast, and close to the best filter's size
    imageSpec.attribute("png:compressionLevel", settings.pngLevel.value_or(1));
    imageSpec.attribute("png:filter", kPngFilterSub);
    return;
  }
  if (!settings.compression.empty()) {
    imageSpec.attribute("compression", settings.compression);
    return;
  }
  if (formatName == "openexr" || formatName == "tiff") imageSpec.attribute("compression", "zip:1");
  // An input's strip height (often the whole frame) is no property of the picture; the
  // writer's own strips are compressed in parallel.
  if (formatName == "tiff") imageSpec.erase_attribute("tiff:RowsPerStrip");
}

}  // namespace

FileFrame ReadFileHeader(const std::string& path, const ReadLimits& limits) {
  return HeaderOf(OpenImage(path, limits).in->spec());
}

FileFrame ReadFileFrame(const std::string& path, const ReadLimits& limits) {
  const OpenedImage opened = OpenImage(path, limits);
  FileFrame frame = HeaderOf(opened.in->spec());
  try {
    frame.pixels.resize(frame.RowBytes() * static_cast<std::size_t>(frame.Height()));
  } catch (const std::bad_alloc&) {
    throw CliError(fmt::format("not enough memory to read image {} ({}x{}, {} channels)", path,
                               frame.Width(), frame.Height(), frame.Channels()));
  }
  ReadPixels(*opened.in, opened.subimage, path, TypeDescOf(frame.type), frame.pixels.data());
  return frame;
}

FileFrame ConvertFrame(const FileFrame& frame, SampleType type) {
  if (frame.type == type) return frame;
  FileFrame out;
  out.imageSpec = frame.imageSpec;
  out.imageSpec.set_format(TypeDescOf(type));
  out.imageSpec.erase_attribute("oiio:BitsPerSample");
  out.type = type;
  out.pixels.resize(out.RowBytes() * static_cast<std::size_t>(out.Height()));
  // OpenImageIO's conversion rounds and clamps integers as files expect.
  const int rowSamples = frame.Width() * frame.Channels();
  for (int y = 0; y < frame.Height(); ++y)
    if (!OIIO::convert_pixel_values(TypeDescOf(frame.type), frame.Row(y), TypeDescOf(type),
                                    out.Row(y), rowSamples))
      throw CliError("cannot convert the image to the output depth");
  return out;
}

void WriteFileFrame(const std::string& path, const FileFrame& frame,
                    const WriteSettings& settings) {
  ConfigureLibraryOnce();
  auto probe = OIIO::ImageOutput::create(path);
  if (!probe) throw CliError("cannot write " + path + ": " + FirstLine(OIIO::geterror()));
  // The input's alpha association is carried over (its image description says when it was
  // straight), so that a reader of the output does not multiply by alpha twice.
  OIIO::ImageSpec imageSpec = frame.imageSpec;
  imageSpec.set_format(TypeDescOf(frame.type));
  SetCompression(probe->format_name(), settings, imageSpec);
  WriteWhole(path, imageSpec, frame.pixels.data(), settings.threads);
}

}  // namespace kelvane::cli
