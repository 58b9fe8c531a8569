// The pieces a row of the parameter table is written with: Row() for what every kind has,
// then one builder per kind, how the render reads the value, what a pick writes and the help.
// Used only by the row lists that param_table.cpp assembles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "params/param_table.h"

namespace kelvane::param_rows {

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

// How the render reads the row: converted how, into which setting. When it reads it comes
// from the ordered list in read_order.h; a second Read() is the row's second read.
constexpr ParamRow Read(ParamRow row, UnitConversion conversion, RenderDestination to) {
  row.reads[row.reads[0].step == kNotRead ? 0 : 1] = {kStepFromOrder, conversion, to};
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

// A balance colour steers the wheel of one band.
constexpr ParamRow BalancePick(ParamRow row, ToneBand band) {
  const std::int32_t offset = static_cast<std::int32_t>(band) * kBandBlockStride;
  row.pick = {PickAction::BalanceColour, kParamMasterBalanceMagnitude + offset,
              kParamMasterBalanceAngle + offset, 0, 0};
  return row;
}

// A picker of the Master block, setting one of its levels; each band's copy sets its own.
constexpr ParamRow LevelPick(ParamRow row, PickAction action, std::int32_t level) {
  row.pick = {action, level, 0, 0, 0};
  return row;
}
constexpr ParamRow GrayPick(ParamRow row, std::int32_t gray, std::int32_t blackLevel,
                            std::int32_t whiteLevel) {
  row.pick = {PickAction::GrayPicker, gray, 0, blackLevel, whiteLevel};
  return row;
}

constexpr ParamRow Help(ParamRow row, std::string_view unit, std::string_view summary,
                        std::string_view details = "", std::string_view note = "") {
  row.help = {unit, summary, details, note};
  return row;
}

}  // namespace kelvane::param_rows
