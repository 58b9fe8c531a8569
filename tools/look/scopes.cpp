/*
 * Turns an image into a picture of its levels or chroma. DrawScope checks the sizes and zoom,
 * makes a Canvas and hands it to the drawing function for the kind. The waveform, parade and
 * vectorscope read pixels through PixelReader, count hits in a Density and paint the counts as
 * brightness; the histogram fills bins and draws bars instead. The optional graticule comes after
 * the trace, because it blends with what is already there, and labels come last so that they stay
 * readable. Take then moves the finished image out.
 */
#include "tools/scopes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/scope_font.h"
#include "tools/scope_geometry.h"

namespace kelvane::cli {
namespace {

using Rgb8 = std::array<std::uint8_t, 3>;

constexpr int kMinSide = 32;
constexpr int kHistogramBins = 256;
constexpr float kFaintestTrace = 0.35f;  // a single pixel's hit, as a fraction of full brightness

// An opaque 8-bit RGBA image with a mask of graticule pixels waiting to be painted. Line, Row and
// Column touch just the mask; nothing of them shows until PaintGraticule runs, which Labels does
// first. Alpha is set to 255 here and left alone by later drawing.
class Canvas {
 public:
  Canvas(int width, int height) : image_(width, height, SampleDepth::k8) {
    std::uint8_t* px = image_.As<std::uint8_t>();
    for (std::size_t p = 0; p < image_.SampleCount(); p += 4) {
      px[p] = kScopeBackground[0];
      px[p + 1] = kScopeBackground[1];
      px[p + 2] = kScopeBackground[2];
      px[p + 3] = 255;
    }
  }
  int Width() const { return image_.width; }
  int Height() const { return image_.height; }

  void Plot(int x, int y, Rgb8 colour) {
    // Points outside are dropped, so callers may draw text boxes that overlap the edge without
    // clipping them first.
    if (x < 0 || y < 0 || x >= image_.width || y >= image_.height) return;
    std::uint8_t* px =
        image_.As<std::uint8_t>() + (static_cast<std::size_t>(y) * image_.width + x) * 4;
    px[0] = colour[0];
    px[1] = colour[1];
    px[2] = colour[2];
  }
  // Graticule lines are marked first and painted once each, so crossings and a line's own
  // repeated points do not darken what lies under them.
  void Line(float x0, float y0, float x1, float y1) {
    // One step more than the longer side in pixels keeps each move under a pixel, so the line has
    // no gaps. It also makes steps at least 1, so a line of zero length does not divide by zero.
    const int steps =
        static_cast<int>(std::ceil(std::max(std::abs(x1 - x0), std::abs(y1 - y0)))) + 1;
    for (int i = 0; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      const int x = static_cast<int>(std::floor(x0 + (x1 - x0) * t));
      const int y = static_cast<int>(std::floor(y0 + (y1 - y0) * t));
      if (x >= 0 && y >= 0 && x < image_.width && y < image_.height)
        marked_[static_cast<std::size_t>(y) * image_.width + x] = true;
    }
  }
  // Full colour on the background, half over a trace so both stay visible.
  void PaintGraticule() {
    std::uint8_t* px = image_.As<std::uint8_t>();
    for (std::size_t p = 0; p < marked_.size(); ++p) {
      if (!marked_[p]) continue;
      // Clearing the mark as it is painted keeps a second call from blending the same pixel again.
      marked_[p] = false;
      std::uint8_t* at = px + p * 4;
      // Background is recognised by its exact colour, so the trace must already be painted. Over a
      // trace the average rounds up: 101 and 200 give 151.
      const bool background = Rgb8{at[0], at[1], at[2]} == kScopeBackground;
      for (int c = 0; c < 3; ++c)
        at[c] = background ? kGraticuleColour[c]
                           : static_cast<std::uint8_t>((at[c] + kGraticuleColour[c] + 1) / 2);
    }
  }
  void Row(float y) { Line(0, y, static_cast<float>(image_.width - 1), y); }
  void Column(float x) { Line(x, 0, x, static_cast<float>(image_.height - 1)); }

