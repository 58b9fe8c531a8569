/*
 * Builds the string table at compile time and publishes it through one exported pointer. The
 * constant kTexts is the source, checked by a static assertion; MakeEntries copies its text
 * pointers into the writable gStringEntries and adds an end marker. A reader goes from
 * Kelvane_G_zref to the descriptor and from there to the entries.
 */
#include "entry/string_table.h"

#include <array>
#include <string_view>

namespace kelvane {
namespace {

// The number serves the compile-time check alone. It is not copied into the entries, where
// position is all that identifies a string.
struct NumberedText {
  StringNumber number;
  const char* text;
};

// Adjacent literals join into one string, so digits and text must both be literals: kStrSoften
// with "0056" becomes "$$$/LM/Kelvane/LStr/0056=Soften".
#define KELVANE_LSTR(name, digits, text) \
  NumberedText { name, "$$$/LM/Kelvane/LStr/" digits "=" text }

// The fixed bound makes a surplus row a compile error. A missing row leaves a zeroed element at
// the end, whose number 0 does not match its index, so the check below fails.
constexpr NumberedText kTexts[kStringCount] = {
    KELVANE_LSTR(kStrAbout, "0000",
                 "Kelvane, v%d.%d#{cr}#{cr}"
                 "Copyright 2003-2024 ZNTK Laboratories. All rights reserved."
                 "#{cr}#{cr}Kelvane."),
    KELVANE_LSTR(kStrEmpty, "0001", ""),
    KELVANE_LSTR(kStrSpace, "0002", " "),
    KELVANE_LSTR(kStrOutput, "0003", "Output"),
    KELVANE_LSTR(kStrOutputItems, "0004", "Composite|Luma|Mask|Tonal Range"),
    KELVANE_LSTR(kStrShowSplitView, "0005", "Show Split View"),
    KELVANE_LSTR(kStrSplitLayout, "0006", "Layout"),
    KELVANE_LSTR(kStrSplitLayoutItems, "0007", "Horizontal|Vertical"),
    KELVANE_LSTR(kStrSplitPercent, "0008", "Split View Percent"),
    KELVANE_LSTR(kStrBlackBalance, "0009", "Black Balance"),
    KELVANE_LSTR(kStrGrayBalance, "0010", "Gray Balance"),
    KELVANE_LSTR(kStrWhiteBalance, "0011", "White Balance"),
    KELVANE_LSTR(kStrTonalRangeGroup, "0012", "Tonal Range Definition"),
    KELVANE_LSTR(kStrShadowThreshold, "0013", "Shadow Threshold"),
    KELVANE_LSTR(kStrShadowSoftness, "0014", "Shadow Softness"),
    KELVANE_LSTR(kStrHighlightThreshold, "0015", "Highlight Threshold"),
    KELVANE_LSTR(kStrHighlightSoftness, "0016", "Highlight Softness"),
    KELVANE_LSTR(kStrTonalRange, "0017", "Tonal Range"),
    KELVANE_LSTR(kStrBandNames, "0018", "Master|Shadows|Midtones|Highlights"),
    KELVANE_LSTR(kStrMasterGroup, "0019", "Master Parameters"),
    KELVANE_LSTR(kStrWheelGroup, "0020", "Hue Balance and Angle"),
    KELVANE_LSTR(kStrHueAngle, "0021", "Hue Angle"),
    KELVANE_LSTR(kStrBalanceMagnitude, "0022", "Balance Magnitude"),
    KELVANE_LSTR(kStrBalanceGain, "0023", "Balance Gain"),
    KELVANE_LSTR(kStrBalanceAngle, "0024", "Balance Angle"),
    KELVANE_LSTR(kStrSaturation, "0025", "Saturation"),
    KELVANE_LSTR(kStrAutoBlackLevel, "0026", "Auto Black Level"),
    KELVANE_LSTR(kStrAutoContrast, "0027", "Auto Contrast"),
    KELVANE_LSTR(kStrAutoWhiteLevel, "0028", "Auto White Level"),
    KELVANE_LSTR(kStrInputBlackPicker, "0029", "Input Black Picker"),
    KELVANE_LSTR(kStrInputGrayPicker, "0030", "Input Gray Picker"),
    KELVANE_LSTR(kStrInputWhitePicker, "0031", "Input White Picker"),
    KELVANE_LSTR(kStrInputBlack, "0032", "Input Black Level"),
    KELVANE_LSTR(kStrInputGray, "0033", "Input Gray Level"),
    KELVANE_LSTR(kStrInputWhite, "0034", "Input White Level"),
    KELVANE_LSTR(kStrOutputBlack, "0035", "Output Black Level"),
    KELVANE_LSTR(kStrOutputWhite, "0036", "Output White Level"),
    KELVANE_LSTR(kStrShadowGroup, "0037", "Shadow Parameters"),
    KELVANE_LSTR(kStrMidtoneGroup, "0038", "Midtone Parameters"),
    KELVANE_LSTR(kStrHighlightGroup, "0039", "Highlight Parameters"),
    KELVANE_LSTR(kStrSecondaryGroup, "0040", "Secondary Color Correction"),
    KELVANE_LSTR(kStrKeyHueGroup, "0041", "Hue"),
    KELVANE_LSTR(kStrKeyHueStartThreshold, "0042", "Start Threshold"),
    KELVANE_LSTR(kStrKeyHueStartSoftness, "0043", "Start Softness"),
    KELVANE_LSTR(kStrKeyHueEndThreshold, "0044", "End Threshold"),
    KELVANE_LSTR(kStrKeyHueEndSoftness, "0045", "End Softness"),
    KELVANE_LSTR(kStrKeySatGroup, "0046", "Saturation"),
    KELVANE_LSTR(kStrKeySatStartThreshold, "0047", "Start Threshold"),
    KELVANE_LSTR(kStrKeySatStartSoftness, "0048", "Start Softness"),
    KELVANE_LSTR(kStrKeySatEndThreshold, "0049", "End Threshold"),
    KELVANE_LSTR(kStrKeySatEndSoftness, "0050", "End Softness"),
    KELVANE_LSTR(kStrKeyLumaGroup, "0051", "Luma"),
    KELVANE_LSTR(kStrKeyLumaStartThreshold, "0052", "Start Threshold"),
    KELVANE_LSTR(kStrKeyLumaStartSoftness, "0053", "Start Softness"),
    KELVANE_LSTR(kStrKeyLumaEndThreshold, "0054", "End Threshold"),
    KELVANE_LSTR(kStrKeyLumaEndSoftness, "0055", "End Softness"),
    KELVANE_LSTR(kStrSoften, "0056", "Soften"),
    KELVANE_LSTR(kStrEdgeThinning, "0057",
                 "Edge Thining"),  // one n, as the host has always shown it
    KELVANE_LSTR(kStrInvertLimitColor, "0058", "Invert Limit Color"),
};

#undef KELVANE_LSTR

// Each text sits at its number, and its key spells that number.
constexpr bool TextsSitAtTheirNumbers() {
  // Repeats the prefix written in KELVANE_LSTR; the two have to change together or the build stops
  // at the assertion.
  constexpr std::string_view kKeyPrefix = "$$$/LM/Kelvane/LStr/";
  for (std::int32_t i = 0; i < kStringCount; ++i) {
    if (kTexts[i].number != i) return false;
    const std::string_view text = kTexts[i].text;
    if (text.substr(0, kKeyPrefix.size()) != kKeyPrefix) return false;
    std::int32_t digits = 0;
    // Reads the four digits as a decimal number: "0042" goes 0, 0, 4, 42. The macro takes name and
    // digits as separate arguments, so this catches a row where only one of them was changed.
    for (char c : text.substr(kKeyPrefix.size(), 4)) digits = digits * 10 + (c - '0');
    // The prefix has 20 characters and the digits 4, so '=' must be at index 24; a key with a
    // fifth digit is refused.
    if (digits != i || text[kKeyPrefix.size() + 4] != '=') return false;
  }
  return true;
}
// Makes a misplaced or misnumbered row stop the build instead of showing the wrong label at run
// time.
static_assert(TextsSitAtTheirNumbers());

// Being constexpr, this lets the writable array be initialised as a constant, so the entries are
// complete before any code of the library runs.
constexpr std::array<StringTableEntry, kStringEntryCount> MakeEntries() {
  std::array<StringTableEntry, kStringEntryCount> entries{};
  // The empty braces set the three cache words to zero.
  for (std::int32_t i = 0; i < kStringCount; ++i) entries[i] = {kTexts[i].text, {}};
  // The marker takes the last element, index 59 after strings 0 to 58, and differs from them by
  // its null text.
  entries[kStringCount] = {nullptr, {~std::uint64_t{0}, ~std::uint64_t{0}, 0}};  // end marker
  return entries;
}

// Writable: the three words after each text belong to the host's cache.
std::array<StringTableEntry, kStringEntryCount> gStringEntries = MakeEntries();

// The count includes the end marker, 60 for 59 strings. The entries have static storage, so the
// pointer stays valid as long as the library is loaded.
StringTableDescriptor gStringDescriptor = {"Kelvane", kStringEntryCount, gStringEntries.data(), 1};

}  // namespace
}  // namespace kelvane

// The cast changes only the type: what this points to is a descriptor, not a cache.
// HandleGlobalSetup compares against this value to tell whether a cache was made, so it must not
// be reassigned. C linkage and export come from the declaration in the header.
kelvane::U_ZLStrCache_Opaque* Kelvane_G_zref =
    reinterpret_cast<kelvane::U_ZLStrCache_Opaque*>(&kelvane::gStringDescriptor);
