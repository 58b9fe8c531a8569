/*
 * Converts between FFmpeg pictures and packed RGB file frames of the same width and height.
 * ToFileFrame and ToPicture each keep their own swscale context, one per direction, which Context
 * reuses or replaces and the destructor frees. Colour tags decide the YUV matrix and range both
 * ways, while RGB is taken as full range.
 */
#include "tools/video/frame_convert.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <string>

#include <fmt/format.h>

#include "tools/cli_error.h"

namespace kelvane::cli::video {
namespace {

// FFmpeg's command-line tools convert with bicubic scaling; the same flags give the same
// samples as frames they extract.
constexpr int kSwsFlags = SWS_BICUBIC;

bool IsYuv(AVPixelFormat format) {
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
  return desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB) && desc->nb_components >= 3;
}

// The picture's matrix and range for the YUV side of a conversion; RGB is full range.
void SetDetails(SwsContext* context, AVPixelFormat src, AVPixelFormat dst, const ColourTags& tags) {
  const int* table = sws_getCoefficients(tags.matrix);
  // An unspecified range counts as limited, since only the JPEG value selects full.
  const bool full = tags.range == AVCOL_RANGE_JPEG;
  const int srcRange = IsYuv(src) ? full : 1;
  const int dstRange = IsYuv(dst) ? full : 1;
  // Zero brightness, with contrast and saturation of 1.0 in 16.16 fixed point, leaves the levels
  // to the matrix and range alone.
  sws_setColorspaceDetails(context, table, srcRange, table, dstRange, 0, 1 << 16, 1 << 16);
}

SwsContext* Context(SwsContext* cached, int width, int height, AVPixelFormat src, AVPixelFormat dst,
                    const ColourTags& tags) {
  // May free the cached context and return a new one when size or format changed, so callers must
  // store the result over the pointer they passed.
  SwsContext* context = sws_getCachedContext(cached, width, height, src, width, height, dst,
                                             kSwsFlags, nullptr, nullptr, nullptr);
  if (!context)
    throw CliError(fmt::format("cannot convert {} pictures to {}", av_get_pix_fmt_name(src),
                               av_get_pix_fmt_name(dst)));
  // Set on every call, because the cache compares sizes, formats and flags but not colour tags:
  // two pictures alike in shape can differ in matrix.
  SetDetails(context, src, dst, tags);
  return context;
}

// These formats hold all channels in one plane, which is why the callers fill only the first plane
// and stride.
AVPixelFormat PackedFormat(SampleType type, bool alpha) {
  if (type == SampleType::UInt16) return alpha ? AV_PIX_FMT_RGBA64LE : AV_PIX_FMT_RGB48LE;
  return alpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB24;
}

}  // namespace

ColourTags TagsOf(const AVFrame& frame) {
  return {frame.color_primaries, frame.color_trc, frame.colorspace, frame.color_range};
}

FrameConverter::~FrameConverter() {
  sws_freeContext(in_);
  sws_freeContext(out_);
}

void FrameConverter::ToFileFrame(const AVFrame& picture, bool deep, bool alpha, FileFrame& frame) {
  frame.type = deep ? SampleType::UInt16 : SampleType::UInt8;
  const int channels = alpha ? 4 : 3;
  frame.imageSpec =
      OIIO::ImageSpec(picture.width, picture.height, channels, TypeDescOf(frame.type));
  frame.pixels.resize(frame.RowBytes() * static_cast<std::size_t>(frame.Height()));
  const auto src = static_cast<AVPixelFormat>(picture.format);
  const AVPixelFormat dst = PackedFormat(frame.type, alpha);
  in_ = Context(in_, picture.width, picture.height, src, dst, TagsOf(picture));
  std::uint8_t* planes[4] = {reinterpret_cast<std::uint8_t*>(frame.pixels.data())};
  int strides[4] = {static_cast<int>(frame.RowBytes())};
  sws_scale(in_, picture.data, picture.linesize, 0, picture.height, planes, strides);
}

FramePtr FrameConverter::ToPicture(const FileFrame& frame, std::string_view pixelFormat,
                                   const ColourTags& tags) {
  // The copy gives the C function a terminated string, which a string_view does not promise.
  const AVPixelFormat dst = av_get_pix_fmt(std::string(pixelFormat).c_str());
  FramePtr picture(av_frame_alloc());
  if (!picture) throw std::bad_alloc();
  picture->format = dst;
  picture->width = frame.Width();
  picture->height = frame.Height();
  picture->color_primaries = static_cast<AVColorPrimaries>(tags.primaries);
  picture->color_trc = static_cast<AVColorTransferCharacteristic>(tags.transfer);
  // RGB output ignores the matrix and range in the tags, matching how SetDetails converts it.
  picture->colorspace = IsYuv(dst) ? static_cast<AVColorSpace>(tags.matrix) : AVCOL_SPC_RGB;
  picture->color_range = IsYuv(dst) ? static_cast<AVColorRange>(tags.range) : AVCOL_RANGE_JPEG;
  // Needs the format, width and height set above, and allocates the planes that sws_scale fills.
  if (av_frame_get_buffer(picture.get(), 0) < 0) throw std::bad_alloc();
  const AVPixelFormat src = PackedFormat(frame.type, frame.Channels() == 4);
  out_ = Context(out_, frame.Width(), frame.Height(), src, dst, tags);
  const std::uint8_t* planes[4] = {reinterpret_cast<const std::uint8_t*>(frame.pixels.data())};
  const int strides[4] = {static_cast<int>(frame.RowBytes())};
  sws_scale(out_, planes, strides, 0, frame.Height(), picture->data, picture->linesize);
  return picture;
}

}  // namespace kelvane::cli::video