  // Text on a dark box one pixel wider all round.
  void Text(const ScopeLabel& label, int scale) {
    const int left = static_cast<int>(std::floor(label.topLeft.x));
    const int top = static_cast<int>(std::floor(label.topLeft.y));
    const int width = TextWidth(label.text, scale);
    for (int y = top - 1; y <= top + kGlyphHeight * scale; ++y)
      for (int x = left - 1; x <= left + width; ++x) Plot(x, y, kScopeBackground);
    int x = left;
    for (char c : label.text) {
      // A character the font lacks draws nothing but still advances, which keeps the rest in step
      // with the box. At scale 2, columns 0 and 1 both read bit 4, the leftmost font pixel.
      if (const GlyphRows* glyph = FindGlyph(c))
        for (int row = 0; row < kGlyphHeight * scale; ++row)
          for (int col = 0; col < kGlyphWidth * scale; ++col)
            if ((*glyph)[row / scale] >> (kGlyphWidth - 1 - col / scale) & 1)
              Plot(x + col, top + row, kLabelColour);
      x += kGlyphAdvance * scale;
    }
  }
  // The marked graticule, then its labels over it.
  void Labels(const std::vector<ScopeLabel>& labels) {
    PaintGraticule();
    const int scale = LabelTextScale(Width(), Height());
    for (const ScopeLabel& label : labels) Text(label, scale);
  }

  // Moves the image out, so this has to be the last call on a canvas.
  RgbaImage Take() { return std::move(image_); }

 private:
  RgbaImage image_;
  // Sized from image_, which must stay declared above it because members are initialised in
  // declaration order.
  std::vector<bool> marked_ =
      std::vector<bool>(static_cast<std::size_t>(image_.width) * image_.height);
};

// Reads pixel colours as 0..1 floats whatever the depth.
class PixelReader {
 public:
  // Keeps a reference, so the image must outlive the reader.
  explicit PixelReader(const RgbaImage& image) : image_(image) {}
  std::array<float, 3> At(std::size_t pixel) const {
    const std::size_t i = pixel * 4;
    switch (image_.depth) {
      case SampleDepth::k8: {
        const std::uint8_t* s = image_.As<std::uint8_t>() + i;
        return {s[0] / 255.0f, s[1] / 255.0f, s[2] / 255.0f};
      }
      case SampleDepth::k16: {
        const std::uint16_t* s = image_.As<std::uint16_t>() + i;
        return {s[0] / 65535.0f, s[1] / 65535.0f, s[2] / 65535.0f};
      }
      case SampleDepth::k32: {
        const float* s = image_.As<float>() + i;
        // Float samples pass through unclamped and may be negative, above 1 or NaN; the code that
        // places them on a scope deals with that.
        return {s[0], s[1], s[2]};
      }
    }
    return {0, 0, 0};
  }

 private:
  const RgbaImage& image_;
};

// Hit counts per scope pixel, shown as brightness.
class Density {
 public:
  Density(int width, int height)
      : width_(width), height_(height), counts_(std::size_t(width) * height, 0) {}
  void Hit(float x, float y) {
    // NaN is tested before the clamp, since converting NaN to int is undefined. It can arise from
    // an infinite sample: with infinite red, r - y is infinity minus infinity.
    if (std::isnan(x)) return;
    const int col =
        static_cast<int>(std::clamp(std::floor(x), 0.0f, static_cast<float>(width_ - 1)));
    HitColumns({col, col + 1}, y);
  }
  // Columns [first, end) at row y: an image narrower than the scope spreads each column.
  void HitColumns(std::pair<int, int> columns, float y) {
    // NaN lands nowhere; out-of-range values sit on the edge.
    if (std::isnan(y)) return;
    // Clamping happens in float, before the conversion, so huge and infinite values also end on an
    // edge row. In a 128-row scope a value of 1.5 gives y = -63 and lands on row 0. Columns are
    // not checked here; the caller must keep them inside the scope.
    const int row =
        static_cast<int>(std::clamp(std::floor(y), 0.0f, static_cast<float>(height_ - 1)));
    for (int col = columns.first; col < columns.second; ++col)
      ++counts_[std::size_t(row) * width_ + col];
  }
  void Paint(Canvas& canvas, const std::function<Rgb8(float)>& colourOf) const {
    const std::uint32_t peak = *std::max_element(counts_.begin(), counts_.end());
    // No hits at all, as when the samples are all NaN; going on would divide by log1p(0), which is
    // 0.
    if (peak == 0) return;
    const float logPeak = std::log1p(static_cast<float>(peak));
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const std::uint32_t count = counts_[std::size_t(y) * width_ + x];
        if (count == 0) continue;
        // The logarithm keeps sparse hits visible beside dense ones. With a peak of 100, a single
        // hit gets 0.35 + 0.65 * 0.693 / 4.615, about 0.45, where a linear scale would give it
        // 0.01 of the range.
        const float level = kFaintestTrace + (1.0f - kFaintestTrace) *
                                                 std::log1p(static_cast<float>(count)) / logPeak;
        canvas.Plot(x, y, colourOf(std::min(level, 1.0f)));
      }
  }

