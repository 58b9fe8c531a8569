/*
 * Converts rows between a file's interleaved samples and the host's four-sample ARGB pixels. The
 * public functions hand the file's sample type and the host depth to Dispatch, which picks one
 * compiled version of Fill or Take, so no type is tested per sample. Samples that need a change of
 * scale go through a 0..1 fraction; matching 8-bit samples are copied and 16-bit ones use the
 * dedicated integer conversions. Filling and taking must agree on the first row y0 for a strip to
 * land where it came from.
 */
#include "tools/frame_strips.h"

#include <OpenImageIO/half.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "host_interface/host_records.h"
#include "tools/host_layout.h"

namespace kelvane::cli {
namespace {

// Integers become 0..1; half and float pass unchanged, so values below 0 or above 1 survive.
template <typename T>
float Fraction(T v) {
  if constexpr (std::is_same_v<T, std::uint8_t>)
    return v / 255.0f;
  else if constexpr (std::is_same_v<T, std::uint16_t>)
    return v / 65535.0f;
  else
    return static_cast<float>(v);
}

template <typename I>
I Quantize(float fraction, float max) {
  if (!(fraction > 0.0f)) return 0;  // also NaN
  // Returning here also keeps the cast below in the integer's range. For 0.5 and a max of 255 the
  // cast sees 127.5 + 0.5 and gives 128.
  if (fraction >= 1.0f) return static_cast<I>(max);
  // lround of the float product, without its call: the sum is exact in double, so the
  // truncation rounds half away from zero as lround does.
  return static_cast<I>(static_cast<double>(fraction * max) + 0.5);
}

// Integer types are rounded and clamped to their range; half and float are stored without
// clamping.
template <typename T>
T FromFraction(float f) {
  if constexpr (std::is_same_v<T, std::uint8_t>)
    return Quantize<std::uint8_t>(f, 255.0f);
  else if constexpr (std::is_same_v<T, std::uint16_t>)
    return Quantize<std::uint16_t>(f, 65535.0f);
  else
    return static_cast<T>(f);
}

// One file sample into a host sample of depth H (8: uint8, 16: uint16 0..32768, 32: float).
template <int H, typename T>
auto ToHost(T v) {
  if constexpr (H == 8) {
    if constexpr (std::is_same_v<T, std::uint8_t>)
      return v;
    else
      return Quantize<std::uint8_t>(Fraction(v), 255.0f);
  } else if constexpr (H == 16) {
    if constexpr (std::is_same_v<T, std::uint16_t>)
      return FileToHost16(v);
    else
      return Quantize<std::uint16_t>(Fraction(v), static_cast<float>(kHostWhite16));
  } else {
    // At depth 32 nothing is clamped, so float files keep negative and over-range values.
    return Fraction(v);
  }
}

template <int H, typename T, typename S>
T FromHost(S v) {
  if constexpr (H == 8) {
    if constexpr (std::is_same_v<T, std::uint8_t>)
      return v;
    else
      return FromFraction<T>(v / 255.0f);
  } else if constexpr (H == 16) {
    // A 16-bit host sample can hold more than white, 32768; the excess is cut off before scaling
    // to the file's range.
    const std::uint32_t held = std::min<std::uint32_t>(v, kHostWhite16);
    if constexpr (std::is_same_v<T, std::uint16_t>)
      return HostToFile16(held);
    else
      return FromFraction<T>(static_cast<float>(held) / static_cast<float>(kHostWhite16));
  } else {
    return FromFraction<T>(v);
  }
}

template <int H>
using HostSample =
    std::conditional_t<H == 8, std::uint8_t, std::conditional_t<H == 16, std::uint16_t, float>>;

template <int H>
constexpr HostSample<H> kOpaque = H == 8    ? HostSample<H>(255)
                                  : H == 16 ? HostSample<H>(kHostWhite16)
                                            : HostSample<H>(1);

// The world's height sets how many rows are copied and the frame's width how many pixels, so y0
// plus that height must stay within the frame and the world must be at least as wide.
template <int H, typename T>
void Fill(const FileFrame& frame, int y0, host::HostWorld& world) {
  const int channels = frame.Channels();
  const int alpha = frame.AlphaChannel();
  const bool grey = frame.Grey();
  const bool redGreen = frame.RedGreen();  // blue is 0
  for (int y = 0; y < world.Height(); ++y) {
    const T* src = reinterpret_cast<const T*>(frame.Row(y0 + y));
    auto* dst = reinterpret_cast<HostSample<H>*>(world.Row(y));
    for (int x = 0; x < frame.Width(); ++x, src += channels, dst += 4) {
      // Host pixels start with alpha. A file without alpha is filled as opaque, and channels
      // beyond colour and alpha are not read.
      dst[0] = alpha >= 0 ? ToHost<H>(src[alpha]) : kOpaque<H>;
      dst[1] = ToHost<H>(src[0]);
      dst[2] = grey ? dst[1] : ToHost<H>(src[1]);
      dst[3] = grey ? dst[1] : redGreen ? HostSample<H>(0) : ToHost<H>(src[2]);
    }
  }
}

// `Rows` is a host world or a frame image: anything with Height() rows of ARGB samples.
template <int H, typename T, typename Rows>
void Take(const Rows& rows, int y0, FileFrame& out) {
  const int channels = out.Channels();
  const int alpha = out.AlphaChannel();
  const bool grey = out.Grey();
  const bool redGreen = out.RedGreen();
  for (int y = 0; y < rows.Height(); ++y) {
    const auto* src = reinterpret_cast<const HostSample<H>*>(rows.Row(y));
    T* dst = reinterpret_cast<T*>(out.Row(y0 + y));
    for (int x = 0; x < out.Width(); ++x, src += 4, dst += channels) {
      if (alpha >= 0) dst[alpha] = FromHost<H, T>(src[0]);
      if (redGreen) {
        dst[0] = FromHost<H, T>(src[1]);
        dst[1] = FromHost<H, T>(src[2]);
      } else if (!grey) {
        dst[0] = FromHost<H, T>(src[1]);
        dst[1] = FromHost<H, T>(src[2]);
        dst[2] = FromHost<H, T>(src[3]);
      } else if (src[1] == src[2] && src[2] == src[3]) {
        dst[0] = FromHost<H, T>(src[1]);
      } else {
        // BT.601 luma, as the effect's own Luma output weighs the channels.
        const float luma = 0.299f * static_cast<float>(src[1]) +
                           0.587f * static_cast<float>(src[2]) +
                           0.114f * static_cast<float>(src[3]);
        // Integer depths round the luma to a host sample first, as FromHost expects one: 8-bit red
        // 255, 0, 0 gives 76.245, stored as 76. Depth 32 keeps the fraction.
        if constexpr (H == 32)
          dst[0] = FromHost<H, T>(luma);
        else
          dst[0] = FromHost<H, T>(static_cast<HostSample<H>>(std::lround(luma)));
      }
    }
  }
}

// Turns the two run-time values into template arguments. Op is a class template with a static Run
// because a function template cannot itself be passed as a template argument.
template <template <int, typename> class Op, typename... Args>
void Dispatch(SampleType type, int depth, Args&&... args) {
  auto byDepth = [&]<typename T>() {
    switch (depth) {
      case 8: Op<8, T>::Run(args...); break;
      case 16: Op<16, T>::Run(args...); break;
      // A depth other than 8 or 16 is handled as float.
      default: Op<32, T>::Run(args...); break;
    }
  };
  switch (type) {
    case SampleType::UInt8: byDepth.template operator()<std::uint8_t>(); break;
    case SampleType::UInt16: byDepth.template operator()<std::uint16_t>(); break;
    case SampleType::Half: byDepth.template operator()<half>(); break;
    case SampleType::Float: byDepth.template operator()<float>(); break;
  }
}

template <int H, typename T>
struct FillOp {
  static void Run(const FileFrame& frame, int y0, host::HostWorld& world) {
    Fill<H, T>(frame, y0, world);
  }
};

template <int H, typename T>
struct TakeOp {
  // Rows is deduced at the call, so the same operation serves a host world and an ImageRows.
  template <typename Rows>
  static void Run(const Rows& rows, int y0, FileFrame& out) {
    Take<H, T>(rows, y0, out);
  }
};

// A frame image seen as rows, as a host world is.
struct ImageRows {
  // Held by reference, so the image must outlive this view; TakeHostRows uses it within a single
  // call.
  const host::FrameImage& image;
  int Height() const { return image.height; }
  const std::uint8_t* Row(int y) const { return image.Row(y); }
};

}  // namespace

SampleDepth HostDepthOf(SampleType type, std::optional<SampleDepth> asked) {
  if (asked) return *asked;
  // The host's 16-bit range has 32769 levels, too few to keep 65536 file values apart, so 16-bit
  // files go to float.
  return type == SampleType::UInt8 ? SampleDepth::k8 : SampleDepth::k32;
}

void FillHostRows(const FileFrame& frame, int y0, host::HostWorld& world) {
  Dispatch<FillOp>(frame.type, world.Depth(), frame, y0, world);
}

void TakeHostRows(const host::HostWorld& world, int y0, FileFrame& out) {
  Dispatch<TakeOp>(out.type, world.Depth(), world, y0, out);
}

// The image is taken whole from row 0, so `out` needs at least as many rows as the image, and the
// image at least the width of `out`.
void TakeHostRows(const host::FrameImage& image, FileFrame& out) {
  Dispatch<TakeOp>(out.type, image.depth, ImageRows{image}, 0, out);
}

}  // namespace kelvane::cli
