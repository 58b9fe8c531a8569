#include "entry/string_table.h"


namespace kelvane {
namespace {

#define KELVANE_LSTR(number, text) "$$$/LM/Kelvane/LStr/" number "=" text

// Writable: the three words after each text belong to the host's cache.
StringTableEntry gStringEntries[kStringEntryCount] = {
    {KELVANE_LSTR("0000", "Kelvane, v%d.%d#{cr}#{cr}"
                          "Copyright 2003-2024 ZNTK Laboratories. All rights reserved."
                          "#{cr}#{cr}Kelvane."), {}},
    {KELVANE_LSTR("0001", ""), {}},
    {KELVANE_LSTR("0002", " "), {}},
    {KELVANE_LSTR("0003", "Output"), {}},
    {KELVANE_LSTR("0004", "Composite|Luma|Mask|Tonal Range"), {}},
    {KELVANE_LSTR("0005", "Show Split View"), {}},
    {KELVANE_LSTR("0006", "Layout"), {}},
    {KELVANE_LSTR("0007", "Horizontal|Vertical"), {}},
    {KELVANE_LSTR("0008", "Split View Percent"), {}},
    {KELVANE_LSTR("0009", "Black Balance"), {}},
    {KELVANE_LSTR("0010", "Gray Balance"), {}},
    {KELVANE_LSTR("0011", "White Balance"), {}},
    {KELVANE_LSTR("0012", "Tonal Range Definition"), {}},
    {KELVANE_LSTR("0013", "Shadow Threshold"), {}},
    {KELVANE_LSTR("0014", "Shadow Softness"), {}},
    {KELVANE_LSTR("0015", "Highlight Threshold"), {}},
    {KELVANE_LSTR("0016", "Highlight Softness"), {}},
    {KELVANE_LSTR("0017", "Tonal Range"), {}},
    {KELVANE_LSTR("0018", "Master|Shadows|Midtones|Highlights"), {}},
    {KELVANE_LSTR("0019", "Master Parameters"), {}},
    {KELVANE_LSTR("0020", "Hue Balance and Angle"), {}},
    {KELVANE_LSTR("0021", "Hue Angle"), {}},
    {KELVANE_LSTR("0022", "Balance Magnitude"), {}},
    {KELVANE_LSTR("0023", "Balance Gain"), {}},
    {KELVANE_LSTR("0024", "Balance Angle"), {}},
    {KELVANE_LSTR("0025", "Saturation"), {}},
    {KELVANE_LSTR("0026", "Auto Black Level"), {}},
    {KELVANE_LSTR("0027", "Auto Contrast"), {}},
    {KELVANE_LSTR("0028", "Auto White Level"), {}},
    {KELVANE_LSTR("0029", "Input Black Picker"), {}},
    {KELVANE_LSTR("0030", "Input Gray Picker"), {}},
    {KELVANE_LSTR("0031", "Input White Picker"), {}},
    {KELVANE_LSTR("0032", "Input Black Level"), {}},
    {KELVANE_LSTR("0033", "Input Gray Level"), {}},
    {KELVANE_LSTR("0034", "Input White Level"), {}},
    {KELVANE_LSTR("0035", "Output Black Level"), {}},
    {KELVANE_LSTR("0036", "Output White Level"), {}},
    {KELVANE_LSTR("0037", "Shadow Parameters"), {}},
    {KELVANE_LSTR("0038", "Midtone Parameters"), {}},
    {KELVANE_LSTR("0039", "Highlight Parameters"), {}},
    {KELVANE_LSTR("0040", "Secondary Color Correction"), {}},
    {KELVANE_LSTR("0041", "Hue"), {}},
    {KELVANE_LSTR("0042", "Start Threshold"), {}},
    {KELVANE_LSTR("0043", "Start Softness"), {}},
    {KELVANE_LSTR("0044", "End Threshold"), {}},
    {KELVANE_LSTR("0045", "End Softness"), {}},
    {KELVANE_LSTR("0046", "Saturation"), {}},
    {KELVANE_LSTR("0047", "Start Threshold"), {}},
    {KELVANE_LSTR("0048", "Start Softness"), {}},
    {KELVANE_LSTR("0049", "End Threshold"), {}},
    {KELVANE_LSTR("0050", "End Softness"), {}},
    {KELVANE_LSTR("0051", "Luma"), {}},
    {KELVANE_LSTR("0052", "Start Threshold"), {}},
    {KELVANE_LSTR("0053", "Start Softness"), {}},
    {KELVANE_LSTR("0054", "End Threshold"), {}},
    {KELVANE_LSTR("0055", "End Softness"), {}},
    {KELVANE_LSTR("0056", "Soften"), {}},
    {KELVANE_LSTR("0057", "Edge Thining"), {}},  // one n, as the host has always shown it
    {KELVANE_LSTR("0058", "Invert Limit Color"), {}},
    {nullptr, {~std::uint64_t{0}, ~std::uint64_t{0}, 0}},  // end marker
};

#undef KELVANE_LSTR

StringTableDescriptor gStringDescriptor = {"Kelvane", kStringEntryCount, gStringEntries, 1};

}  // namespace
}  // namespace kelvane

kelvane::U_ZLStrCache_Opaque* Kelvane_G_zref =
    reinterpret_cast<kelvane::U_ZLStrCache_Opaque*>(&kelvane::gStringDescriptor);
