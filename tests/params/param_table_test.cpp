// What the parameter table says beyond the records the host receives (which
// param_registration_test pins byte for byte): the names the command line and the index
// constants go by, the bands, and the order the render reads the parameters in.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "params/param_table.h"
#include "tests/params/render_reads.h"

namespace kelvane {
namespace {

TEST(ParamTable, IdentifiersNameTheIndexConstants) {
  struct Case {
    std::int32_t index;
    const char* identifier;
  };
  const Case cases[] = {
      {kParamOutput, "Output"},
      {kParamSplitPercent, "SplitPercent"},
      {kParamTonalRangeGroupEnd, "TonalRangeGroupEnd"},
      {kParamMasterGroup, "MasterGroup"},
      {kParamMasterSaturation, "MasterSaturation"},
      {kParamShadowBalanceGain, "ShadowBalanceGain"},
      {kParamMidtoneInputBlack, "MidtoneInputBlack"},
      {kParamHighlightInputGrayPicker, "HighlightInputGrayPicker"},
      {kParamHighlightGroupEnd, "HighlightGroupEnd"},
      {kParamKeySatEndThreshold, "KeySatEndThreshold"},
      {kParamEdgeThinning, "EdgeThinning"},
      {kParamSecondaryGroupEnd, "SecondaryGroupEnd"},
  };
  for (const Case& c : cases) {
    const ParamRow* row = ParamRowAt(c.index);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Identifier(), c.identifier);
  }
  EXPECT_EQ(ParamRowAt(0), nullptr);
  EXPECT_EQ(ParamRowAt(kParamCount), nullptr);
}

TEST(ParamTable, EveryRowIsFoundByItsOwnIdentifierOnly) {
  std::set<std::string> lowered;
  for (const ParamRow& row : ParamTable()) {
    EXPECT_EQ(FindParam(row.Identifier()), &row);
    std::string name(row.Identifier());
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_TRUE(lowered.insert(name).second) << name << " twice, ignoring case";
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
      {"Input", 0},  // the layer is the host's, not registered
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
}

// The four band blocks: same layout, the band's word first in every identifier.
TEST(ParamTable, BandRowsRepeatTheMasterBlock) {
  const char* words[kToneBandCount] = {"Master", "Shadow", "Midtone", "Highlight"};
  int perBand = 0;
  for (const ParamRow& row : ParamTable()) {
    if (row.band == kNoBand) {
      EXPECT_TRUE(row.index < kParamMasterGroup || row.index > kParamHighlightGroupEnd)
          << row.index;
      continue;
    }
    ++perBand;
    SCOPED_TRACE(std::string(row.Identifier()));
    const std::string_view word = words[row.band];
    EXPECT_EQ(row.Identifier().substr(0, word.size()), word);
    const ParamRow& master = *ParamRowAt(row.index - row.band * kBandBlockStride);
    EXPECT_EQ(master.band, 0);
    EXPECT_EQ(row.Identifier().substr(word.size()), master.Identifier().substr(6));
    EXPECT_EQ(row.kind, master.kind);
    EXPECT_EQ(row.reads[0].step, master.reads[0].step);
  }
  EXPECT_EQ(perBand, kToneBandCount * kBandBlockStride);
}

// The host sees the order of the render's checkouts: pinned here, once.
TEST(ParamTable, RenderReadsInTheFixedOrder) {
  const std::vector<std::int32_t> pinned = {
      9,  10, 11, 12, 16, 33, 50, 67, 17, 34, 51, 68, 18, 35, 52,  69,  19,  36, 53, 70, 21,
      38, 55, 72, 22, 39, 56, 73, 24, 41, 58, 75, 26, 43, 60, 77,  28,  45,  62, 79, 29, 46,
      63, 80, 85, 84, 87, 86, 91, 90, 93, 92, 97, 96, 99, 98, 101, 102, 103, 84, 86, 1};
  EXPECT_EQ(testing::RenderReadIndices(), pinned);
}

// The steps numbered from the ordered read list: the four bands of a control share one, the
// hue ends are read a second time, and the key record is complete before the output mode is
// read (the render hands it over at that boundary).
TEST(ParamTable, ReadStepsFollowTheOrderedList) {
  struct Case {
    std::int32_t index;
    int read;
    std::int16_t step;
  };
  const Case cases[] = {
      {kParamShadowThreshold, 0, 1},
      {kParamHighlightSoftness, 0, 4},
      {kParamMasterHueAngle, 0, 5},
      {kParamHighlightHueAngle, 0, 5},
      {kParamShadowBalanceGain, 0, 7},
      {kParamMidtoneSaturation, 0, 9},
      {kParamHighlightOutputWhite, 0, 14},
      {kParamKeyHueStartSoftness, 0, 15},
      {kParamKeyHueStartThreshold, 0, 16},
      {kParamKeyHueEndSoftness, 0, 18},
      {kParamKeyLumaEndSoftness, 0, 26},
      {kParamInvertLimitColor, 0, 29},
      {kParamKeyHueStartThreshold, 1, 30},
      {kParamKeyHueEndSoftness, 1, 31},
      {kParamOutput, 0, 33},
      {kParamMasterInputBlackPicker, 0, kNotRead},
      {kParamSplitPercent, 0, kNotRead},
      {kParamSoften, 1, kNotRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(ParamRowAt(c.index)->reads[c.read].step, c.step);
  }
  EXPECT_EQ(kKeyCompleteAfterStep, 31);
}

TEST(ParamTable, HelpTextsNameTheBandWhereverItsPlaceholderStands) {
  struct Case {
    const char* text;
    std::int8_t band;
    const char* filled;
  };
  const Case cases[] = {
      {"the {band}", 0, "the whole image"},
      {"{band} and {band}", 1, "shadows and shadows"},
      {"{band}{band}", 3, "highlightshighlights"},
      {"no band here", 2, "no band here"},
      {"{band}", kNoBand, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WithBandWords(c.text, c.band), c.filled) << c.text;
}

}  // namespace
}  // namespace kelvane
