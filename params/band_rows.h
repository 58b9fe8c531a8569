// The band block of the parameter table, written once as its Master rows and copied for the
// shadows, midtones and highlights, and the words each band goes by. Included by
// param_table.cpp only.
#pragma once

#include "params/row_builders.h"

namespace kelvane::param_rows {

// A per-band parameter: its Master row (index, the identifier after the band word, and
// everything the bands share) and the stable id of each band's copy.
struct PerBandRow {
  // Everything here is written for Master, so a copy for another band has more to change than its
  // own index. The pick rules hold parameter indices too: the black picker's row names
  // kParamMasterInputBlack, and the gray picker's also names the black and white levels it reads.
  // ApplyPick uses those indices on the host's entries as they stand, so a Shadows copy that kept
  // them would write Master's level. The second argument of Row is 0 in each row because the ids
  // stand beside it in this struct.
  ParamRow master;
  // Each row's ids step by 17 from band to band, and the four blocks together fill 17 to 84
  // without a gap or a repeat. An id can't be worked out from a row's place, though: Input Black
  // is the ninth row, eight after the group start, yet its Master id is 28, not 17 + 8 = 25, which
  // belongs to its picker. Moving a row must therefore leave its ids as they are. A list with
  // fewer than four numbers still compiles and leaves the rest 0.
  std::int32_t ids[kToneBandCount];  // Master, Shadows, Midtones, Highlights
};

// The outer group is named after its band.
constexpr std::int32_t kBandGroupName = kNoString;

// One band block. The Input Black, Gray and White ids follow their pickers' ids: the order
// the parameters were given ids in, not the order the host shows them in. The render reads
// the band parameters in this order, each for the four bands in turn.
constexpr PerBandRow kBandRows[] = {
    {Help(Row(kParamMasterGroup, 0, "Group", ParamKindGroupStart, kBandGroupName,
              ParamFlagGroupTwirl),
          "",
          "The controls of the {band}: hue balance, hue angle, saturation, input and output "
          "levels.",
          "Levels are in 8-bit code values (0..255) whatever the image depth; percent and degrees "
          "elsewhere."),
     {17, 34, 51, 68}},
    {Help(Row(kParamMasterWheelGroup, 0, "WheelGroup", ParamKindGroupStart, kStrWheelGroup,
              ParamFlagGroupTwirl),
          "", "The hue-balance wheel and hue rotation of the {band}."),
     {18, 35, 52, 69}},
    {Help(
         Read(Angle(Row(kParamMasterHueAngle, 0, "HueAngle", ParamKindAngle, kStrHueAngle, kNotify),
                    0),
              kRadians, Band(&R::SetHueAngle)),
         "degrees", "Rotates the hue of the {band}; positive turns red toward magenta.",
         "Only the band's term rotates; averaged with the unrotated other term, a rotation of 180 "
         "degrees cancels the colour and turns the image grey."),
     {19, 36, 53, 70}},
    {Help(Read(Slider(Row(kParamMasterBalanceMagnitude, 0, "BalanceMagnitude", ParamKindFloatSlider,
                          kStrBalanceMagnitude, kNotify),
                      0, 0, 100),
               kDiv100, Band(&R::SetBalanceMagnitude)),
          "0..100",
          "How far the balance wheel pushes the {band} toward the balance angle; 0 is neutral.",
          "The push grows with magnitude times gain."),
     {20, 37, 54, 71}},
    {Help(Read(Slider(Row(kParamMasterBalanceGain, 0, "BalanceGain", ParamKindFloatSlider,
                          kStrBalanceGain, kNotify),
                      50, 1, 100),
               kDiv100, Band(&R::SetBalanceGain)),
          "1..100",
          "Scales the balance push of the {band}: 50 is as set, 100 doubles it, 1 almost removes "
          "it."),
     {21, 38, 55, 72}},
    {Help(Read(Angle(Row(kParamMasterBalanceAngle, 0, "BalanceAngle", ParamKindAngle,
                         kStrBalanceAngle, kNotify),
                     0),
               kRadians, Band(&R::SetBalanceAngle)),
          "degrees",
          "Direction of the balance push of the {band}: 0 blue, 90 green, 180 yellow, 270 red.",
          "Angles between mix the neighbours (45: blue-green)."),
     {22, 39, 56, 73}},
    {Help(Row(kParamMasterWheelGroupEnd, 0, "WheelGroupEnd", ParamKindGroupEnd, kNoString, 0), "",
          "End of the hue-balance group of the {band}."),
     {23, 40, 57, 74}},
    {Help(Read(Slider(Row(kParamMasterSaturation, 0, "Saturation", ParamKindFloatSlider,
                          kStrSaturation, 0),
                      100, 0, 200),
               kTimes001, Band(&R::SetSaturation)),
          "percent 0..200", "Saturation of the {band}: 100 unchanged, 0 grey, 200 double.",
          "Averaged with the other term, 0 leaves about half the chroma."),
     {24, 41, 58, 75}},
    {Help(Read(Slider(Row(kParamMasterInputBlack, 0, "InputBlack", ParamKindFloatSlider,
                          kStrInputBlack, 0),
                      0, 0, 253),
               kDiv255, Band(&R::SetInputBlack)),
          "8-bit code 0..253", "Input level of the {band} that becomes black."),
     {28, 45, 62, 79}},
    {Help(LevelPick(Color(Row(kParamMasterInputBlackPicker, 0, "InputBlackPicker", ParamKindColor,
                              kStrInputBlackPicker, kColorFlags),
                          255, 0, 0, 0),
                    PickAction::BlackPicker, kParamMasterInputBlack),
          "colour R,G,B 0..255",
          "Picking it sets Input Black Level of the {band} to the luma of the picked colour."),
     {25, 42, 59, 76}},
    {Help(Read(Slider(Row(kParamMasterInputGray, 0, "InputGray", ParamKindFloatSlider,
                          kStrInputGray, 0),
                      1, 0.1f, 9.97f),
               kAsShown, Band(&R::SetGamma)),
          "gamma 0.1..9.97",
          "Gamma of the {band} between input black and white: 1 unchanged, above 1 lighter, "
          "below 1 darker."),
     {29, 46, 63, 80}},
    {Help(GrayPick(Color(Row(kParamMasterInputGrayPicker, 0, "InputGrayPicker", ParamKindColor,
                             kStrInputGrayPicker, kColorFlags),
                         255, 128, 128, 128),
                   kParamMasterInputGray, kParamMasterInputBlack, kParamMasterInputWhite),
          "colour R,G,B 0..255",
          "Picking it sets Input Gray Level of the {band} so that the picked luma becomes mid "
          "grey.",
          "It reads the band's input black and white levels at the time of the pick (pick those "
          "first) and writes nothing when the luma is not strictly between them."),
     {26, 43, 60, 77}},
    {Help(Read(Slider(Row(kParamMasterInputWhite, 0, "InputWhite", ParamKindFloatSlider,
                          kStrInputWhite, 0),
                      255, 2, 255),
               kDiv255, Band(&R::SetInputWhite)),
          "8-bit code 2..255", "Input level of the {band} that becomes white."),
     {30, 47, 64, 81}},
    {Help(LevelPick(Color(Row(kParamMasterInputWhitePicker, 0, "InputWhitePicker", ParamKindColor,
                              kStrInputWhitePicker, kColorFlags),
                          255, 255, 255, 255),
                    PickAction::WhitePicker, kParamMasterInputWhite),
          "colour R,G,B 0..255",
          "Picking it sets Input White Level of the {band} to the luma of the picked colour.",
          "A pure white pick gives 235 (studio white), not 255."),
     {27, 44, 61, 78}},
    {Help(Read(Slider(Row(kParamMasterOutputBlack, 0, "OutputBlack", ParamKindFloatSlider,
                          kStrOutputBlack, 0),
                      0, 0, 253),
               kDiv255, Band(&R::SetOutputBlack)),
          "8-bit code 0..253", "Output level that black of the {band} is lifted to."),
     {31, 48, 65, 82}},
    {Help(Read(Slider(Row(kParamMasterOutputWhite, 0, "OutputWhite", ParamKindFloatSlider,
                          kStrOutputWhite, 0),
                      255, 2, 255),
               kDiv255, Band(&R::SetOutputWhite)),
          "8-bit code 2..255", "Output level that white of the {band} is lowered to."),
     {32, 49, 66, 83}},
    {Help(Row(kParamMasterGroupEnd, 0, "GroupEnd", ParamKindGroupEnd, kNoString, 0), "",
          "End of the group of the {band}."),
     {33, 50, 67, 84}},
};
// Adding or dropping a row without changing kBandBlockStride stops the build here; with the 17
// rows above, the constant has to be 17. Only the number of rows is compared. Two rows in swapped
// places, an index constant that does not match its row's position or an id used twice would all
// pass this line.
static_assert(std::size(kBandRows) == kBandBlockStride);

// What tells the four blocks apart.
struct BandBlock {
  // Goes in front of the identifier in the Master row, which is why the rows say only
  // "InputBlack": with "Shadow" it gives "ShadowInputBlack". It is singular, unlike the help words
  // below, so the two can't stand in for each other.
  std::string_view word;  // the identifier's first word
  std::int32_t groupNameString;
  // The help texts write "the" before the placeholder themselves, so these words carry no article:
  // "Saturation of the {band}" becomes "Saturation of the shadows" or "Saturation of the whole
  // image". One entry is singular and three are plural, so a help text should not make the
  // placeholder the subject of a verb. A plain "the band's" without braces, as in the gray
  // picker's note, is ordinary text and reads the same for all four.
  std::string_view helpWords;  // "{band}" in the help texts
};
// The order is that of the ids columns, Master, Shadows, Midtones, Highlights, so entry 1 here
// belongs with ids[1], which is 34 for the group start. Reordering one without the other would put
// a band's words on another band's ids. The group name has to come from here because the Master
// group row carries only kNoString. An entry left out would still compile, with empty words and a
// name number of 0 in the last place.
constexpr BandBlock kBandBlocks[kToneBandCount] = {
    {"Master", kStrMasterGroup, "whole image"},
    {"Shadow", kStrShadowGroup, "shadows"},
    {"Midtone", kStrMidtoneGroup, "midtones"},
    {"Highlight", kStrHighlightGroup, "highlights"},
};

}  // namespace kelvane::param_rows
