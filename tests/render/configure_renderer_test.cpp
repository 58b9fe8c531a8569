/*
 * Runs ConfigureRenderer against a FakeParamHost and checks which parameters it checks out, in
 * which order, and what ends up in the renderer's fields. A Configured pairs one host with one
 * renderer: a test first changes the host's values or its failure settings, then calls Run, then
 * compares the renderer, the checkout log and the caught fault code. One test goes round the host
 * and calls the setters listed by RenderReadSequence directly, to show that they write separate
 * places.
 */
#include "render/configure_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/image_desc.h"
#include "params/param_ids.h"
#include "params/param_table.h"
#include "tests/params/render_reads.h"
#include "tests/render/fake_param_host.h"

namespace kelvane {
namespace {

using testing::FakeParamHost;

// Parameter indices in the order ConfigureRenderer has to check them out. The tests take the
// number of reads from it as well, so the list and the counts cannot drift apart.
const std::vector<std::int32_t> kExpectedReads = testing::RenderReadIndices();

// The host must stay declared before the renderer: members are initialised in declaration order,
// and the renderer is built from host.in. Run keeps the error code of a KelvaneFault in fault,
// which stays 0 when nothing is thrown; an exception of another type escapes and fails the test.
struct Configured {
  FakeParamHost host;
  KelvaneFilterRenderer renderer{&host.in};
  HostErrorCode fault = 0;

