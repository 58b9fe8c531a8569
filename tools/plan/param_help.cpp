#include "tools/param_help.h"

#include <array>

namespace kelvane::cli {
namespace {

struct HelpRow {
  // An identifier, or "*" + the suffix of a band control, shared by the four bands; "{band}"
  // in the texts becomes the band's name.
  std::string_view key;
  std::string_view unit;
  std::string_view summary;
  std::string_view details;
};

constexpr std::string_view kBandAverage =
    " The output is the mean of the master correction and the correction of the pixel's band, "
    "so a change to master alone, or to one band alone, acts at about half strength.";

constexpr std::string_view kCarriedInert =
    "Stored, read at every render and passed to the renderer, but it changes nothing in the "
    "image.";

constexpr std::string_view kSoftEdgeKey =
    " Where any window scores 0 the key is 0; elsewhere it is the mean of the hue, saturation "
    "and luma window scores, so a key limited on one axis jumps from 0 to about 0.67 where that "
    "soft edge starts and rises to 1 at the core.";

constexpr std::string_view kPickerNote =
    " Set it with --pick (a colour R,G,B or a sample of the input, @X,Y or @X,Y,N); --set is "
    "refused because only the pick, through the effect's parameter-changed handling, sets the "
    "derived values. The picker holds 8-bit R,G,B; its luma is the BT.601 studio-range Y' of "
    "the colour (16 for black, 235 for white).";

constexpr std::array kHelp = {
    HelpRow{"Output", "popup", "What the effect outputs: Composite, Luma, Mask or Tonal Range.",
            "Composite is the graded image. Luma is the graded image's BT.601 luma as grey. Mask "
            "shows the secondary key as grey (white: fully corrected, black: left as it was). "
            "Tonal Range shows the bands: shadows black, midtones grey (128), highlights white, "
            "blended over the softness widths."},
    HelpRow{
        "ShowSplitView", "on/off", "Correct only part of the frame; the rest stays as the input.",
        "The corrected part is the top (Horizontal layout) or the left (Vertical) of the frame, "
        "Split View Percent of its height or width."},
    HelpRow{"SplitLayout", "popup",
            "Horizontal: the top part is corrected; Vertical: the left part.", ""},
    HelpRow{"SplitPercent", "percent 0..100",
            "How much of the frame the split view corrects, from the top or the left edge.", ""},
    HelpRow{
        "BlackBalance", "colour R,G,B 0..255",
        "Balance colour of the shadows: picking it sets ShadowBalanceMagnitude and "
        "ShadowBalanceAngle.",
        "The colour's chroma (BT.601 Cb, Cr as 8-bit offsets) becomes the wheel: the magnitude is "
        "its "
        "length in 8-bit chroma units (0 to about 181, not limited to the slider's 0..100) and the "
        "angle 540 degrees minus its direction; a neutral colour gives magnitude 0."},
    HelpRow{"GrayBalance", "colour R,G,B 0..255",
            "Balance colour of the midtones: picking it sets MidtoneBalanceMagnitude and "
            "MidtoneBalanceAngle.",
            "As BlackBalance, for the midtones wheel."},
    HelpRow{"WhiteBalance", "colour R,G,B 0..255",
            "Balance colour of the highlights: picking it sets HighlightBalanceMagnitude and "
            "HighlightBalanceAngle.",
            "As BlackBalance, for the highlights wheel. The master wheel has no balance colour."},
    HelpRow{
        "TonalRangeGroup", "", "Where the shadows end and the highlights begin.",
        "Levels are in 8-bit luma code values (0..255) whatever the image depth; the midtones lie "
        "between the two thresholds. Output=Tonal Range shows the result."},
    HelpRow{"ShadowThreshold", "8-bit luma 0..255",
            "Luma below which a pixel belongs to the shadows.", ""},
    HelpRow{"ShadowSoftness", "8-bit luma 0..255",
            "Width of the blend between shadows and midtones around the shadow threshold.", ""},
    HelpRow{"HighlightThreshold", "8-bit luma 0..253",
            "Luma above which a pixel belongs to the highlights.", ""},
    HelpRow{"HighlightSoftness", "8-bit luma 0..255",
            "Width of the blend between midtones and highlights around the highlight threshold.",
            ""},
    HelpRow{"TonalRangeGroupEnd", "", "End of the tonal range group.", ""},

    HelpRow{
        "*Group", "",
        "The controls of the {band}: hue balance, hue angle, saturation, input and output levels.",
        "Levels are in 8-bit code values (0..255) whatever the image depth; percent and degrees "
        "elsewhere."},
    HelpRow{"*WheelGroup", "", "The hue-balance wheel and hue rotation of the {band}.", ""},
    HelpRow{
        "*HueAngle", "degrees", "Rotates the hue of the {band}; positive turns red toward magenta.",
        "Only the band's term rotates; averaged with the unrotated other term, a rotation of 180 "
        "degrees cancels the colour and turns the image grey."},
    HelpRow{"*BalanceMagnitude", "0..100",
            "How far the balance wheel pushes the {band} toward the balance angle; 0 is neutral.",
            "The push grows with magnitude times gain."},
    HelpRow{
        "*BalanceGain", "1..100",
        "Scales the balance push of the {band}: 50 is as set, 100 doubles it, 1 almost removes it.",
        ""},
    HelpRow{"*BalanceAngle", "degrees",
            "Direction of the balance push of the {band}: 0 blue, 90 green, 180 yellow, 270 red.",
            "Angles between mix the neighbours (45: blue-green)."},
    HelpRow{"*WheelGroupEnd", "", "End of the hue-balance group of the {band}.", ""},
    HelpRow{"*Saturation", "percent 0..200",
            "Saturation of the {band}: 100 unchanged, 0 grey, 200 double.",
            "Averaged with the other term, 0 leaves about half the chroma."},
    HelpRow{"*InputBlack", "8-bit code 0..253", "Input level of the {band} that becomes black.",
            ""},
    HelpRow{"*InputBlackPicker", "colour R,G,B 0..255",
            "Picking it sets Input Black Level of the {band} to the luma of the picked colour.",
            ""},
    HelpRow{"*InputGray", "gamma 0.1..9.97",
            "Gamma of the {band} between input black and white: 1 unchanged, above 1 lighter, "
            "below 1 darker.",
            ""},
    HelpRow{
        "*InputGrayPicker", "colour R,G,B 0..255",
        "Picking it sets Input Gray Level of the {band} so that the picked luma becomes mid grey.",
        "It reads the band's input black and white levels at the time of the pick (pick those "
        "first) and writes nothing when the luma is not strictly between them."},
    HelpRow{"*InputWhite", "8-bit code 2..255", "Input level of the {band} that becomes white.",
            ""},
    HelpRow{"*InputWhitePicker", "colour R,G,B 0..255",
            "Picking it sets Input White Level of the {band} to the luma of the picked colour.",
            "A pure white pick gives 235 (studio white), not 255."},
    HelpRow{"*OutputBlack", "8-bit code 0..253",
            "Output level that black of the {band} is lifted to.", ""},
    HelpRow{"*OutputWhite", "8-bit code 2..255",
            "Output level that white of the {band} is lowered to.", ""},
    HelpRow{"*GroupEnd", "", "End of the group of the {band}.", ""},

    HelpRow{"SecondaryGroup", "",
            "Limits the whole correction to a soft key on hue, saturation and luma (Output=Mask "
            "shows it).",
            "Each axis has a window: a core from Start Threshold to the control labelled \"End "
            "Softness\", with soft edges Start Softness wide before it and \"End Threshold\" wide "
            "after it (the two end labels are swapped against what they do)."},
    HelpRow{
        "KeyHueGroup", "", "The hue window of the key.",
        "The 0..100 hue scale starts half a turn away from the usual one: 0 and 100 cyan, about 17 "
        "blue, 34 magenta, 50 red, 67 yellow, 84 green (greens about 72 to 92). The defaults (0 to "
        "100) select every hue."},
    HelpRow{"KeyHueStartThreshold", "hue 0..100",
            "Start of the core of the hue window (not animatable).",
            "0 and 100 are cyan, 50 red, about 84 green."},
    HelpRow{"KeyHueStartSoftness", "percent of a turn 0..100",
            "Width of the soft edge before the start of the hue window.", ""},
    HelpRow{"KeyHueEndSoftness", "hue 0..100",
            "Labelled \"End Softness\", but sets the end of the core of the hue window (not "
            "animatable).",
            "The window runs from Start Threshold up to this value, wrapping past 100."},
    HelpRow{"KeyHueEndThreshold", "percent of a turn 0..100",
            "Labelled \"End Threshold\", but sets the width of the soft edge after the hue window.",
            ""},
    HelpRow{"KeyHueGroupEnd", "", "End of the key's hue group.", ""},
    HelpRow{"KeySatGroup", "",
            "The saturation window of the key, in percent of the chroma of the purest RGB colours.",
            ""},
    HelpRow{"KeySatStartThreshold", "percent 0..100", "Start of the core of the saturation window.",
            ""},
    HelpRow{"KeySatStartSoftness", "percent 0..100",
            "Width of the soft edge below the saturation window.", ""},
    HelpRow{"KeySatEndSoftness", "percent 0..100",
            "Labelled \"End Softness\", but sets the end of the core of the saturation window.",
            ""},
    HelpRow{"KeySatEndThreshold", "percent 0..100",
            "Labelled \"End Threshold\", but sets the width of the soft edge above the saturation "
            "window.",
            ""},
    HelpRow{"KeySatGroupEnd", "", "End of the key's saturation group.", ""},
    HelpRow{"KeyLumaGroup", "",
            "The luma window of the key, in percent of full scale (50: 8-bit 128).", ""},
    HelpRow{"KeyLumaStartThreshold", "percent 0..100", "Start of the core of the luma window.", ""},
    HelpRow{"KeyLumaStartSoftness", "percent 0..100",
            "Width of the soft edge below the luma window.", ""},
    HelpRow{"KeyLumaEndSoftness", "percent 0..100",
            "Labelled \"End Softness\", but sets the end of the core of the luma window.", ""},
    HelpRow{
        "KeyLumaEndThreshold", "percent 0..100",
        "Labelled \"End Threshold\", but sets the width of the soft edge above the luma window.",
        ""},
    HelpRow{"KeyLumaGroupEnd", "", "End of the key's luma group.", ""},
    HelpRow{"Soften", "0..50", "Carried but inert: changes nothing.", kCarriedInert},
    HelpRow{"EdgeThinning", "-100..100", "\"Edge Thining\": carried but inert, changes nothing.",
            kCarriedInert},
    HelpRow{"InvertLimitColor", "on/off",
            "Inverts each key window, so the correction applies outside the keyed colours.",
            "Each window score s becomes 1 - s before they are combined; with the default full "
            "windows nothing is corrected."},
    HelpRow{"SecondaryGroupEnd", "", "End of the secondary colour correction group.", ""},
};

constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kBands = {{
    {"Master", "whole image"},
    {"Shadow", "shadows"},
    {"Midtone", "midtones"},
    {"Highlight", "highlights"},
}};

std::string WithBand(std::string_view text, std::string_view band) {
  std::string out(text);
  for (std::size_t at; (at = out.find("{band}")) != std::string::npos;) out.replace(at, 6, band);
  return out;
}

ParamHelp Make(const HelpRow& row, std::string_view band, std::string_view extra) {
  ParamHelp help{std::string(row.unit), WithBand(row.summary, band), WithBand(row.details, band)};
  help.details += extra;
  if (!help.details.empty() && help.details.front() == ' ') help.details.erase(0, 1);
  return help;
}

// The notes several entries share, added to their details.
std::string_view SharedNote(std::string_view key) {
  if (key.ends_with("Picker") || key.ends_with("Balance")) return kPickerNote;
  if (key.starts_with("*") && !key.ends_with("Group") && !key.ends_with("GroupEnd"))
    return kBandAverage;
  if (key.starts_with("Key") && (key.ends_with("StartSoftness") || key.ends_with("EndThreshold")))
    return kSoftEdgeKey;
  if (key == "SecondaryGroup") return kSoftEdgeKey;
  return "";
}

}  // namespace

std::optional<ParamHelp> HelpFor(std::string_view identifier) {
  for (const HelpRow& row : kHelp)
    if (row.key == identifier && !row.key.starts_with('*'))
      return Make(row, "", SharedNote(row.key));
  for (const auto& [prefix, band] : kBands) {
    if (!identifier.starts_with(prefix) || identifier.size() == prefix.size()) continue;
    std::string key(1, '*');
    key.append(identifier.substr(prefix.size()));
    for (const HelpRow& row : kHelp)
      if (row.key == key) return Make(row, band, SharedNote(row.key));
  }
  return std::nullopt;
}

}  // namespace kelvane::cli