 private:
  int width_;
  int height_;
  std::vector<std::uint32_t> counts_;
};

std::uint8_t Byte(float level) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(level, 0.0f, 1.0f) * 255));
}
// A pale green: full level gives 153, 255, 153.
Rgb8 WaveformColour(float level) { return {Byte(level * 0.6f), Byte(level), Byte(level * 0.6f)}; }

std::size_t PixelCount(const RgbaImage& image) {
  return static_cast<std::size_t>(image.width) * image.height;
}

// The scope columns [first, end) within [left, right) that image column x covers.
std::pair<int, int> ColumnsOf(std::size_t pixel, int imageWidth, int left, int right) {
  const long long x = static_cast<long long>(pixel % imageWidth);
  const long long span = right - left;
  const int first = left + static_cast<int>(x * span / imageWidth);
  // An image 100 wide on 256 columns sends x = 1 to columns 2, 3 and 4, leaving no gap before x =
  // 2. In an image 1000 wide, x = 0 would end at 0, so the end is raised to give it one column.
  // The products are taken in long long so that large widths do not overflow.
  return {first, std::max(first + 1, left + static_cast<int>((x + 1) * span / imageWidth))};
}

void DrawLevelGraticule(Canvas& canvas, ScopeUnits units) {
  // LevelRow returns pixel centres; taking off 0.5 gives the row itself, so level 0 falls exactly
  // on row height - 1 before Line rounds down.
  for (float level : kGraticuleLevels) canvas.Row(LevelRow(level, canvas.Height()) - 0.5f);
  canvas.Labels(LevelLabels(ScaleAxis::Rows, units, canvas.Width(), canvas.Height()));
}

void DrawWaveform(Canvas& canvas, const RgbaImage& image, const ScopeStyle& style) {
  Density density(canvas.Width(), canvas.Height());
  const PixelReader reader(image);
  for (std::size_t p = 0; p < PixelCount(image); ++p) {
    const auto [r, g, b] = reader.At(p);
    // Image columns keep their horizontal place and only the luma sets the row, so a trace can be
    // matched to the part of the picture above it.
    density.HitColumns(ColumnsOf(p, image.width, 0, canvas.Width()),
                       LevelRow(Bt601Luma(r, g, b), canvas.Height()));
  }
  density.Paint(canvas, WaveformColour);
  if (style.graticule) DrawLevelGraticule(canvas, style.units);
}

void DrawParade(Canvas& canvas, const RgbaImage& image, const ScopeStyle& style) {
  const PixelReader reader(image);
  for (int channel = 0; channel < 3; ++channel) {
    // Computing both edges from the same formula makes the bands meet without overlap and use the
    // full width: 256 columns split at 85 and 170.
    const int left = channel * canvas.Width() / 3;
    const int right = (channel + 1) * canvas.Width() / 3;
    // A fresh count for each channel scales brightness to that channel's own peak, so a crowded
    // channel does not dim the others.
    Density density(canvas.Width(), canvas.Height());
    for (std::size_t p = 0; p < PixelCount(image); ++p) {
      density.HitColumns(ColumnsOf(p, image.width, left, right),
                         LevelRow(reader.At(p)[channel], canvas.Height()));
    }
    density.Paint(canvas, [channel](float level) {
      // A quarter of the level in the other two channels lightens the trace: full red is 255, 64,
      // 64.
      Rgb8 colour{Byte(level * 0.25f), Byte(level * 0.25f), Byte(level * 0.25f)};
      colour[channel] = Byte(level);
      return colour;
    });
  }
  if (style.graticule) {
    for (int s = 1; s < 3; ++s) canvas.Column(static_cast<float>(s * canvas.Width() / 3));
    DrawLevelGraticule(canvas, style.units);
  }
}

