/*
 * Decides the text and pixel position of a scope's labels without drawing anything. Both label
 * builders derive the glyph scale from the image size, take anchors from the shared scope geometry
 * so that labels match the lines and boxes, then clamp the text's corner to an edge gap. Callers
 * must draw at the scale LabelTextScale gives for the same size, or the measured text will not fit
 * its place.
 */
#include "tools/scope_labels.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "tools/scope_font.h"

namespace kelvane::cli {
namespace {

constexpr float kEdgeGap = 2;  // pixels between a label and the scope's edge

// Rounds to the nearest whole number, halves upward: level 0.5 prints as 128 in code values (from
// 127.5) and as 50% in percent.
std::string LevelText(float level, ScopeUnits units) {
  return units == ScopeUnits::Percent ? fmt::format("{}%", std::lround(level * 100))
                                      : fmt::format("{}", std::lround(level * 255));
}

// When text is too wide for the image, hi falls below lo and lo wins, so the label starts at the
// gap; std::clamp does not allow that order.
float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

int LabelTextScale(int width, int height) { return std::max(1, std::min(width, height) / 256); }

std::vector<ScopeLabel> LevelLabels(ScaleAxis axis, ScopeUnits units, int width, int height) {
  const int scale = LabelTextScale(width, height);
  const float textHeight = static_cast<float>(kGlyphHeight * scale);
  std::vector<ScopeLabel> labels;
  for (float level : kGraticuleLevels) {
    ScopeLabel label{LevelText(level, units), {}, {}};
    const float textWidth = static_cast<float>(TextWidth(label.text, scale));
    if (axis == ScaleAxis::Rows) {
      label.anchor = {0, LevelRow(level, height)};
      // Just above its line, or below the top line.
      const float top = label.anchor.y - textHeight - kEdgeGap;
      // In a 128-row scope at scale 1, level 0.5 has its line at 64 and its text top at 55, while
      // level 1 would start at -8.5 and is moved to 2.
      label.topLeft = {kEdgeGap, Clamp(top, kEdgeGap, height - textHeight - kEdgeGap)};
    } else {
      label.anchor = {std::min(level * width, width - 1.0f) + 0.5f, height - 0.5f};
      label.topLeft = {
          Clamp(label.anchor.x - textWidth / 2, kEdgeGap, width - textWidth - kEdgeGap),
          height - textHeight - kEdgeGap};
    }
    labels.push_back(std::move(label));
  }
  return labels;
}

std::vector<ScopeLabel> VectorscopeLabels(int width, int height, int zoom) {
  const int scale = LabelTextScale(width, height);
  const float textHeight = static_cast<float>(kGlyphHeight * scale);
  const float radius = VectorscopeRadius(width, height);
  const ScopePoint centre = VectorscopePosition({0, 0}, width, height, zoom);
  std::vector<ScopeLabel> labels;
  for (const BarTarget& target : kBarTargets) {
    const Chroma c = Bt601Chroma(target.rgb[0], target.rgb[1], target.rgb[2]);
    const ScopePoint at = VectorscopePosition(c, width, height, zoom);
    const float dx = at.x - centre.x, dy = at.y - centre.y;
    const float distance = std::hypot(dx, dy);
    // 75 % red is about 0.40 from the centre of the plane: inside the 0.5 rim at zoom 1, outside
    // the 0.25 rim at zoom 2.
    if (distance > radius) continue;  // zoomed past the rim
    const float textWidth = static_cast<float>(TextWidth(target.name, scale));
    // Beyond the target's box, away from the centre, so the trace near the target stays clear.
    const float reach = kTargetHalfSide * radius / 0.5f * zoom * 1.5f + textHeight;
    const ScopePoint middle{at.x + dx / distance * reach, at.y + dy / distance * reach};
    labels.push_back(
        {target.name,
         at,
         {Clamp(middle.x - textWidth / 2, kEdgeGap, width - textWidth - kEdgeGap),
          Clamp(middle.y - textHeight / 2, kEdgeGap, height - textHeight - kEdgeGap)}});
  }
  if (zoom != 1) labels.push_back({fmt::format("{}x", zoom), centre, {kEdgeGap, kEdgeGap}});
  return labels;
}

}  // namespace kelvane::cli
