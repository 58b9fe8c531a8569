/*
 * Drives the renderer through its setters and reads the results back from its public fields, then
 * renders a small frame with a scripted progress callback. ExpectDefaults is the shared yardstick:
 * it is applied to a new renderer and again after RestoreDefaults has undone a round of changes.
 * The render test passes its log to the callback through the host's effectRef, and failures come
 * back as a thrown KelvaneFault whose errorCode is compared.
 */
#include "render/kelvane_renderer.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "host_interface/error_codes.h"
#include "platform/pixel_format.h"

namespace kelvane {
namespace {

// Each enumerator's value is also its index into the balance and levels arrays; Midtones, for
// instance, is element 2.
constexpr ToneBand kBands[] = {ToneBand::Master, ToneBand::Shadows, ToneBand::Midtones,
                               ToneBand::Highlights};

// Leaves out outputMode and the key fields satEnd, lumaEnd, soften, edgeThinning and hueAll,
// because RestoreDefaults carries those over and this check must hold after it too.
void ExpectDefaults(const KelvaneFilterRenderer& r) {
  EXPECT_EQ(r.shadowThreshold, 0.2f);
  EXPECT_EQ(r.shadowSoftness, 0.1f);
  EXPECT_EQ(r.highlightThreshold, 0.8f);
  EXPECT_EQ(r.highlightSoftness, 0.1f);
  for (int band = 0; band < kToneBandCount; ++band) {
    const BalanceGroup& b = r.balance[band];
    EXPECT_EQ(b.balanceAngle, 0.0f);
    EXPECT_EQ(b.balanceMagnitude, 0.0f);
    EXPECT_EQ(b.balanceGain, 0.5f);
    EXPECT_EQ(b.wheelX, 0.0f);
    EXPECT_EQ(b.wheelY, 0.0f);
    EXPECT_EQ(b.hueAngle, 0.0f);
    EXPECT_EQ(b.saturation, 1.0f);
    const LevelsGroup& l = r.levels[band];
    EXPECT_EQ(l.inputBlack, 0.0f);
    EXPECT_EQ(l.inputWhite, 1.0f);
    EXPECT_EQ(l.gamma, 1.0f);
    EXPECT_EQ(l.outputBlack, 0.0f);
    EXPECT_EQ(l.outputWhite, 1.0f);
  }
  const float range[] = {r.fullScale,       r.halfScale, r.chromaScaleU, r.chromaScaleV,
                         r.wheelRadiusBase, r.neutralU,  r.neutralV,     r.maskScale};
  const float expected[] = {1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(range[i], expected[i]) << i;
  EXPECT_EQ(r.keySettings.hueStartSoftness, 0.0f);
  EXPECT_EQ(r.keySettings.hueStart, 0.0f);
  EXPECT_EQ(r.keySettings.hueEndSoftness, 0.0f);
  EXPECT_EQ(r.keySettings.hueEnd, 100.0f);
  EXPECT_EQ(r.keySettings.satStartSoftness, 0.0f);
  EXPECT_EQ(r.keySettings.satStart, 0.0f);
  EXPECT_EQ(r.keySettings.satEndSoftness, 0.0f);
  EXPECT_EQ(r.keySettings.lumaStartSoftness, 0.0f);
  EXPECT_EQ(r.keySettings.lumaStart, 0.0f);
  EXPECT_EQ(r.keySettings.lumaEndSoftness, 0.0f);
  EXPECT_EQ(r.keySettings.invert, 0);
}

TEST(KelvaneFilterRenderer, ConstructsWithDefaultsAndFormats) {
  HostInput host{};
  KelvaneFilterRenderer r(&host);
  ExpectDefaults(r);
  EXPECT_EQ(r.host, &host);
  EXPECT_EQ(r.formats[0], format::kBgra8);

  const PixelFormatCode* list = nullptr;
  EXPECT_EQ(r.GetPixelFormats(&list), 2);
  // An ASSERT, since the next lines read through list, which would still be null had the call not
  // set it. The pointer leads to the renderer's own array, not to a copy.
  ASSERT_EQ(list, r.pixelFormats);
  EXPECT_EQ(list[0], 0x61726762u);
  EXPECT_EQ(list[1], 0x61797576u);
  EXPECT_EQ(r.GetCapabilityFlag(), 1);

  // Called through a base reference, the derived override must still answer with two formats,
  // while a plain base object reports one, from its formats field.
  LMFilter::FilterRenderer& base = r;
  EXPECT_EQ(base.GetPixelFormats(&list), 2);  // through the virtual table
  LMFilter::FilterRenderer plain(&host);
  EXPECT_EQ(plain.GetPixelFormats(&list), 1);
  EXPECT_EQ(list, plain.formats);
  EXPECT_EQ(plain.GetCapabilityFlag(), 0);
}

// The correctly rounded cosine and sine, from the double functions (exact enough here).
float Cos(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
float Sin(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }

TEST(KelvaneFilterRenderer, WheelFollowsAngleAndMagnitude) {
  KelvaneFilterRenderer r(nullptr);
  // The angle is still its default 0, so the wheel point is (cos 0, sin 0) x 0.5 = (0.5, 0).
  r.SetBalanceMagnitude(ToneBand::Midtones, 0.5f);
  EXPECT_EQ(r.balance[2].wheelX, 0.5f);
  EXPECT_EQ(r.balance[2].wheelY, 0.0f);
  const float quarter = static_cast<float>(3.14159265358979323846 / 2);
  r.SetBalanceAngle(ToneBand::Midtones, quarter);
  EXPECT_EQ(r.balance[2].wheelX, Cos(quarter) * 0.5f);
  // The float nearest to a quarter turn lies slightly above it, so the cosine is a tiny negative
  // number rather than zero. The sine still rounds to 1, which makes wheelY exactly 0.5.
  EXPECT_LT(r.balance[2].wheelX, 0.0f);
  EXPECT_EQ(r.balance[2].wheelY, 0.5f);

  // Each setter has to work out both coordinates from the stored angle and magnitude; one that
  // used only its own argument would make the result depend on the call order.
  KelvaneFilterRenderer angleFirst(nullptr);
  KelvaneFilterRenderer magnitudeFirst(nullptr);
  for (ToneBand band : kBands) {
    const float angle = 0.7f + static_cast<float>(band);
    const float magnitude = 0.3f + 0.1f * static_cast<float>(band);
    angleFirst.SetBalanceAngle(band, angle);
    angleFirst.SetBalanceMagnitude(band, magnitude);
    magnitudeFirst.SetBalanceMagnitude(band, magnitude);
    magnitudeFirst.SetBalanceAngle(band, angle);
    const int i = static_cast<int>(band);
    EXPECT_EQ(angleFirst.balance[i].wheelX, magnitudeFirst.balance[i].wheelX);
    EXPECT_EQ(angleFirst.balance[i].wheelY, magnitudeFirst.balance[i].wheelY);
    EXPECT_EQ(angleFirst.balance[i].wheelX, Cos(angle) * magnitude);
    EXPECT_EQ(angleFirst.balance[i].wheelY, Sin(angle) * magnitude);
  }
  // Checks band 0 against literals, independent of the loop's arithmetic.
  EXPECT_EQ(angleFirst.balance[0].wheelX, Cos(0.7f) * 0.3f);
}

TEST(KelvaneFilterRenderer, SetKeySettingsCopiesEveryField) {
  KelvaneFilterRenderer r(nullptr);
  KeySettings key{};
  float* fields = &key.hueStartSoftness;
  // Walks the key's floats as one run, so the fourteen must stay adjacent with hueStartSoftness
  // first. The values 0.5 to 13.5 are all different, so two swapped fields would show.
  for (int i = 0; i < 14; ++i) fields[i] = 0.5f + static_cast<float>(i);
  key.invert = 1;
  key.hueAll = 1;
  r.SetKeySettings(key);
  EXPECT_EQ(std::memcmp(&r.keySettings, &key, sizeof key), 0);
}

TEST(KelvaneFilterRenderer, RestoreDefaultsKeepsOutputModeAndCarriedKeyFields) {
  KelvaneFilterRenderer r(nullptr);
  for (ToneBand band : kBands) {
    r.SetBalanceAngle(band, 1.0f);
    r.SetBalanceMagnitude(band, 0.4f);
    r.SetHueAngle(band, 0.3f);
    r.SetSaturation(band, 1.4f);
    r.SetInputBlack(band, 0.2f);
    r.SetGamma(band, 2.0f);
    r.SetOutputWhite(band, 0.8f);
  }
  r.SetShadowThreshold(0.4f);
  KeySettings key{};
  float* fields = &key.hueStartSoftness;
  // Gives 0.25 to 3.5, none of them a default of 0 or 100, so a field that is not reset cannot
  // pass unnoticed.
  for (int i = 0; i < 14; ++i) fields[i] = 0.25f * static_cast<float>(i + 1);
  key.invert = 1;
  key.hueAll = 1;
  r.SetKeySettings(key);
  r.SetOutputMode(4);
  // Written directly to the field; ExpectDefaults then requires it to be back at 1.
  r.fullScale = 255.0f;

  r.RestoreDefaults();
  ExpectDefaults(r);
  // From here on, the values that must survive the reset: the output mode and the five key fields
  // that ExpectDefaults does not look at.
  EXPECT_EQ(r.outputMode, 4);
  EXPECT_EQ(r.keySettings.satEnd, key.satEnd);
  EXPECT_EQ(r.keySettings.lumaEnd, key.lumaEnd);
  EXPECT_EQ(r.keySettings.soften, key.soften);
  EXPECT_EQ(r.keySettings.edgeThinning, key.edgeThinning);
  EXPECT_EQ(r.keySettings.hueAll, 1);
}

// The host's progress callback through the engine: once per row, and a non-zero answer thrown
// as the fault that the render driver returns.
struct StopLog {
  std::vector<std::int32_t> rows;
  // Matches no row, so a fresh log answers 0 throughout and lets the render finish.
  std::int32_t stopAtRow = -1;
  HostErrorCode stopCode = 0;

  static HostErrorCode Callback(void* effectRef, std::int32_t row, std::int32_t rows) {
    auto* log = static_cast<StopLog*>(effectRef);
    log->rows.push_back(row);
    // The height of the test's images.
    EXPECT_EQ(rows, 3);
    return row == log->stopAtRow ? log->stopCode : 0;
  }
};

TEST(KelvaneFilterRenderer, RenderThrowsTheProgressAnswerAndTheEnginesFailures) {
  StopLog log;
  HostInput host{};
  host.progress = StopLog::Callback;
  host.effectRef = &log;
  KelvaneFilterRenderer r(&host);
  KeySettings key = r.keySettings;
  // Sets the two range ends that the defaults check leaves open, so the render does not rest on
  // what the constructor put there.
  key.satEnd = 1.0f;
  key.lumaEnd = 1.0f;
  r.SetKeySettings(key);
  r.SetOutputMode(1);
  // Four pixels by three rows with four floats each: 48 floats, 16 bytes a pixel and 64 bytes a
  // row.
  std::vector<float> source(4 * 3 * 4, 0.25f);
  std::vector<float> out(source.size());
  const ImageDesc src{16 * 4, 4, 3, source.data(), format::kVuya32};
  const ImageDesc dst{16 * 4, 4, 3, out.data(), format::kVuya32};
  EXPECT_NO_THROW(r.Render(src, dst));
  EXPECT_EQ(log.rows, (std::vector<std::int32_t>{0, 1, 2}));

  // Assigning in place keeps the log's address, so host.effectRef remains valid.
  log = StopLog{};
  log.stopAtRow = 1;
  log.stopCode = 3;
  try {
    r.Render(src, dst);
    // Reached only if Render returns normally; a fault jumps straight to the handler.
    FAIL() << "no fault thrown";
  } catch (const KelvaneFault& fault) {
    EXPECT_EQ(fault.errorCode, 3);
  }
  // Row 1 is logged before its answer stops the render, and row 2 is never reported.
  EXPECT_EQ(log.rows, (std::vector<std::int32_t>{0, 1}));

  // A format the row converter does not know is the host's bad-format error, not a success.
  ImageDesc unknown = dst;
  unknown.format = format::kWorld32;
  try {
    r.Render(src, unknown);
    FAIL() << "no fault thrown";
  } catch (const KelvaneFault& fault) {
    EXPECT_EQ(fault.errorCode, kSuiteError);
  }

  // Without a progress callback the frame is rendered whole.
  host.progress = nullptr;
  // The renderer holds a pointer to host, so clearing the field reaches it without a new renderer.
  // The log would still stop at row 1, so finishing without a throw shows that the callback was
  // not used.
  EXPECT_NO_THROW(r.Render(src, dst));
}

}  // namespace
}  // namespace kelvane