void DrawVectorscopeGraticule(Canvas& canvas, int zoom) {
  const int w = canvas.Width();
  const int h = canvas.Height();
  const ScopePoint centre = VectorscopePosition({0, 0}, w, h, zoom);
  const float radius = VectorscopeRadius(w, h);
  const int segments = 256;
  // The circle is drawn as short chords. Its radius does not depend on the zoom; what changes is
  // the chroma the rim stands for, 0.5 / zoom.
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2.0f * 3.14159265f * i / segments;
    const float a1 = 2.0f * 3.14159265f * (i + 1) / segments;
    // Sine is subtracted because rows count downward while +V points up.
    canvas.Line(centre.x + radius * std::cos(a0), centre.y - radius * std::sin(a0),
                centre.x + radius * std::cos(a1), centre.y - radius * std::sin(a1));
  }
  canvas.Line(centre.x - radius, centre.y, centre.x + radius, centre.y);
  canvas.Line(centre.x, centre.y - radius, centre.x, centre.y + radius);
  const float skin = SkinToneAngle();
  canvas.Line(centre.x, centre.y, centre.x + radius * std::cos(skin),
              centre.y - radius * std::sin(skin));
  for (const BarTarget& target : kBarTargets) {
    const Chroma c = Bt601Chroma(target.rgb[0], target.rgb[1], target.rgb[2]);
    const ScopePoint at = VectorscopePosition(c, w, h, zoom);
    // The same test as in VectorscopeLabels, so a box and its name appear or vanish together.
    if (std::hypot(at.x - centre.x, at.y - centre.y) > radius) continue;  // zoomed past the rim
    // The corners go through the same mapping as the trace, so the box grows with the zoom. lo.y
    // is the lower edge on screen and so the larger number; Line accepts either direction.
    const ScopePoint lo =
        VectorscopePosition({c.u - kTargetHalfSide, c.v - kTargetHalfSide}, w, h, zoom);
    const ScopePoint hi =
        VectorscopePosition({c.u + kTargetHalfSide, c.v + kTargetHalfSide}, w, h, zoom);
    canvas.Line(lo.x, lo.y, hi.x, lo.y);
    canvas.Line(lo.x, hi.y, hi.x, hi.y);
    canvas.Line(lo.x, lo.y, lo.x, hi.y);
    canvas.Line(hi.x, lo.y, hi.x, hi.y);
  }
  canvas.Labels(VectorscopeLabels(w, h, zoom));
}

void DrawVectorscope(Canvas& canvas, const RgbaImage& image, const ScopeStyle& style) {
  Density density(canvas.Width(), canvas.Height());
  const PixelReader reader(image);
  for (std::size_t p = 0; p < PixelCount(image); ++p) {
    const auto [r, g, b] = reader.At(p);
    // Greys have no chroma and land on the centre. Chroma beyond the view is clamped to the edge
    // of the image by Hit, so at a high zoom strong colours gather there.
    const ScopePoint at = VectorscopePosition(Bt601Chroma(r, g, b), canvas.Width(), canvas.Height(),
                                              style.vectorscopeZoom);
    density.Hit(at.x, at.y);
  }
  density.Paint(canvas, WaveformColour);
  if (style.graticule) DrawVectorscopeGraticule(canvas, style.vectorscopeZoom);
}

