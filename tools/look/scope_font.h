// A 5 x 7 pixel font for the numbers and target names that scopes print on themselves: drawn
// the same everywhere, with no font file to find.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelvane::cli {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Rows from the top; bit 4 is the leftmost column. Null for a character the font lacks.
using GlyphRows = std::array<std::uint8_t, kGlyphHeight>;
const GlyphRows* FindGlyph(char c);

// Width in pixels of `text` drawn at `scale` pixels per font pixel (no trailing gap).
int TextWidth(std::string_view text, int scale);

}  // namespace kelvane::cli
