// Test frames at each depth and parameter settings for whole-frame renders; shared by the
// end-to-end tests and the render benchmark.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "host/param_store.h"
#include "host/render_api.h"
#include "params/param_ids.h"

namespace kelvane::testing {

inline constexpr int kDepths[] = {8, 16, 32};

// Full scale of a channel at each depth in the host's layout.
inline double FullScale(int depth) { return depth == 8 ? 255.0 : depth == 16 ? 32768.0 : 1.0; }

// A frame with every pixel different: colour ramps in both directions, varying alpha. The
// same 8-bit codes at every depth, scaled to the depth's full scale.
inline host::FrameImage Chart(int width, int height, int depth) {
  host::FrameImage image = host::FrameImage::Blank(width, height, depth);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int codes[4] = {255 - (x * 7 + y) % 64, (x * 37 + y * 11) % 256,
                            (x * 13 + y * 29 + 40) % 256, (x * 5 + y * 41 + 90) % 256};
      for (int c = 0; c < 4; ++c) {
        const double v = codes[c] / 255.0 * FullScale(depth);
        image.SetChannel(x, y, c, depth == 16 ? std::round(v) : v);
      }
    }
  }
  return image;
}

// A pattern an effect would never write, to show which pixels it left alone.
inline host::FrameImage Untouched(int width, int height, int depth) {
  host::FrameImage image = host::FrameImage::Blank(width, height, depth);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 7));
  }
  return image;
}

// Every band corrected. Without levels no dither is drawn, so renders of parts of a frame
// equal the same parts of a whole-frame render.
inline void SetBandsActive(host::ParamStore& params, bool withLevels) {
  for (int band = 0; band < 4; ++band) {
    const int o = band * kBandBlockStride;
    params.SetAngleDegrees(kParamMasterHueAngle + o, 10.0 + 7.0 * band);
    params.SetSlider(kParamMasterBalanceMagnitude + o, 20.0 + 5.0 * band);
    params.SetSlider(kParamMasterBalanceGain + o, 60.0);
    params.SetAngleDegrees(kParamMasterBalanceAngle + o, 30.0 + 40.0 * band);
    params.SetSlider(kParamMasterSaturation + o, 120.0 - 10.0 * band);
    if (withLevels) {
      params.SetSlider(kParamMasterInputBlack + o, 8.0 + band);
      params.SetSlider(kParamMasterInputGray + o, 1.1 + 0.1 * band);
      params.SetSlider(kParamMasterInputWhite + o, 245.0 - band);
      params.SetSlider(kParamMasterOutputBlack + o, 4.0);
      params.SetSlider(kParamMasterOutputWhite + o, 250.0);
    }
  }
}

inline void SetSplit(host::ParamStore& params, int layout, double percent) {
  params.SetCheckbox(kParamShowSplitView, 1);
  params.SetPopup(kParamSplitLayout, layout);
  params.SetSlider(kParamSplitPercent, percent);
}

}  // namespace kelvane::testing
