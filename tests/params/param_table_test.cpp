// Properties of the parameter table that hold whatever the registration does with it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "params/param_table.h"

namespace kelvane {
namespace {

TEST(ParamTable, IdsAreUniqueWithExactlyTheKnownGaps) {
  std::set<std::int32_t> ids;
  for (const ParamRow& row : ParamTable()) EXPECT_TRUE(ids.insert(row.id).second) << row.id;
  std::set<std::int32_t> unused;
  for (std::int32_t id = 1; id <= 118; ++id) {
    if (!ids.count(id)) unused.insert(id);
  }
  EXPECT_EQ(unused, (std::set<std::int32_t>{9, 14, 16, 86, 87, 88, 90, 91, 96, 99, 104, 107, 112,
                                            117}));
}

TEST(ParamTable, GroupsNestAsTheHostShowsThem) {
  std::vector<std::int32_t> open;
  std::vector<std::pair<std::int32_t, std::int32_t>> groups;  // start, end
  for (const ParamRow& row : ParamTable()) {
    if (row.kind == ParamKindGroupStart) open.push_back(row.index);
    if (row.kind == ParamKindGroupEnd) {
      ASSERT_FALSE(open.empty()) << "end without start at " << row.index;
      groups.emplace_back(open.back(), row.index);
      open.pop_back();
      EXPECT_EQ(row.nameString, kNoString);
    }
  }
  EXPECT_TRUE(open.empty());
  std::set<std::pair<std::int32_t, std::int32_t>> expected = {
      {8, 13},  {14, 30}, {15, 20}, {31, 47}, {32, 37}, {48, 64}, {49, 54},
      {65, 81}, {66, 71}, {82, 104}, {83, 88}, {89, 94}, {95, 100}};
  EXPECT_EQ(std::set(groups.begin(), groups.end()), expected);
}

std::set<std::int32_t> IndicesWhere(bool (*pick)(const ParamRow&)) {
  std::set<std::int32_t> indices;
  for (const ParamRow& row : ParamTable()) {
    if (pick(row)) indices.insert(row.index);
  }
  return indices;
}

TEST(ParamTable, FlagsSitOnExactlyTheListedParameters) {
  std::set<std::int32_t> colours = IndicesWhere([](const ParamRow& r) { return r.kind == ParamKindColor; });
  EXPECT_EQ(colours.size(), 15u);

  std::set<std::int32_t> noAnimation = {1, 2, 84, 86, 103};
  noAnimation.insert(colours.begin(), colours.end());
  EXPECT_EQ(IndicesWhere([](const ParamRow& r) { return (r.flags & ParamFlagNoAnimation) != 0; }),
            noAnimation);

  EXPECT_EQ(IndicesWhere([](const ParamRow& r) { return (r.flags & ParamFlagGroupTwirl) != 0; }),
            (std::set<std::int32_t>{14, 15, 31, 32, 48, 49, 65, 66}));

  std::set<std::int32_t> notify = {9, 10, 11, 12};
  for (std::int32_t band = 0; band < 4; ++band) {
    for (std::int32_t offset : {2, 3, 4, 5}) notify.insert(14 + 17 * band + offset);
  }
  notify.insert(colours.begin(), colours.end());
  EXPECT_EQ(IndicesWhere([](const ParamRow& r) { return (r.flags & ParamFlagNotifyChange) != 0; }),
            notify);

  for (const ParamRow& row : ParamTable()) {
    EXPECT_EQ(row.flags & ~0x62u, 0u) << row.index;
    if (row.kind == ParamKindColor) {
      EXPECT_EQ(row.flags, 0x42u) << row.index;
    }
  }
}

TEST(ParamTable, SlidersShareTheCommonPresentation) {
  for (const ParamRow& row : ParamTable()) {
    if (row.kind != ParamKindFloatSlider) continue;
    SCOPED_TRACE(row.index);
    EXPECT_EQ(row.sliderMin, row.validMin);
    EXPECT_EQ(row.sliderMax, row.validMax);
    EXPECT_EQ(row.precision, 2);
    EXPECT_EQ(row.curveTolerance, 0.0500000007f);
    const bool percent = row.index == kParamSplitPercent;
    EXPECT_EQ(row.displayFlags, percent ? 1 : 0);
    EXPECT_EQ(row.sliderFlags, percent ? 1 : 0);
    EXPECT_GE(row.defaultValue, row.validMin);
    EXPECT_LE(row.defaultValue, row.validMax);
  }
}

TEST(ParamTable, KeyGroupsPutEndSoftnessBeforeEndThreshold) {
  for (std::int32_t softness : {kParamKeyHueEndSoftness, kParamKeySatEndSoftness,
                                kParamKeyLumaEndSoftness}) {
    const ParamRow& soft = *ParamRowAt(softness);
    const ParamRow& threshold = *ParamRowAt(softness + 1);
    EXPECT_EQ(soft.defaultValue, 100);
    EXPECT_EQ(threshold.defaultValue, 0);
    EXPECT_EQ(soft.nameString, threshold.nameString + 1);
  }
}

TEST(ParamTable, IdentifiersNameTheIndexConstants) {
  struct Case {
    std::int32_t index;
    const char* identifier;
    std::int32_t id;
  };
  const Case cases[] = {
      {kParamOutput, "Output", 1},
      {kParamSplitPercent, "SplitPercent", 4},
      {kParamTonalRangeGroupEnd, "TonalRangeGroupEnd", 15},
      {kParamMasterSaturation, "MasterSaturation", 24},
      {kParamShadowBalanceGain, "ShadowBalanceGain", 38},
      {kParamMidtoneInputBlack, "MidtoneInputBlack", 62},
      {kParamHighlightInputGrayPicker, "HighlightInputGrayPicker", 77},
      {kParamHighlightGroupEnd, "HighlightGroupEnd", 84},
      {kParamKeySatEndThreshold, "KeySatEndThreshold", 103},
      {kParamEdgeThinning, "EdgeThinning", 115},
      {kParamSecondaryGroupEnd, "SecondaryGroupEnd", 118},
  };
  for (const Case& c : cases) {
    const ParamRow* row = ParamRowAt(c.index);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Identifier(), c.identifier);
    EXPECT_EQ(row->id, c.id) << c.identifier;
  }
}

TEST(ParamTable, FindParamIgnoresCaseAndAnOptionalPrefix) {
  struct Case {
    const char* query;
    std::int32_t index;  // 0: not found
  };
  const Case cases[] = {
      {"MasterSaturation", kParamMasterSaturation},
      {"mastersaturation", kParamMasterSaturation},
      {"kParamShadowBalanceGain", kParamShadowBalanceGain},
      {"KPARAMOUTPUT", kParamOutput},
      {"Input", 0},                 // the layer is the host's, not registered
      {"MasterSaturationX", 0},
      {"", 0},
      {"kParam", 0},
  };
  for (const Case& c : cases) {
    const ParamRow* row = FindParam(c.query);
    if (c.index == 0) {
      EXPECT_EQ(row, nullptr) << c.query;
    } else {
      ASSERT_NE(row, nullptr) << c.query;
      EXPECT_EQ(row->index, c.index) << c.query;
    }
  }
  EXPECT_EQ(ParamRowAt(0), nullptr);
  EXPECT_EQ(ParamRowAt(105), nullptr);
}

}  // namespace
}  // namespace kelvane
