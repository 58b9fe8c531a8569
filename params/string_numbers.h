// The numbers of the effect's 59 localized strings, by what each says. A number is its place
// in the string table (entry/string_table.cpp) and in the key the host looks it up by, so the
// values are fixed; the names are ours.
#pragma once

#include <cstdint>

namespace kelvane {

enum StringNumber : std::int32_t {
  kStrAbout = 0,
  kStrEmpty = 1,
  kStrSpace =
      2,  // a checkbox's name when its label says what it is, or its label when the name does
  kStrOutput = 3,
  kStrOutputItems = 4,
  kStrShowSplitView = 5,
  kStrSplitLayout = 6,
  kStrSplitLayoutItems = 7,
  kStrSplitPercent = 8,
  kStrBlackBalance = 9,
  kStrGrayBalance = 10,
  kStrWhiteBalance = 11,
  kStrTonalRangeGroup = 12,
  kStrShadowThreshold = 13,
  kStrShadowSoftness = 14,
  kStrHighlightThreshold = 15,
  kStrHighlightSoftness = 16,
  kStrTonalRange = 17,  // not registered
  kStrBandNames = 18,   // not registered
  kStrMasterGroup = 19,
  kStrWheelGroup = 20,
  kStrHueAngle = 21,
  kStrBalanceMagnitude = 22,
  kStrBalanceGain = 23,
  kStrBalanceAngle = 24,
  kStrSaturation = 25,
  kStrAutoBlackLevel = 26,  // not registered
  kStrAutoContrast = 27,    // not registered
  kStrAutoWhiteLevel = 28,  // not registered
  kStrInputBlackPicker = 29,
  kStrInputGrayPicker = 30,
  kStrInputWhitePicker = 31,
  kStrInputBlack = 32,
  kStrInputGray = 33,
  kStrInputWhite = 34,
  kStrOutputBlack = 35,
  kStrOutputWhite = 36,
  kStrShadowGroup = 37,
  kStrMidtoneGroup = 38,
  kStrHighlightGroup = 39,
  kStrSecondaryGroup = 40,
  kStrKeyHueGroup = 41,
  kStrKeyHueStartThreshold = 42,
  kStrKeyHueStartSoftness = 43,
  kStrKeyHueEndThreshold = 44,
  kStrKeyHueEndSoftness = 45,
  kStrKeySatGroup = 46,
  kStrKeySatStartThreshold = 47,
  kStrKeySatStartSoftness = 48,
  kStrKeySatEndThreshold = 49,
  kStrKeySatEndSoftness = 50,
  kStrKeyLumaGroup = 51,
  kStrKeyLumaStartThreshold = 52,
  kStrKeyLumaStartSoftness = 53,
  kStrKeyLumaEndThreshold = 54,
  kStrKeyLumaEndSoftness = 55,
  kStrSoften = 56,
  kStrEdgeThinning = 57,
  kStrInvertLimitColor = 58,
  kStringCount = 59,
};

// A string number that is not looked up (group ends have no name).
constexpr std::int32_t kNoString = -1;

}  // namespace kelvane
