#include "params/param_table.h"

#include <array>
#include <cstddef>

namespace kelvane {
namespace {

constexpr std::int32_t kRegisteredCount = kParamCount - 1;

constexpr ParamRow Row(std::int32_t index, std::int32_t id, std::string_view band,
                       std::string_view suffix, ParamKind kind, std::int32_t nameString,
                       std::uint32_t flags) {
  ParamRow row{};
  row.index = index;
  row.id = id;
  std::size_t n = 0;
  for (char c : band) row.identifier[n++] = c;
  for (char c : suffix) row.identifier[n++] = c;
  row.identifier[n] = '\0';
  row.kind = kind;
  row.nameString = kind == ParamKindGroupEnd ? kNoString : nameString;
  row.flags = flags;
  row.textString = kNoString;
  return row;
}

constexpr ParamRow Row(std::int32_t index, std::int32_t id, std::string_view identifier,
                       ParamKind kind, std::int32_t nameString, std::uint32_t flags) {
  return Row(index, id, "", identifier, kind, nameString, flags);
}

constexpr ParamRow Popup(ParamRow row, std::int32_t itemsString, std::int16_t itemCount,
                         std::int32_t defaultItem) {
  row.textString = itemsString;
  row.itemCount = itemCount;
  row.defaultInt = defaultItem;
  return row;
}

constexpr ParamRow Checkbox(ParamRow row, std::int32_t labelString, bool on) {
  row.textString = labelString;
  row.defaultInt = on ? 1 : 0;
  return row;
}

constexpr ParamRow Color(ParamRow row, std::uint8_t alpha, std::uint8_t red, std::uint8_t green,
                         std::uint8_t blue) {
  row.defaultColor[0] = alpha;
  row.defaultColor[1] = red;
  row.defaultColor[2] = green;
  row.defaultColor[3] = blue;
  return row;
}

constexpr ParamRow Angle(ParamRow row, std::int32_t degrees) {
  row.defaultInt = degrees * 65536;
  return row;
}

// The slider range shown equals the valid range on every slider.
constexpr ParamRow Slider(ParamRow row, float defaultValue, float validMin, float validMax) {
  row.defaultValue = defaultValue;
  row.validMin = row.sliderMin = validMin;
  row.validMax = row.sliderMax = validMax;
  row.precision = kSliderPrecision;
  row.curveTolerance = kSliderCurveTolerance;
  return row;
}

constexpr ParamRow ShownAsPercent(ParamRow row) {
  row.displayFlags = 1;
  row.sliderFlags = 1;
  return row;
}

constexpr std::uint32_t kColorFlags = ParamFlagNoAnimation | ParamFlagNotifyChange;

// Output, split view, balance colours and the tonal range definition.
constexpr ParamRow kLeadingRows[] = {
    Popup(Row(kParamOutput, 1, "Output", ParamKindPopup, 3, ParamFlagNoAnimation), 4, 4, 1),
    Checkbox(Row(kParamShowSplitView, 2, "ShowSplitView", ParamKindCheckbox, 2,
                 ParamFlagNoAnimation), 5, false),
    Popup(Row(kParamSplitLayout, 3, "SplitLayout", ParamKindPopup, 6, 0), 7, 2, 1),
    ShownAsPercent(Slider(Row(kParamSplitPercent, 4, "SplitPercent", ParamKindFloatSlider, 8, 0),
                          50, 0, 100)),
    Color(Row(kParamBlackBalance, 5, "BlackBalance", ParamKindColor, 9, kColorFlags), 255, 0, 0, 0),
    Color(Row(kParamGrayBalance, 6, "GrayBalance", ParamKindColor, 10, kColorFlags), 255, 128, 128,
          128),
    Color(Row(kParamWhiteBalance, 7, "WhiteBalance", ParamKindColor, 11, kColorFlags), 255, 255,
          255, 255),
    Row(kParamTonalRangeGroup, 8, "TonalRangeGroup", ParamKindGroupStart, 12, 0),
    Slider(Row(kParamShadowThreshold, 10, "ShadowThreshold", ParamKindFloatSlider, 13,
               ParamFlagNotifyChange), 64, 0, 255),
    Slider(Row(kParamShadowSoftness, 11, "ShadowSoftness", ParamKindFloatSlider, 14,
               ParamFlagNotifyChange), 10, 0, 255),
    Slider(Row(kParamHighlightThreshold, 12, "HighlightThreshold", ParamKindFloatSlider, 15,
               ParamFlagNotifyChange), 192, 0, 253),
    Slider(Row(kParamHighlightSoftness, 13, "HighlightSoftness", ParamKindFloatSlider, 16,
               ParamFlagNotifyChange), 10, 0, 255),
    Row(kParamTonalRangeGroupEnd, 15, "TonalRangeGroupEnd", ParamKindGroupEnd, kNoString, 0),
};

// One band block: index and id are offsets from the band's first index and id, the
// identifier is the suffix after the band word, and the outer group's name is the band's.
constexpr std::int32_t kBandGroupName = kNoString;
constexpr ParamRow kBandTemplate[] = {
    Row(0, 0, "Group", ParamKindGroupStart, kBandGroupName, ParamFlagGroupTwirl),
    Row(1, 1, "WheelGroup", ParamKindGroupStart, 20, ParamFlagGroupTwirl),
    Angle(Row(2, 2, "HueAngle", ParamKindAngle, 21, ParamFlagNotifyChange), 0),
    Slider(Row(3, 3, "BalanceMagnitude", ParamKindFloatSlider, 22, ParamFlagNotifyChange), 0, 0,
           100),
    Slider(Row(4, 4, "BalanceGain", ParamKindFloatSlider, 23, ParamFlagNotifyChange), 50, 1, 100),
    Angle(Row(5, 5, "BalanceAngle", ParamKindAngle, 24, ParamFlagNotifyChange), 0),
    Row(6, 6, "WheelGroupEnd", ParamKindGroupEnd, kNoString, 0),
    Slider(Row(7, 7, "Saturation", ParamKindFloatSlider, 25, 0), 100, 0, 200),
    Slider(Row(8, 11, "InputBlack", ParamKindFloatSlider, 32, 0), 0, 0, 253),
    Color(Row(9, 8, "InputBlackPicker", ParamKindColor, 29, kColorFlags), 255, 0, 0, 0),
    Slider(Row(10, 12, "InputGray", ParamKindFloatSlider, 33, 0), 1, 0.1f, 9.97f),
    Color(Row(11, 9, "InputGrayPicker", ParamKindColor, 30, kColorFlags), 255, 128, 128, 128),
    Slider(Row(12, 13, "InputWhite", ParamKindFloatSlider, 34, 0), 255, 2, 255),
    Color(Row(13, 10, "InputWhitePicker", ParamKindColor, 31, kColorFlags), 255, 255, 255, 255),
    Slider(Row(14, 14, "OutputBlack", ParamKindFloatSlider, 35, 0), 0, 0, 253),
    Slider(Row(15, 15, "OutputWhite", ParamKindFloatSlider, 36, 0), 255, 2, 255),
    Row(16, 16, "GroupEnd", ParamKindGroupEnd, kNoString, 0),
};
static_assert(std::size(kBandTemplate) == kBandBlockStride);

struct Band {
  std::string_view word;
  std::int32_t firstIndex;
  std::int32_t firstId;
  std::int32_t groupNameString;
};
constexpr Band kBands[] = {
    {"Master", kParamMasterGroup, 17, 19},
    {"Shadow", kParamShadowGroup, 34, 37},
    {"Midtone", kParamMidtoneGroup, 51, 38},
    {"Highlight", kParamHighlightGroup, 68, 39},
};

// The secondary colour correction group with its three key sub-groups.
constexpr ParamRow kSecondaryRows[] = {
    Row(kParamSecondaryGroup, 85, "SecondaryGroup", ParamKindGroupStart, 40, 0),
    Row(kParamKeyHueGroup, 89, "KeyHueGroup", ParamKindGroupStart, 41, 0),
    Slider(Row(kParamKeyHueStartThreshold, 92, "KeyHueStartThreshold", ParamKindFloatSlider, 42,
               ParamFlagNoAnimation), 0, 0, 100),
    Slider(Row(kParamKeyHueStartSoftness, 93, "KeyHueStartSoftness", ParamKindFloatSlider, 43, 0),
           0, 0, 100),
    Slider(Row(kParamKeyHueEndSoftness, 94, "KeyHueEndSoftness", ParamKindFloatSlider, 45,
               ParamFlagNoAnimation), 100, 0, 100),
    Slider(Row(kParamKeyHueEndThreshold, 95, "KeyHueEndThreshold", ParamKindFloatSlider, 44, 0), 0,
           0, 100),
    Row(kParamKeyHueGroupEnd, 97, "KeyHueGroupEnd", ParamKindGroupEnd, kNoString, 0),
    Row(kParamKeySatGroup, 98, "KeySatGroup", ParamKindGroupStart, 46, 0),
    Slider(Row(kParamKeySatStartThreshold, 100, "KeySatStartThreshold", ParamKindFloatSlider, 47,
               0), 0, 0, 100),
    Slider(Row(kParamKeySatStartSoftness, 101, "KeySatStartSoftness", ParamKindFloatSlider, 48, 0),
           0, 0, 100),
    Slider(Row(kParamKeySatEndSoftness, 102, "KeySatEndSoftness", ParamKindFloatSlider, 50, 0), 100,
           0, 100),
    Slider(Row(kParamKeySatEndThreshold, 103, "KeySatEndThreshold", ParamKindFloatSlider, 49, 0), 0,
           0, 100),
    Row(kParamKeySatGroupEnd, 105, "KeySatGroupEnd", ParamKindGroupEnd, kNoString, 0),
    Row(kParamKeyLumaGroup, 106, "KeyLumaGroup", ParamKindGroupStart, 51, 0),
    Slider(Row(kParamKeyLumaStartThreshold, 108, "KeyLumaStartThreshold", ParamKindFloatSlider, 52,
               0), 0, 0, 100),
    Slider(Row(kParamKeyLumaStartSoftness, 109, "KeyLumaStartSoftness", ParamKindFloatSlider, 53,
               0), 0, 0, 100),
    Slider(Row(kParamKeyLumaEndSoftness, 110, "KeyLumaEndSoftness", ParamKindFloatSlider, 55, 0),
           100, 0, 100),
    Slider(Row(kParamKeyLumaEndThreshold, 111, "KeyLumaEndThreshold", ParamKindFloatSlider, 54, 0),
           0, 0, 100),
    Row(kParamKeyLumaGroupEnd, 113, "KeyLumaGroupEnd", ParamKindGroupEnd, kNoString, 0),
    Slider(Row(kParamSoften, 114, "Soften", ParamKindFloatSlider, 56, 0), 0, 0, 50),
    Slider(Row(kParamEdgeThinning, 115, "EdgeThinning", ParamKindFloatSlider, 57, 0), 0, -100, 100),
    Checkbox(Row(kParamInvertLimitColor, 116, "InvertLimitColor", ParamKindCheckbox, 58,
                 ParamFlagNoAnimation), 2, false),
    Row(kParamSecondaryGroupEnd, 118, "SecondaryGroupEnd", ParamKindGroupEnd, kNoString, 0),
};

constexpr std::array<ParamRow, kRegisteredCount> BuildTable() {
  std::array<ParamRow, kRegisteredCount> table{};
  std::size_t n = 0;
  for (const ParamRow& row : kLeadingRows) table[n++] = row;
  for (const Band& band : kBands) {
    for (const ParamRow& entry : kBandTemplate) {
      ParamRow row = Row(band.firstIndex + entry.index, band.firstId + entry.id, band.word,
                         entry.Identifier(), entry.kind,
                         entry.index == 0 ? band.groupNameString : entry.nameString, entry.flags);
      ParamRow values = entry;
      values.index = row.index;
      values.id = row.id;
      values.nameString = row.nameString;
      for (std::size_t i = 0; i < sizeof row.identifier; ++i) values.identifier[i] = row.identifier[i];
      table[n++] = values;
    }
  }
  for (const ParamRow& row : kSecondaryRows) table[n++] = row;
  return table;
}

constexpr std::array<ParamRow, kRegisteredCount> kTable = BuildTable();

constexpr bool RowsAreInIndexOrder() {
  for (std::size_t i = 0; i < kTable.size(); ++i) {
    if (kTable[i].index != static_cast<std::int32_t>(i) + 1) return false;
  }
  return true;
}
static_assert(RowsAreInIndexOrder());
static_assert(kTable[kParamHighlightInputGrayPicker - 1].id == 77);
static_assert(kTable[kParamShadowBalanceGain - 1].id == 38);
static_assert(kTable[kParamSecondaryGroupEnd - 1].id == 118);

constexpr char ToLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ToLower(a[i]) != ToLower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::span<const ParamRow> ParamTable() { return kTable; }

const ParamRow* ParamRowAt(std::int32_t index) {
  if (index < 1 || index > kRegisteredCount) return nullptr;
  return &kTable[static_cast<std::size_t>(index - 1)];
}

const ParamRow* FindParam(std::string_view identifier) {
  constexpr std::string_view kPrefix = "kParam";
  if (identifier.size() > kPrefix.size() &&
      EqualsIgnoringCase(identifier.substr(0, kPrefix.size()), kPrefix)) {
    identifier.remove_prefix(kPrefix.size());
  }
  for (const ParamRow& row : kTable) {
    if (EqualsIgnoringCase(row.Identifier(), identifier)) return &row;
  }
  return nullptr;
}

std::string_view ParamKindName(ParamKind kind) {
  switch (kind) {
    case ParamKindAngle: return "angle";
    case ParamKindCheckbox: return "checkbox";
    case ParamKindColor: return "colour";
    case ParamKindPopup: return "popup";
    case ParamKindFloatSlider: return "float slider";
    case ParamKindGroupStart: return "group start";
    case ParamKindGroupEnd: return "group end";
  }
  return "unknown";
}

}  // namespace kelvane
