// Small images, a recording progress report and setting presets for the pipeline tests.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/correct_image_paths.h"
#include "engine/grade_settings.h"
#include "key_fixtures.h"
#include "platform/pixel_format.h"

namespace kelvane::testing {

struct ProgressLog {
  std::vector<std::int32_t> rows;
  std::vector<std::int32_t> totals;
  std::int32_t stopAtRow = -1;
  std::int32_t stopCode = 0;

  std::int32_t operator()(std::int32_t row, std::int32_t total) {
    rows.push_back(row);
    totals.push_back(total);
    return row == stopAtRow ? stopCode : 0;
  }
};

// A pass's result as one number: 0 when every row was written, the progress report's answer
// when it stopped the pass, and the engine's own failures below 0.
constexpr std::int32_t kNoMemoryStatus = -4;
constexpr std::int32_t kUnknownFormatStatus = -516;
inline std::int32_t StatusOf(const CorrectResult& result) {
  switch (result.end) {
    case CorrectEnd::Finished: return 0;
    case CorrectEnd::Stopped: return result.stopAnswer;
    case CorrectEnd::NoMemory: return kNoMemoryStatus;
    case CorrectEnd::UnknownFormat: return kUnknownFormatStatus;
  }
  return kUnknownFormatStatus;
}

// The renderer's defaults, as a freshly constructed renderer holds them.
inline GradeSettings DefaultGrade() {
  GradeSettings settings{};
  ResetGrade(settings);
  return settings;
}

// A working-layout image, tightly packed.
struct WorkingImage {
  std::int32_t width;
  std::int32_t height;
  std::vector<float> pixels;  // V U Y A

  WorkingImage(std::int32_t w, std::int32_t h, float fill = 0.0f)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, fill) {}
  float* At(std::int32_t x, std::int32_t y) {
    return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  }
  const float* At(std::int32_t x, std::int32_t y) const {
    return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  }
  std::int32_t RowBytes() const { return width * 16; }
};

// A spread of colours: luma across the range, chroma in every direction, alpha varying.
inline WorkingImage ColourChart(std::int32_t width, std::int32_t height) {
  WorkingImage image(width, height);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      float* p = image.At(x, y);
      const float fx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
      const float fy = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
      p[0] = (fx - 0.5f) * 0.8f;
      p[1] = (fy - 0.5f) * 0.8f * (x % 2 ? 1.0f : -1.0f);
      p[2] = fx * 0.6f + fy * 0.4f;
      p[3] = static_cast<float>((x + y) % 5) * 0.25f;
    }
  }
  return image;
}

inline ImageDesc Describe(const WorkingImage& image, PixelFormatCode format = format::kVuya32) {
  return {image.RowBytes(), image.width, image.height, const_cast<float*>(image.pixels.data()),
          format};
}

inline std::int32_t RenderWorking(PipelinePath path, const GradeSettings& settings,
                                  const WorkingImage& source, WorkingImage& destination,
                                  PixelFormatCode sourceFormat = format::kVuya32,
                                  ProgressRef progress = {}) {
  return StatusOf(CorrectImageOn(path, settings, Describe(source, sourceFormat),
                                 Describe(destination), progress));
}

// Every group's levels, gamma, wheel, hue and saturation away from their defaults, and a key
// that selects part of the frame with soft edges on all three windows.
inline void ApplyHeavySettings(GradeSettings& r) {
  const ToneBand bands[] = {ToneBand::Master, ToneBand::Shadows, ToneBand::Midtones,
                            ToneBand::Highlights};
  for (ToneBand band : bands) {
    const float i = static_cast<float>(band);
    r.SetInputBlack(band, 0.02f + 0.01f * i);
    r.SetInputWhite(band, 0.95f - 0.02f * i);
    r.SetGamma(band, 0.8f + 0.15f * i);
    r.SetOutputBlack(band, 0.03f * i);
    r.SetOutputWhite(band, 1.0f - 0.03f * i);
    r.SetBalanceAngle(band, 0.5f + 1.3f * i);
    r.SetBalanceMagnitude(band, 0.1f + 0.05f * i);
    r.SetBalanceGain(band, 0.6f - 0.1f * i);
    r.SetHueAngle(band, 0.1f * (i - 1.5f));
    r.SetSaturation(band, 0.8f + 0.15f * i);
  }
  KeySettings key{};
  key.hueStart = 0.1f;
  key.hueStartSoftness = 0.15f;
  key.hueEnd = 0.7f;
  key.hueEndSoftness = 0.2f;
  key.satStart = 0.05f;
  key.satStartSoftness = 0.05f;
  key.satEnd = 0.8f;
  key.satEndSoftness = 0.1f;
  key.lumaStart = 0.1f;
  key.lumaStartSoftness = 0.1f;
  key.lumaEnd = 0.85f;
  key.lumaEndSoftness = 0.1f;
  r.SetKeySettings(key);
  r.SetOutputMode(1);
}

// The heavy grade limited by a narrow key (a twentieth of the hues, from mid saturations, mid
// lumas), as a secondary correction is used: most of a frame is keyed 0.
inline void ApplyNarrowKey(GradeSettings& r) {
  ApplyHeavySettings(r);
  KeySettings key = r.keySettings;
  key.hueStart = 0.3f;
  key.hueEnd = 0.35f;
  key.hueStartSoftness = 0.02f;
  key.hueEndSoftness = 0.03f;
  key.satStart = 0.2f;
  key.lumaStart = 0.3f;
  key.lumaEnd = 0.7f;
  r.SetKeySettings(key);
}

// The defaults, with the key windows that the driver sets over their whole axes.
inline void ApplyDefaultKey(GradeSettings& r) {
  KeySettings key = r.keySettings;
  key.satEnd = 1.0f;
  key.lumaEnd = 1.0f;
  r.SetKeySettings(key);
}

inline void ApplyFullKey(GradeSettings& r, std::int32_t mode = 1) {
  r.SetKeySettings(FullKey());
  r.SetOutputMode(mode);
}

}  // namespace kelvane::testing