  void Run() {
    try {
      ConfigureRenderer(&host.in, renderer);
    } catch (const KelvaneFault& f) {
      fault = f.errorCode;
    }
  }
};

TEST(ConfigureRenderer, ReadsEveryParameterOnceInTheFixedOrder) {
  Configured c;
  c.Run();
  EXPECT_EQ(c.fault, 0);
  EXPECT_EQ(c.host.checkouts, kExpectedReads);
  EXPECT_EQ(c.host.checkins, static_cast<int>(kExpectedReads.size()));
}

TEST(ConfigureRenderer, DefaultsGiveTheRenderersDefaultsAndTheWholeHueCircle) {
  Configured c;
  c.Run();
  const KelvaneFilterRenderer& r = c.renderer;
  const KeySettings& k = r.keySettings;
  EXPECT_EQ(k.hueAll, 1);
  EXPECT_EQ(k.hueStart, 0.5f);
  // Start and end meet at 0.5 turns because the raw defaults 0 and 100 are the same point on the
  // circle, so hueAll is what tells the whole circle from a single hue.
  EXPECT_EQ(k.hueEnd, 0.5f);
  EXPECT_EQ(k.satEnd, 1.0f);
  EXPECT_EQ(k.lumaEnd, 1.0f);
  for (float v : {k.hueStartSoftness, k.hueEndSoftness, k.satStartSoftness, k.satStart,
                  k.satEndSoftness, k.lumaStartSoftness, k.lumaStart, k.lumaEndSoftness}) {
    EXPECT_EQ(v, 0.0f);
  }
  EXPECT_EQ(k.invert, 0);
  EXPECT_EQ(r.outputMode, 1);
  for (int band = 0; band < kToneBandCount; ++band) {
    EXPECT_EQ(r.balance[band].saturation, 1.0f);
    EXPECT_EQ(r.levels[band].inputWhite, 1.0f);
    EXPECT_EQ(r.levels[band].gamma, 1.0f);
  }
}

TEST(ConfigureRenderer, ConvertsEachUnitForItsSetter) {
  Configured c;
  FakeParamHost& h = c.host;
  h.values[kParamShadowSaturation] = 33;
  h.values[kParamMidtoneInputGray] = 2.2;
  // The host keeps angles as degrees times 65536, so 90 is stored as 5898240 and has to arrive as
  // 1.5707964 radians.
  h.SetDegrees(kParamHighlightHueAngle, 90);
  h.SetDegrees(kParamMasterBalanceAngle, -90);
  h.values[kParamShadowBalanceMagnitude] = 50;
  h.values[kParamMasterOutputWhite] = 200;
  // At the upper ends the ids and the key fields cross over: the end threshold id fills
  // hueEndSoftness, and the end softness id fills satEnd. The lower end does not cross, as the
  // luma start softness id shows.
  h.values[kParamKeyHueEndThreshold] = 10;  // the soft edge beyond the end
  h.values[kParamKeySatEndSoftness] = 80;   // the end of the core
  h.values[kParamKeyLumaStartSoftness] = 5;
  h.values[kParamSoften] = 7.5;
  // The value 2 comes out as invert 1, while the output value 3 is handed on unchanged.
  h.values[kParamInvertLimitColor] = 2;
  h.values[kParamOutput] = 3;
  h.values[kParamShadowThreshold] = 51;
  c.Run();
  const KelvaneFilterRenderer& r = c.renderer;
  EXPECT_EQ(r.shadowThreshold, 0.2f);  // the renderer's own default
  // One float step below 0.33f. 33 * 0.01f rounds to this value and 33.0f / 100.0f does not, so
  // the exact comparison also pins the way the percentage is scaled.
  EXPECT_EQ(r.balance[1].saturation, 0.32999998f);
  EXPECT_EQ(r.levels[2].gamma, 2.2f);
  EXPECT_EQ(r.balance[3].hueAngle, 1.5707964f);
  EXPECT_EQ(r.balance[0].balanceAngle, -1.5707964f);
  EXPECT_EQ(r.balance[1].balanceMagnitude, 0.5f);
  // The shadow balance angle is left at its default, where the whole magnitude lies along X, so
  // the wheel position has to follow the magnitude setter.
  EXPECT_EQ(r.balance[1].wheelX, 0.5f);
  EXPECT_EQ(r.levels[0].outputWhite, 200.0f / 255.0f);
  EXPECT_EQ(r.keySettings.hueEndSoftness, 0.1f);
  EXPECT_EQ(r.keySettings.satEnd, 0.8f);
  EXPECT_EQ(r.keySettings.lumaStartSoftness, 0.05f);
  EXPECT_EQ(r.keySettings.soften, 7.5f);
  EXPECT_EQ(r.keySettings.invert, 1);
  EXPECT_EQ(r.outputMode, 3);
}

// Every setting the render hands the renderer lands unchanged in a float of its own: no
// setter converts, writes another's field or another band's.
TEST(ConfigureRenderer, EverySettingLandsInAPlaceOfItsOwn) {
  constexpr float kMark = 12345.5f;
  std::set<std::size_t> taken;
  for (const RenderReadStep& step : RenderReadSequence()) {
    const RenderDestination& to = step.read->to;
    if (to.tonal == nullptr && to.band == nullptr) continue;
    SCOPED_TRACE(std::string(step.row->Identifier()));
    KelvaneFilterRenderer r(nullptr);
    // Off the axis, so that the wheel a magnitude updates does not hold the mark too.
    for (int band = 0; band < kToneBandCount; ++band)
      r.SetBalanceAngle(static_cast<ToneBand>(band), 1.0f);
    if (to.tonal != nullptr) {
      (r.*to.tonal)(kMark);
    } else {
      (r.*to.band)(static_cast<ToneBand>(step.row->band), kMark);
    }
    std::vector<std::size_t> marked;
    // The object is scanned at each float-aligned offset, and memcpy reads the bytes whatever type
    // really lives there. A mark that was converted on the way is not found at all; one written to
    // two fields is found twice.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&r);
    for (std::size_t offset = 0; offset + sizeof(float) <= sizeof r; offset += alignof(float)) {
      float value;
      std::memcpy(&value, bytes + offset, sizeof value);
      if (value == kMark) marked.push_back(offset);
    }
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_TRUE(taken.insert(marked[0]).second) << "offset " << marked[0] << " taken twice";
  }
}

TEST(ConfigureRenderer, HueWindowFromStartAndEnd) {
  struct Case {
    double start, end;
    float hueStart, hueEnd;
    std::uint8_t hueAll;
  };
  // A percentage is divided by 100, moved on by 0.5 and wrapped once: 80 gives 1.3, then 0.3. The
  // pairs 0, 100 and 100, 0 both end at 0.5 twice, but only the rising one sets hueAll.
  const Case cases[] = {
      {0, 100, 0.5f, 0.5f, 1},   {50, 100, 0.0f, 0.5f, 0}, {25, 100, 0.75f, 0.5f, 0},
      {75, 100, 0.25f, 0.5f, 0}, {20, 80, 0.7f, 0.3f, 0},  {100, 0, 0.5f, 0.5f, 0},
      {40, 40, 0.9f, 0.9f, 0},
  };
  for (const Case& k : cases) {
    Configured c;
    c.host.values[kParamKeyHueStartThreshold] = k.start;
    c.host.values[kParamKeyHueEndSoftness] = k.end;
    c.Run();
    EXPECT_FLOAT_EQ(c.renderer.keySettings.hueStart, k.hueStart) << k.start << " " << k.end;
    EXPECT_FLOAT_EQ(c.renderer.keySettings.hueEnd, k.hueEnd) << k.start << " " << k.end;
    EXPECT_EQ(c.renderer.keySettings.hueAll, k.hueAll) << k.start << " " << k.end;
  }
}

TEST(ConfigureRenderer, FailedShadowHueReadLeavesOnlyWhatCameBefore) {
  Configured c;
  c.host.values[kParamShadowThreshold] = 102;
  c.host.SetDegrees(kParamMasterHueAngle, 90);
  c.host.values[kParamMasterSaturation] = 10;  // after the failure: never read
  c.host.failAtCheckout = 5;                   // index 33, the Shadows hue angle
  c.host.failCode = 21;
  c.Run();
  EXPECT_EQ(c.fault, 21);
  EXPECT_EQ(c.host.checkouts.back(), kParamShadowHueAngle);
  // The host logs a checkout before it fails it, so failing number 5, counted from 0, leaves six
  // entries.
  EXPECT_EQ(c.host.checkouts.size(), 6u);
  EXPECT_EQ(c.renderer.shadowThreshold, 0.4f);
  EXPECT_EQ(c.renderer.balance[0].hueAngle, 1.5707964f);

  // The reference renderer gets just the two settings that were read before the failure. Comparing
  // the arrays byte by byte then shows that no other band value was touched, including the master
  // saturation of 10.
  KelvaneFilterRenderer defaults(&c.host.in);
  defaults.SetShadowThreshold(0.4f);
  defaults.SetHueAngle(ToneBand::Master, 1.5707964f);
  EXPECT_EQ(std::memcmp(c.renderer.balance, defaults.balance, sizeof defaults.balance), 0);
  EXPECT_EQ(std::memcmp(c.renderer.levels, defaults.levels, sizeof defaults.levels), 0);
  // A completed run with default parameters would have left 0.5 here.
  EXPECT_EQ(c.renderer.keySettings.hueEnd, 100.0f);  // no key handed over
}

TEST(ConfigureRenderer, AnyFailedReadStopsAtOnceWithItsCode) {
  for (int failing = 0; failing < static_cast<int>(kExpectedReads.size()); ++failing) {
    Configured c;
    c.host.failAtCheckout = failing;
    // A different code for each position shows that the fault carries the code of the read that
    // failed. The failed checkout itself is not checked in, hence one checkin fewer than
    // checkouts.
    c.host.failCode = 1000 + failing;
    c.Run();
    EXPECT_EQ(c.fault, 1000 + failing);
    EXPECT_EQ(c.host.checkouts.size(), static_cast<std::size_t>(failing + 1));
    EXPECT_EQ(c.host.checkins, failing);
  }
}

}  // namespace
}  // namespace kelvane
