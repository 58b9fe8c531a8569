// The renderer: every setting of one three-band colour correction, applied by Render.
#pragma once

#include <cstdint>

#include "engine/image_desc.h"
#include "engine/key_settings.h"
#include "host_interface/host_records.h"

namespace kelvane {

enum class ToneBand : std::int32_t { Master = 0, Shadows = 1, Midtones = 2, Highlights = 3 };
constexpr int kToneBandCount = 4;

// The index of a band's groups in `balance` and `levels` (and in arrays laid out alike).
constexpr int BandIndex(ToneBand band) { return static_cast<int>(band); }

// Values of `outputMode`: the 1-based choice of the "Output" parameter. Any other value renders
// as Composite.
namespace output_mode {
constexpr std::int32_t kComposite = 1;
constexpr std::int32_t kLuma = 2;
constexpr std::int32_t kMask = 3;
constexpr std::int32_t kTonalRange = 4;
}  // namespace output_mode

struct BalanceGroup {
  float balanceAngle;      // radians
  float balanceMagnitude;  // fraction
  float balanceGain;       // fraction
  float wheelX;            // cosf(balanceAngle) * balanceMagnitude, kept by UpdateWheel
  float wheelY;            // sinf(balanceAngle) * balanceMagnitude
  float hueAngle;          // radians
  float saturation;        // factor, 1 = unchanged
};

struct LevelsGroup {
  float inputBlack;
  float inputWhite;
  float gamma;  // the pipeline raises to 1 / gamma
  float outputBlack;
  float outputWhite;
};

}  // namespace kelvane

// The platform's renderer base class as the host knows it: the namespace, the class name
// and the order of its virtual slots are fixed.
namespace LMFilter {

class FilterRenderer {
 public:
  explicit FilterRenderer(kelvane::HostInput* host);
  virtual ~FilterRenderer();                                           // slot 0
  virtual void ResetSettings();                                        // slot 1
  virtual void EmptyHook();                                            // slot 2
  virtual int GetPixelFormats(const kelvane::PixelFormatCode** list);  // slot 3
  virtual int GetCapabilityFlag();                                     // slot 4

  kelvane::PixelFormatCode formats[1];
  kelvane::HostInput* host;
};

}  // namespace LMFilter

namespace kelvane {

class KelvaneFilterRenderer : public LMFilter::FilterRenderer {
 public:
  explicit KelvaneFilterRenderer(HostInput* host);
  ~KelvaneFilterRenderer() override;
  void ResetSettings() override;                               // slot 1
  int GetPixelFormats(const PixelFormatCode** list) override;  // slot 3
  int GetCapabilityFlag() override;                            // slot 4
  virtual void RestoreDefaults();                              // slot 5
  // Throws KelvaneFault with the pipeline's status when it stops early.
  virtual void Render(const ImageDesc& source, const ImageDesc& destination);  // slot 6

  void SetShadowThreshold(float value);
  void SetShadowSoftness(float value);
  void SetHighlightThreshold(float value);
  void SetHighlightSoftness(float value);
  void SetHueAngle(ToneBand band, float radians);
  void SetSaturation(ToneBand band, float value);
  void SetBalanceGain(ToneBand band, float value);
  void SetBalanceMagnitude(ToneBand band, float value);
  void SetBalanceAngle(ToneBand band, float radians);
  void SetInputBlack(ToneBand band, float value);
  void SetInputWhite(ToneBand band, float value);
  void SetGamma(ToneBand band, float value);
  void SetOutputBlack(ToneBand band, float value);
  void SetOutputWhite(ToneBand band, float value);
  void SetKeySettings(const KeySettings& settings);
  void SetOutputMode(std::int32_t mode);

  void UpdateWheel(ToneBand band);
  void SetWorkingRange();

  PixelFormatCode pixelFormats[2];
  float shadowThreshold;
  float shadowSoftness;
  float highlightThreshold;
  float highlightSoftness;
  BalanceGroup balance[kToneBandCount];
  LevelsGroup levels[kToneBandCount];
  KeySettings keySettings;
  std::int32_t outputMode;
  float fullScale;
  float halfScale;
  float chromaScaleU;
  float chromaScaleV;
  float wheelRadiusBase;
  float neutralU;
  float neutralV;
  float maskScale;
};

}  // namespace kelvane
