// Scopes of an image, drawn as images: a luma waveform, an RGB parade, a vectorscope in the
// effect's BT.601 chroma plane and an RGB histogram. Where each value lands is in
// tools/scope_geometry.h.
#pragma once

#include <array>
#include <cstdint>

#include "tools/image_buffer.h"
#include "tools/scope_labels.h"

namespace kelvane::cli {

enum class ScopeKind { LumaWaveform, RgbParade, Vectorscope, Histogram };
inline constexpr std::array<ScopeKind, 4> kScopeKinds{ScopeKind::LumaWaveform, ScopeKind::RgbParade,
                                                      ScopeKind::Vectorscope, ScopeKind::Histogram};
const char* ScopeTitle(ScopeKind kind);  // "Luma waveform", ...

struct ScopeStyle {
  int width = 512;        // at least 32
  int height = 256;       // at least 32
  bool graticule = true;  // with its scale numbers and target names
  ScopeUnits units = ScopeUnits::CodeValues;
  int vectorscopeZoom = 1;  // 1, 2 or 4
};

// Colours every scope draws with (8-bit R, G, B). A trace pixel is never the background or
// the graticule colour: it is bright in the channel of its trace.
inline constexpr std::array<std::uint8_t, 3> kScopeBackground{0, 0, 0};
inline constexpr std::array<std::uint8_t, 3> kGraticuleColour{150, 110, 40};
inline constexpr std::array<std::uint8_t, 3> kLabelColour{255, 214, 120};

// Draws one scope of `image` (any depth; alpha is ignored; float values outside 0..1 land on
// the edge) as an opaque 8-bit image of style.width x style.height. The graticule is drawn
// over the trace (at half strength where it crosses it) and its labels on dark boxes, so both
// stay readable on a busy image.
// Waveform and parade: columns follow the image's columns, the value sets the row. The
// vectorscope: every pixel's chroma, with the 75 % bar targets and the skin-tone line. The
// histogram: 256 bins per channel, red, green and blue added where they overlap, scaled to
// the fullest bin. Trace brightness grows with the logarithm of the pixel count, and a bin
// hit by one pixel is already visible. Throws CliError for a style smaller than 32 x 32, a
// zoom other than 1, 2 or 4, or an empty image.
RgbaImage DrawScope(ScopeKind kind, const RgbaImage& image, const ScopeStyle& style = {});

}  // namespace kelvane::cli
