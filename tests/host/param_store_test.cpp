/*
 * Checks a store that holds registered parameter records and computes their values at a given
 * time. The fixture registers one parameter of each of five kinds in a fresh store per test; tests
 * then set constants or keys and read them back through Evaluate. Sliders and angles are
 * interpolated between keys, while colours, popups and checkboxes step. The last test reads the
 * same store through a ParamArray, which gathers all values at one time.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "host/param_array.h"
#include "host/param_store.h"

namespace kelvane::host {
namespace {

constexpr std::int32_t kSlider = 1, kAngle = 2, kColor = 3, kPopup = 4, kCheckbox = 5;

ParamEntry Record(std::int32_t kind) {
  ParamEntry e;
  // Clears the whole record, so what a test does not fill in reads as zero; the checkbox default
  // relies on this.
  std::memset(&e, 0, sizeof e);
  e.kind = kind;
  // A mark that differs by kind and shows whether the store kept the record. The slider is kind
  // 10, so its 50 is 40 + 10 and not its default value.
  e.idOrChangeFlags = 40 + kind;
  return e;
}

class ParamStoreTest : public ::testing::Test {
 protected:
  ParamStoreTest() {
    ParamEntry slider = Record(10);
    slider.u.slider.defaultValue = 50;
    slider.u.slider.validMax = 100;
    store_.Define(kSlider, slider);
    ParamEntry angle = Record(3);
    // Angles are 16.16 fixed point, 65536 to the degree, so this is five degrees.
    angle.u.angle.defaultValue = 5 * 65536;
    store_.Define(kAngle, angle);
    ParamEntry color = Record(5);
    // The bytes are alpha, red, green, blue; index 1 in the checks is red and index 3 is blue.
    const std::uint8_t gray[4] = {255, 128, 128, 128};
    std::memcpy(color.u.color.defaultValue, gray, 4);
    store_.Define(kColor, color);
    ParamEntry popup = Record(7);
    popup.u.popup.defaultValue = 2;
    store_.Define(kPopup, popup);
    store_.Define(kCheckbox, Record(4));
  }

  // Keys are set in seconds, while the time asked for is time / scale: 1 at scale 4 is 0.25 s.
  ParamEntry At(std::int32_t index, std::int32_t time, std::uint32_t scale = 1) {
    ParamEntry e;
    EXPECT_TRUE(store_.Evaluate(index, time, 1, scale, &e));
    return e;
  }

  ParamStore store_;
};

TEST_F(ParamStoreTest, StartsAtTheRegisteredDefaultsAndKeepsTheRecord) {
  EXPECT_EQ(At(kSlider, 0).u.slider.value, 50.0);
  EXPECT_EQ(At(kSlider, 0).u.slider.validMax, 100.0f);
  EXPECT_EQ(At(kSlider, 0).idOrChangeFlags, 50);
  EXPECT_EQ(At(kAngle, 0).u.angle.value, 5 * 65536);
  EXPECT_EQ(At(kColor, 0).u.color.value[1], 128);
  EXPECT_EQ(At(kPopup, 0).u.popup.value, 2);
  EXPECT_EQ(At(kCheckbox, 0).u.checkbox.value, 0);
}

TEST_F(ParamStoreTest, SlidersAndAnglesInterpolateLinearlyAtTheAskedTime) {
  store_.SetSliderKeys(kSlider, {{2.0, 100.0}, {0.0, 0.0}});  // given out of order
  store_.SetAngleKeys(kAngle, {{0.0, -90.0}, {1.0, 90.0}});
  struct Case {
    std::int32_t time;
    std::uint32_t scale;
    double slider;
    std::int32_t angle;
  };
  // The slider rises from 0 to 100 in two seconds and the angle from -90 to 90 in one. At 0.25 s
  // that gives 12.5 and -90 + 180 * 0.25 = -45 degrees. Outside its keys each keeps its nearest
  // key's value, so at 1.5 s the slider still moves and the angle does not.
  const Case cases[] = {
      {-5, 1, 0.0, -90 * 65536},  // before the first key: held
      {0, 1, 0.0, -90 * 65536},
      {1, 4, 12.5, -45 * 65536},  // 0.25 s
      {1, 2, 25.0, 0},            // 0.5 s
      {1, 1, 50.0, 90 * 65536},
      {3, 2, 75.0, 90 * 65536},  // after the last angle key: held
      {10, 1, 100.0, 90 * 65536},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(At(kSlider, c.time, c.scale).u.slider.value, c.slider)
        << c.time << "/" << c.scale;
    EXPECT_EQ(At(kAngle, c.time, c.scale).u.angle.value, c.angle) << c.time << "/" << c.scale;
  }
}

TEST_F(ParamStoreTest, ColoursPopupsAndCheckboxesStepFromKeyToKey) {
  store_.SetColorKeys(kColor, {{0.0, Argb{255, 0, 0, 0}}, {1.0, Argb{255, 200, 100, 50}}});
  store_.SetIntegerKeys(kPopup, {{0.0, 1}, {1.0, 4}});
  store_.SetIntegerKeys(kCheckbox, {{0.0, 0}, {1.0, 1}});
  // Tenths of a second: at 0.9 s the first key still holds, and exactly at 1.0 s the second takes
  // over.
  for (std::int32_t time : {0, 9}) {
    EXPECT_EQ(At(kColor, time, 10).u.color.value[1], 0) << time;
    EXPECT_EQ(At(kPopup, time, 10).u.popup.value, 1) << time;
    EXPECT_EQ(At(kCheckbox, time, 10).u.checkbox.value, 0) << time;
  }
  EXPECT_EQ(At(kColor, 10, 10).u.color.value[1], 200);
  EXPECT_EQ(At(kColor, 10, 10).u.color.value[3], 50);
  EXPECT_EQ(At(kPopup, 10, 10).u.popup.value, 4);
  EXPECT_EQ(At(kCheckbox, 10, 10).u.checkbox.value, 1);
}

TEST_F(ParamStoreTest, AnglesGivenInDegreesRoundToSixteenSixteen) {
  store_.SetAngleDegrees(kAngle, 0.1);
  EXPECT_EQ(At(kAngle, 0).u.angle.value, 6554);  // 6553.6
  // The fixed-point setter takes units of 1/65536 degree and stores them unscaled.
  store_.SetAngleFixed(kAngle, -1);
  EXPECT_EQ(At(kAngle, 0).u.angle.value, -1);
}

TEST_F(ParamStoreTest, RejectsValuesOfAnotherKindOrOfUnregisteredParameters) {
  EXPECT_THROW(store_.SetSlider(kAngle, 1.0), std::invalid_argument);
  EXPECT_THROW(store_.SetColor(kSlider, {}), std::invalid_argument);
  // Popups and checkboxes share SetIntegerKeys, yet SetPopup checks for the exact kind.
  EXPECT_THROW(store_.SetPopup(kCheckbox, 1), std::invalid_argument);
  EXPECT_THROW(store_.SetSlider(77, 1.0), std::invalid_argument);
  // The kind is right here, but an empty list of keys has no value to hold.
  EXPECT_THROW(store_.SetSliderKeys(kSlider, {}), std::invalid_argument);
  ParamEntry e;
  // Reading an unregistered parameter returns false, where setting one throws.
  EXPECT_FALSE(store_.Evaluate(77, 0, 1, 1, &e));
}

TEST_F(ParamStoreTest, TakesTheValueAnEntryHolds) {
  ParamEntry written = At(kSlider, 0);
  written.u.slider.value = 12.25;
  store_.SetFromEntry(kSlider, written);
  // The value taken from the entry is constant; reading it at another time gives the same.
  EXPECT_EQ(At(kSlider, 5).u.slider.value, 12.25);
}

TEST_F(ParamStoreTest, ParamArrayHoldsTheLayerAndEveryValueAtOneTime) {
  store_.SetSliderKeys(kSlider, {{0.0, 0.0}, {1.0, 10.0}});
  EffectWorld layer{};
  layer.width = 64;
  // Seven slots at time 1 with scale 2, that is 0.5 s, halfway between the slider's keys and so 5.
  // Slot 0 is the layer, 1 to 5 are the registered parameters, and 6 has none.
  ParamArray params(store_, 7, 1, 1, 2, &layer);
  ASSERT_EQ(params.size(), 7);
  EXPECT_EQ(params.data()[0]->u.layer.width, 64);
  EXPECT_EQ(params.data()[kSlider]->u.slider.value, 5.0);
  EXPECT_EQ(params.data()[kPopup]->u.popup.value, 2);
  EXPECT_EQ(params[6].kind, 0) << "not registered: zero";
}

}  // namespace
}  // namespace kelvane::host
