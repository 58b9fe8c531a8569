// From the host's time to the frame kelvane render would call it, and that frame's dither.
#pragma once

#include <climits>
#include <cmath>

namespace kelvane::frei0r {

// Frame n of a clip at `fps` is shown at n / fps seconds; hosts hand that time back, so the
// nearest whole frame is the one meant. Times before the start are frame 0.
inline int FrameAt(double seconds, double fps) {
  const double frame = std::nearbyint(seconds * fps);
  if (!(frame > 0)) return 0;
  return frame >= INT_MAX ? INT_MAX : static_cast<int>(frame);
}

}  // namespace kelvane::frei0r
