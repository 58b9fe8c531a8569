// The secondary colour key's settings, filled as one block by the parameter mapping. The record
// and its fields are the host renderer's (names and order fixed by its renderer interface).
#pragma once

#include <cstdint>

namespace kelvane {

struct KeySettings {
  float hueStartSoftness;  // turns
  float hueStart;          // turns, 0 = red
  float hueEndSoftness;
  float hueEnd;
  float satStartSoftness;  // 0 = grey, 1 = full
  float satStart;
  float satEndSoftness;
  float satEnd;
  float lumaStartSoftness;  // 0 = black, 1 = white
  float lumaStart;
  float lumaEndSoftness;
  float lumaEnd;
  float soften;         // carried, not read by the key
  float edgeThinning;   // carried, not read by the key
  std::uint8_t invert;  // each window's score becomes 1 minus itself
  std::uint8_t hueAll;  // hue window not evaluated, scores 1
};

}  // namespace kelvane