void DrawHistogram(Canvas& canvas, const RgbaImage& image, const ScopeStyle& style) {
  std::array<std::array<std::uint64_t, kHistogramBins>, 3> bins{};
  const PixelReader reader(image);
  for (std::size_t p = 0; p < PixelCount(image); ++p) {
    const auto rgb = reader.At(p);
    for (int c = 0; c < 3; ++c) {
      if (std::isnan(rgb[c])) continue;
      // Values are rounded to the nearest of 256 codes, with out-of-range ones counted in the end
      // bins: 0.5 gives 127.5 and goes to bin 128.
      const float code = std::clamp(rgb[c], 0.0f, 1.0f) * (kHistogramBins - 1);
      ++bins[c][static_cast<std::size_t>(std::lround(code))];
    }
  }
  // Starting at 1 keeps the bar height division valid when no sample was counted. One peak is
  // shared by the three channels, so their bars can be compared.
  std::uint64_t peak = 1;
  for (const auto& channel : bins)
    peak = std::max(peak, *std::max_element(channel.begin(), channel.end()));
  const int h = canvas.Height();
  for (int x = 0; x < canvas.Width(); ++x) {
    const std::size_t bin = static_cast<std::size_t>(x) * kHistogramBins / canvas.Width();
    std::array<int, 3> barRows{};  // rows from the bottom each channel fills
    // A bin with any hits keeps at least one row: 3 hits against a peak of 1000 in 128 rows come
    // to 0.38, which would otherwise round to nothing.
    for (int c = 0; c < 3; ++c)
      barRows[c] =
          bins[c][bin] == 0
              ? 0
              : std::max(1, static_cast<int>(std::lround(double(bins[c][bin]) * h / peak)));
    // Channels are mixed by adding light: where red and green bars overlap the pixel is yellow,
    // and where all three do it is light grey.
    for (int fromBottom = 0; fromBottom < h; ++fromBottom) {
      Rgb8 colour{};
      bool any = false;
      for (int c = 0; c < 3; ++c)
        if (fromBottom < barRows[c]) {
          colour[c] = 230;
          any = true;
        }
      if (any) canvas.Plot(x, h - 1 - fromBottom, colour);
    }
  }
  if (style.graticule) {
    for (float level : kGraticuleLevels)
      canvas.Column(std::min(level * canvas.Width(), canvas.Width() - 1.0f));
    canvas.Labels(LevelLabels(ScaleAxis::Columns, style.units, canvas.Width(), canvas.Height()));
  }
}

}  // namespace

const char* ScopeTitle(ScopeKind kind) {
  switch (kind) {
    case ScopeKind::LumaWaveform: return "Luma waveform";
    case ScopeKind::RgbParade: return "RGB parade";
    case ScopeKind::Vectorscope: return "Vectorscope";
    case ScopeKind::Histogram: return "Histogram";
  }
  return "Scope";
}

// The checks run before any drawing because the helpers rely on them: ColumnsOf divides by the
// image width and Density needs a non-empty grid. The zoom is checked for every kind, even those
// that do not use it.
RgbaImage DrawScope(ScopeKind kind, const RgbaImage& image, const ScopeStyle& style) {
  if (style.width < kMinSide || style.height < kMinSide)
    throw CliError(fmt::format("a scope needs at least {0}x{0} pixels, not {1}x{2}", kMinSide,
                               style.width, style.height));
  if (std::find(std::begin(kVectorscopeZooms), std::end(kVectorscopeZooms),
                style.vectorscopeZoom) == std::end(kVectorscopeZooms))
    throw CliError(fmt::format("vectorscope zoom {}: use 1, 2 or 4", style.vectorscopeZoom));
  if (image.width <= 0 || image.height <= 0)
    throw CliError("cannot draw a scope of an empty image");
  Canvas canvas(style.width, style.height);
  switch (kind) {
    case ScopeKind::LumaWaveform: DrawWaveform(canvas, image, style); break;
    case ScopeKind::RgbParade: DrawParade(canvas, image, style); break;
    case ScopeKind::Vectorscope: DrawVectorscope(canvas, image, style); break;
    case ScopeKind::Histogram: DrawHistogram(canvas, image, style); break;
  }
  return canvas.Take();
}

}  // namespace kelvane::cli
