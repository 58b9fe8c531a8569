// Key settings shared by the engine tests.
#pragma once

#include "engine/key_settings.h"

namespace kelvane::testing {

// Every window covers its whole axis with no softness: the key is 1 for every pixel.
inline KeySettings FullKey() {
  KeySettings s{};
  s.hueStart = 0.0f;
  s.hueEnd = 1.0f;
  s.satStart = 0.0f;
  s.satEnd = 1.0f;
  s.lumaStart = 0.0f;
  s.lumaEnd = 1.0f;
  s.hueAll = 1;
  return s;
}

}  // namespace kelvane::testing
