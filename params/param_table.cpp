#include "params/param_table.h"

#include <array>
#include <cstddef>

namespace kelvane {
namespace {

constexpr std::int32_t kRegisteredCount = kParamCount - 1;

constexpr ParamRow Row(std::int32_t index, std::int32_t id, std::string_view identifier,
                       ParamKind kind, std::int32_t nameString, std::uint32_t flags) {
  ParamRow row{};
  row.index = index;
  row.id = id;
  std::size_t n = 0;
  for (char c : identifier) row.identifier[n++] = c;
  row.identifier[n] = '\0';
  row.kind = kind;
  row.nameString = kind == ParamKindGroupEnd ? kNoString : nameString;
  row.flags = flags;
  row.band = kNoBand;
  row.textString = kNoString;
  return row;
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
  row.displayFlags = kSliderDisplayPercent;
  row.sliderFlags = kSliderFlagPercent;
  return row;
}

// How the render reads the row: at which step, converted how, into which setting.
constexpr ParamRow Read(ParamRow row, std::int16_t step, UnitConversion conversion,
                        RenderDestination to) {
  row.reads[row.reads[0].step == kNotRead ? 0 : 1] = {step, conversion, to};
  return row;
}

using R = GradeSettings;
using K = KeySettings;
using Special = RenderDestination::Special;

constexpr RenderDestination Tonal(void (R::*setter)(float)) {
  RenderDestination d;
  d.tonal = setter;
  return d;
}
constexpr RenderDestination Band(void (R::*setter)(ToneBand, float)) {
  RenderDestination d;
  d.band = setter;
  return d;
}
constexpr RenderDestination Key(float K::*field) {
  RenderDestination d;
  d.keyValue = field;
  return d;
}
constexpr RenderDestination KeyFlag(std::uint8_t K::*field) {
  RenderDestination d;
  d.keyFlag = field;
  return d;
}
constexpr RenderDestination SpecialRead(Special special) {
  RenderDestination d;
  d.special = special;
  return d;
}

constexpr UnitConversion kAsShown = UnitConversion::None, kDiv255 = UnitConversion::Div255,
                         kDiv100 = UnitConversion::Div100, kTimes001 = UnitConversion::Times001,
                         kRadians = UnitConversion::Radians, kTurns = UnitConversion::HueTurns;

constexpr std::uint32_t kColorFlags = ParamFlagNoAnimation | ParamFlagNotifyChange;
constexpr std::uint32_t kNotify = ParamFlagNotifyChange;
constexpr std::uint32_t kFixed = ParamFlagNoAnimation;

// Output, split view, balance colours and the tonal range definition.
constexpr ParamRow kLeadingRows[] = {
    Read(Popup(Row(kParamOutput, 1, "Output", ParamKindPopup, kStrOutput, kFixed), kStrOutputItems,
               4, 1),
         33, kAsShown, SpecialRead(Special::OutputMode)),
    Checkbox(Row(kParamShowSplitView, 2, "ShowSplitView", ParamKindCheckbox, kStrSpace, kFixed),
             kStrShowSplitView, false),
    Popup(Row(kParamSplitLayout, 3, "SplitLayout", ParamKindPopup, kStrSplitLayout, 0),
          kStrSplitLayoutItems, 2, 1),
    ShownAsPercent(Slider(
        Row(kParamSplitPercent, 4, "SplitPercent", ParamKindFloatSlider, kStrSplitPercent, 0), 50,
        0, 100)),
    Color(Row(kParamBlackBalance, 5, "BlackBalance", ParamKindColor, kStrBlackBalance, kColorFlags),
          255, 0, 0, 0),
    Color(Row(kParamGrayBalance, 6, "GrayBalance", ParamKindColor, kStrGrayBalance, kColorFlags),
          255, 128, 128, 128),
    Color(Row(kParamWhiteBalance, 7, "WhiteBalance", ParamKindColor, kStrWhiteBalance, kColorFlags),
          255, 255, 255, 255),
    Row(kParamTonalRangeGroup, 8, "TonalRangeGroup", ParamKindGroupStart, kStrTonalRangeGroup, 0),
    Read(Slider(Row(kParamShadowThreshold, 10, "ShadowThreshold", ParamKindFloatSlider,
                    kStrShadowThreshold, kNotify),
                64, 0, 255),
         1, kDiv255, Tonal(&R::SetShadowThreshold)),
    Read(Slider(Row(kParamShadowSoftness, 11, "ShadowSoftness", ParamKindFloatSlider,
                    kStrShadowSoftness, kNotify),
                10, 0, 255),
         2, kDiv255, Tonal(&R::SetShadowSoftness)),
    Read(Slider(Row(kParamHighlightThreshold, 12, "HighlightThreshold", ParamKindFloatSlider,
                    kStrHighlightThreshold, kNotify),
                192, 0, 253),
         3, kDiv255, Tonal(&R::SetHighlightThreshold)),
    Read(Slider(Row(kParamHighlightSoftness, 13, "HighlightSoftness", ParamKindFloatSlider,
                    kStrHighlightSoftness, kNotify),
                10, 0, 255),
         4, kDiv255, Tonal(&R::SetHighlightSoftness)),
    Row(kParamTonalRangeGroupEnd, 15, "TonalRangeGroupEnd", ParamKindGroupEnd, kNoString, 0),
};

// A per-band parameter: its Master row (index, the identifier after the band word, and
// everything the bands share) and the stable id of each band's copy.
struct PerBandRow {
  ParamRow master;
  std::int32_t ids[kToneBandCount];  // Master, Shadows, Midtones, Highlights
};

// The outer group is named after its band.
constexpr std::int32_t kBandGroupName = kNoString;

// One band block. The Input Black, Gray and White ids follow their pickers' ids: the order
// the parameters were given ids in, not the order the host shows them in.
constexpr PerBandRow kBandRows[] = {
    {Row(kParamMasterGroup, 0, "Group", ParamKindGroupStart, kBandGroupName, ParamFlagGroupTwirl),
     {17, 34, 51, 68}},
    {Row(kParamMasterWheelGroup, 0, "WheelGroup", ParamKindGroupStart, kStrWheelGroup,
         ParamFlagGroupTwirl),
     {18, 35, 52, 69}},
    {Read(Angle(Row(kParamMasterHueAngle, 0, "HueAngle", ParamKindAngle, kStrHueAngle, kNotify), 0),
          5, kRadians, Band(&R::SetHueAngle)),
     {19, 36, 53, 70}},
    {Read(Slider(Row(kParamMasterBalanceMagnitude, 0, "BalanceMagnitude", ParamKindFloatSlider,
                     kStrBalanceMagnitude, kNotify),
                 0, 0, 100),
          6, kDiv100, Band(&R::SetBalanceMagnitude)),
     {20, 37, 54, 71}},
    {Read(Slider(Row(kParamMasterBalanceGain, 0, "BalanceGain", ParamKindFloatSlider,
                     kStrBalanceGain, kNotify),
                 50, 1, 100),
          7, kDiv100, Band(&R::SetBalanceGain)),
     {21, 38, 55, 72}},
    {Read(Angle(Row(kParamMasterBalanceAngle, 0, "BalanceAngle", ParamKindAngle, kStrBalanceAngle,
                    kNotify),
                0),
          8, kRadians, Band(&R::SetBalanceAngle)),
     {22, 39, 56, 73}},
    {Row(kParamMasterWheelGroupEnd, 0, "WheelGroupEnd", ParamKindGroupEnd, kNoString, 0),
     {23, 40, 57, 74}},
    {Read(Slider(
              Row(kParamMasterSaturation, 0, "Saturation", ParamKindFloatSlider, kStrSaturation, 0),
              100, 0, 200),
          9, kTimes001, Band(&R::SetSaturation)),
     {24, 41, 58, 75}},
    {Read(Slider(
              Row(kParamMasterInputBlack, 0, "InputBlack", ParamKindFloatSlider, kStrInputBlack, 0),
              0, 0, 253),
          10, kDiv255, Band(&R::SetInputBlack)),
     {28, 45, 62, 79}},
    {Color(Row(kParamMasterInputBlackPicker, 0, "InputBlackPicker", ParamKindColor,
               kStrInputBlackPicker, kColorFlags),
           255, 0, 0, 0),
     {25, 42, 59, 76}},
    {Read(Slider(Row(kParamMasterInputGray, 0, "InputGray", ParamKindFloatSlider, kStrInputGray, 0),
                 1, 0.1f, 9.97f),
          11, kAsShown, Band(&R::SetGamma)),
     {29, 46, 63, 80}},
    {Color(Row(kParamMasterInputGrayPicker, 0, "InputGrayPicker", ParamKindColor,
               kStrInputGrayPicker, kColorFlags),
           255, 128, 128, 128),
     {26, 43, 60, 77}},
    {Read(Slider(
              Row(kParamMasterInputWhite, 0, "InputWhite", ParamKindFloatSlider, kStrInputWhite, 0),
              255, 2, 255),
          12, kDiv255, Band(&R::SetInputWhite)),
     {30, 47, 64, 81}},
    {Color(Row(kParamMasterInputWhitePicker, 0, "InputWhitePicker", ParamKindColor,
               kStrInputWhitePicker, kColorFlags),
           255, 255, 255, 255),
     {27, 44, 61, 78}},
    {Read(Slider(Row(kParamMasterOutputBlack, 0, "OutputBlack", ParamKindFloatSlider,
                     kStrOutputBlack, 0),
                 0, 0, 253),
          13, kDiv255, Band(&R::SetOutputBlack)),
     {31, 48, 65, 82}},
    {Read(Slider(Row(kParamMasterOutputWhite, 0, "OutputWhite", ParamKindFloatSlider,
                     kStrOutputWhite, 0),
                 255, 2, 255),
          14, kDiv255, Band(&R::SetOutputWhite)),
     {32, 49, 66, 83}},
    {Row(kParamMasterGroupEnd, 0, "GroupEnd", ParamKindGroupEnd, kNoString, 0), {33, 50, 67, 84}},
};
static_assert(std::size(kBandRows) == kBandBlockStride);

struct BandBlock {
  std::string_view word;  // the identifier's first word
  std::int32_t groupNameString;
};
constexpr BandBlock kBandBlocks[kToneBandCount] = {
    {"Master", kStrMasterGroup},
    {"Shadow", kStrShadowGroup},
    {"Midtone", kStrMidtoneGroup},
    {"Highlight", kStrHighlightGroup},
};

// The secondary colour correction group with its three key sub-groups. In each key group
// "End Softness" sets the end of the core and "End Threshold" the soft edge beyond it.
constexpr ParamRow kSecondaryRows[] = {
    Row(kParamSecondaryGroup, 85, "SecondaryGroup", ParamKindGroupStart, kStrSecondaryGroup, 0),
    Row(kParamKeyHueGroup, 89, "KeyHueGroup", ParamKindGroupStart, kStrKeyHueGroup, 0),
    Read(Read(Slider(Row(kParamKeyHueStartThreshold, 92, "KeyHueStartThreshold",
                         ParamKindFloatSlider, kStrKeyHueStartThreshold, kFixed),
                     0, 0, 100),
              16, kTurns, Key(&K::hueStart)),
         30, kAsShown, SpecialRead(Special::RawHueStart)),
    Read(Slider(Row(kParamKeyHueStartSoftness, 93, "KeyHueStartSoftness", ParamKindFloatSlider,
                    kStrKeyHueStartSoftness, 0),
                0, 0, 100),
         15, kDiv100, Key(&K::hueStartSoftness)),
    Read(Read(Slider(Row(kParamKeyHueEndSoftness, 94, "KeyHueEndSoftness", ParamKindFloatSlider,
                         kStrKeyHueEndSoftness, kFixed),
                     100, 0, 100),
              18, kTurns, Key(&K::hueEnd)),
         31, kAsShown, SpecialRead(Special::RawHueEnd)),
    Read(Slider(Row(kParamKeyHueEndThreshold, 95, "KeyHueEndThreshold", ParamKindFloatSlider,
                    kStrKeyHueEndThreshold, 0),
                0, 0, 100),
         17, kDiv100, Key(&K::hueEndSoftness)),
    Row(kParamKeyHueGroupEnd, 97, "KeyHueGroupEnd", ParamKindGroupEnd, kNoString, 0),
    Row(kParamKeySatGroup, 98, "KeySatGroup", ParamKindGroupStart, kStrKeySatGroup, 0),
    Read(Slider(Row(kParamKeySatStartThreshold, 100, "KeySatStartThreshold", ParamKindFloatSlider,
                    kStrKeySatStartThreshold, 0),
                0, 0, 100),
         20, kDiv100, Key(&K::satStart)),
    Read(Slider(Row(kParamKeySatStartSoftness, 101, "KeySatStartSoftness", ParamKindFloatSlider,
                    kStrKeySatStartSoftness, 0),
                0, 0, 100),
         19, kDiv100, Key(&K::satStartSoftness)),
    Read(Slider(Row(kParamKeySatEndSoftness, 102, "KeySatEndSoftness", ParamKindFloatSlider,
                    kStrKeySatEndSoftness, 0),
                100, 0, 100),
         22, kDiv100, Key(&K::satEnd)),
    Read(Slider(Row(kParamKeySatEndThreshold, 103, "KeySatEndThreshold", ParamKindFloatSlider,
                    kStrKeySatEndThreshold, 0),
                0, 0, 100),
         21, kDiv100, Key(&K::satEndSoftness)),
    Row(kParamKeySatGroupEnd, 105, "KeySatGroupEnd", ParamKindGroupEnd, kNoString, 0),
    Row(kParamKeyLumaGroup, 106, "KeyLumaGroup", ParamKindGroupStart, kStrKeyLumaGroup, 0),
    Read(Slider(Row(kParamKeyLumaStartThreshold, 108, "KeyLumaStartThreshold", ParamKindFloatSlider,
                    kStrKeyLumaStartThreshold, 0),
                0, 0, 100),
         24, kDiv100, Key(&K::lumaStart)),
    Read(Slider(Row(kParamKeyLumaStartSoftness, 109, "KeyLumaStartSoftness", ParamKindFloatSlider,
                    kStrKeyLumaStartSoftness, 0),
                0, 0, 100),
         23, kDiv100, Key(&K::lumaStartSoftness)),
    Read(Slider(Row(kParamKeyLumaEndSoftness, 110, "KeyLumaEndSoftness", ParamKindFloatSlider,
                    kStrKeyLumaEndSoftness, 0),
                100, 0, 100),
         26, kDiv100, Key(&K::lumaEnd)),
    Read(Slider(Row(kParamKeyLumaEndThreshold, 111, "KeyLumaEndThreshold", ParamKindFloatSlider,
                    kStrKeyLumaEndThreshold, 0),
                0, 0, 100),
         25, kDiv100, Key(&K::lumaEndSoftness)),
    Row(kParamKeyLumaGroupEnd, 113, "KeyLumaGroupEnd", ParamKindGroupEnd, kNoString, 0),
    Read(Slider(Row(kParamSoften, 114, "Soften", ParamKindFloatSlider, kStrSoften, 0), 0, 0, 50),
         27, kAsShown, Key(&K::soften)),
    Read(Slider(Row(kParamEdgeThinning, 115, "EdgeThinning", ParamKindFloatSlider, kStrEdgeThinning,
                    0),
                0, -100, 100),
         28, kAsShown, Key(&K::edgeThinning)),
    Read(Checkbox(Row(kParamInvertLimitColor, 116, "InvertLimitColor", ParamKindCheckbox,
                      kStrInvertLimitColor, kFixed),
                  kStrSpace, false),
         29, kAsShown, KeyFlag(&K::invert)),
    Row(kParamSecondaryGroupEnd, 118, "SecondaryGroupEnd", ParamKindGroupEnd, kNoString, 0),
};

constexpr ParamRow BandCopy(const PerBandRow& perBand, std::int32_t band) {
  ParamRow row = perBand.master;
  row.index += band * kBandBlockStride;
  row.id = perBand.ids[band];
  row.band = static_cast<std::int8_t>(band);
  const BandBlock& block = kBandBlocks[band];
  std::size_t n = 0;
  for (char c : block.word) row.identifier[n++] = c;
  for (char c : perBand.master.Identifier()) row.identifier[n++] = c;
  row.identifier[n] = '\0';
  if (row.index == kParamMasterGroup + band * kBandBlockStride)
    row.nameString = block.groupNameString;
  return row;
}

constexpr std::array<ParamRow, kRegisteredCount> BuildTable() {
  std::array<ParamRow, kRegisteredCount> table{};
  std::size_t n = 0;
  for (const ParamRow& row : kLeadingRows) table[n++] = row;
  for (std::int32_t band = 0; band < kToneBandCount; ++band) {
    for (const PerBandRow& perBand : kBandRows) table[n++] = BandCopy(perBand, band);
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

constexpr int DestinationsSet(const RenderDestination& to) {
  return (to.tonal != nullptr) + (to.band != nullptr) + (to.keyValue != nullptr) +
         (to.keyFlag != nullptr) + (to.special != Special::None);
}

// Each read goes to one place, a per-band setter only from a per-band row, angles are read
// as angles and nothing meant for the key record comes after it is handed over.
constexpr bool ReadsAreConsistent() {
  for (const ParamRow& row : kTable) {
    for (const RenderRead& read : row.reads) {
      if (read.step == kNotRead) continue;
      if (DestinationsSet(read.to) != 1) return false;
      if ((read.to.band != nullptr) != (row.band != kNoBand)) return false;
      if ((read.conversion == UnitConversion::Radians) != (row.kind == ParamKindAngle))
        return false;
      if (row.kind == ParamKindGroupStart || row.kind == ParamKindGroupEnd ||
          row.kind == ParamKindColor) {
        return false;
      }
      const bool forKey = read.to.keyValue != nullptr || read.to.keyFlag != nullptr ||
                          read.to.special == Special::RawHueStart ||
                          read.to.special == Special::RawHueEnd;
      if (forKey && read.step > kKeyCompleteAfterStep) return false;
    }
  }
  return true;
}
static_assert(ReadsAreConsistent());

constexpr std::int16_t LastStep() {
  std::int16_t last = 0;
  for (const ParamRow& row : kTable) {
    for (const RenderRead& read : row.reads) last = read.step > last ? read.step : last;
  }
  return last;
}

constexpr std::size_t ReadCount() {
  std::size_t count = 0;
  for (const ParamRow& row : kTable) {
    for (const RenderRead& read : row.reads) count += read.step != kNotRead;
  }
  return count;
}

constexpr std::array<RenderReadStep, ReadCount()> BuildReadSequence() {
  std::array<RenderReadStep, ReadCount()> sequence{};
  std::size_t n = 0;
  for (std::int16_t step = 1; step <= LastStep(); ++step) {
    for (const ParamRow& row : kTable) {
      for (const RenderRead& read : row.reads) {
        if (read.step == step) sequence[n++] = {&row, &read};
      }
    }
  }
  return sequence;
}

constexpr std::array<RenderReadStep, ReadCount()> kReadSequence = BuildReadSequence();

constexpr char ToLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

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
    case ParamKindFloatSlider: return "float";
    case ParamKindGroupStart: return "group";
    case ParamKindGroupEnd: return "group end";
  }
  return "unknown";
}

std::span<const RenderReadStep> RenderReadSequence() { return kReadSequence; }

}  // namespace kelvane
