// Where a value lands on each scope: the shared geometry of the drawing, its graticule and
// anything that overlays marks on a scope (the tests, the browser panel).
#pragma once

#include <array>

namespace kelvane::cli {

// A point on a scope image, in pixels from its top-left corner (pixel centres at .5).
struct ScopePoint {
  float x = 0;
  float y = 0;
};

// Chroma of a display-referred colour (0..1) in the effect's BT.601 plane, full range:
// U = (b - Y) / 1.772, V = (r - Y) / 1.402, each within -0.5..0.5.
struct Chroma {
  float u = 0;
  float v = 0;
};
float Bt601Luma(float r, float g, float b);
Chroma Bt601Chroma(float r, float g, float b);

// Waveform, parade and histogram: 0 at the bottom row, 1 at the top row of `height`.
float LevelRow(float value, int height);

// Vectorscope: the plane's circle of radius 0.5 / zoom fills the shorter side of a width x
// height image less a margin; +U points right, +V up. Zoom 2 or 4 spreads the small chroma
// of a cast near the centre over more pixels.
inline constexpr int kVectorscopeZooms[] = {1, 2, 4};
float VectorscopeRadius(int width, int height);
ScopePoint VectorscopePosition(Chroma chroma, int width, int height, int zoom = 1);

// The graticule's targets: the six 75 % colour bars, in the order of the bars.
struct BarTarget {
  const char* name;
  std::array<float, 3> rgb;
};
inline constexpr std::array<BarTarget, 6> kBarTargets{{{"Yl", {0.75f, 0.75f, 0.0f}},
                                                       {"Cy", {0.0f, 0.75f, 0.75f}},
                                                       {"G", {0.0f, 0.75f, 0.0f}},
                                                       {"Mg", {0.75f, 0.0f, 0.75f}},
                                                       {"R", {0.75f, 0.0f, 0.0f}},
                                                       {"B", {0.0f, 0.0f, 0.75f}}}};

// Half the side of the square box drawn around each target, in the chroma plane.
inline constexpr float kTargetHalfSide = 0.02f;

// The skin-tone line: the direction in the plane (radians from +U toward +V) where skin of
// every complexion falls, the positive I axis of the YIQ encoding carried into this plane.
float SkinToneAngle();

}  // namespace kelvane::cli
