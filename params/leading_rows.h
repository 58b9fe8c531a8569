// Rows of the parameter table before the band blocks: output, split view, balance colours and
// the tonal range definition. Included by param_table.cpp only.
#pragma once

#include "params/row_builders.h"

namespace kelvane::param_rows {

// Lists, in index order, the rows that come before the band blocks, as compile-time data that
// BuildTable() copies to the front of the parameter table. Each row is built from the inside out:
// Row() sets the common fields, a kind builder the defaults, then Read() or BalancePick() and
// Help() add the rest. Read() leaves the step open until the table is numbered; the split view
// rows have no Read(), so they get no step. The three balance colours leave their note empty and
// receive the shared picker note later. Moving a row without its index fails the table's
// compile-time check.
constexpr ParamRow kLeadingRows[] = {
    Help(Read(Popup(Row(kParamOutput, 1, "Output", ParamKindPopup, kStrOutput, kFixed),
                    kStrOutputItems, 4, 1),
              kAsShown, SpecialRead(Special::OutputMode)),
         "popup", "What the effect outputs: Composite, Luma, Mask or Tonal Range.",
         "Composite is the graded image. Luma is the graded image's BT.601 luma as grey. Mask "
         "shows the secondary key as grey (white: fully corrected, black: left as it was). "
         "Tonal Range shows the bands: shadows black, midtones grey (128), highlights white, "
         "blended over the softness widths."),
    Help(
        Checkbox(Row(kParamShowSplitView, 2, "ShowSplitView", ParamKindCheckbox, kStrSpace, kFixed),
                 kStrShowSplitView, false),
        "on/off", "Correct only part of the frame; the rest stays as the input.",
        "The corrected part is the top (Horizontal layout) or the left (Vertical) of the frame, "
        "Split View Percent of its height or width."),
    Help(Popup(Row(kParamSplitLayout, 3, "SplitLayout", ParamKindPopup, kStrSplitLayout, 0),
               kStrSplitLayoutItems, 2, 1),
         "popup", "Horizontal: the top part is corrected; Vertical: the left part."),
    Help(ShownAsPercent(Slider(
             Row(kParamSplitPercent, 4, "SplitPercent", ParamKindFloatSlider, kStrSplitPercent, 0),
             50, 0, 100)),
         "percent 0..100",
         "How much of the frame the split view corrects, from the top or the left edge."),
    Help(BalancePick(Color(Row(kParamBlackBalance, 5, "BlackBalance", ParamKindColor,
                               kStrBlackBalance, kColorFlags),
                           255, 0, 0, 0),
                     ToneBand::Shadows),
         "colour R,G,B 0..255",
         "Balance colour of the shadows: picking it sets ShadowBalanceMagnitude and "
         "ShadowBalanceAngle.",
         "The colour's chroma (BT.601 Cb, Cr as 8-bit offsets) becomes the wheel: the magnitude is "
         "its length in 8-bit chroma units (0 to about 181, not limited to the slider's 0..100) "
         "and the angle 540 degrees minus its direction; a neutral colour gives magnitude 0."),
    Help(BalancePick(Color(Row(kParamGrayBalance, 6, "GrayBalance", ParamKindColor, kStrGrayBalance,
                               kColorFlags),
                           255, 128, 128, 128),
                     ToneBand::Midtones),
         "colour R,G,B 0..255",
         "Balance colour of the midtones: picking it sets MidtoneBalanceMagnitude and "
         "MidtoneBalanceAngle.",
         "As BlackBalance, for the midtones wheel."),
    Help(BalancePick(Color(Row(kParamWhiteBalance, 7, "WhiteBalance", ParamKindColor,
                               kStrWhiteBalance, kColorFlags),
                           255, 255, 255, 255),
                     ToneBand::Highlights),
         "colour R,G,B 0..255",
         "Balance colour of the highlights: picking it sets HighlightBalanceMagnitude and "
         "HighlightBalanceAngle.",
         "As BlackBalance, for the highlights wheel. The master wheel has no balance colour."),
    Help(Row(kParamTonalRangeGroup, 8, "TonalRangeGroup", ParamKindGroupStart, kStrTonalRangeGroup,
             0),
         "", "Where the shadows end and the highlights begin.",
         "Levels are in 8-bit luma code values (0..255) whatever the image depth; the midtones lie "
         "between the two thresholds. Output=Tonal Range shows the result."),
    Help(Read(Slider(Row(kParamShadowThreshold, 10, "ShadowThreshold", ParamKindFloatSlider,
                         kStrShadowThreshold, kNotify),
                     64, 0, 255),
              kDiv255, Tonal(&R::SetShadowThreshold)),
         "8-bit luma 0..255", "Luma below which a pixel belongs to the shadows."),
    Help(Read(Slider(Row(kParamShadowSoftness, 11, "ShadowSoftness", ParamKindFloatSlider,
                         kStrShadowSoftness, kNotify),
                     10, 0, 255),
              kDiv255, Tonal(&R::SetShadowSoftness)),
         "8-bit luma 0..255",
         "Width of the blend between shadows and midtones around the shadow threshold."),
    Help(Read(Slider(Row(kParamHighlightThreshold, 12, "HighlightThreshold", ParamKindFloatSlider,
                         kStrHighlightThreshold, kNotify),
                     192, 0, 253),
              kDiv255, Tonal(&R::SetHighlightThreshold)),
         "8-bit luma 0..253", "Luma above which a pixel belongs to the highlights."),
    Help(Read(Slider(Row(kParamHighlightSoftness, 13, "HighlightSoftness", ParamKindFloatSlider,
                         kStrHighlightSoftness, kNotify),
                     10, 0, 255),
              kDiv255, Tonal(&R::SetHighlightSoftness)),
         "8-bit luma 0..255",
         "Width of the blend between midtones and highlights around the highlight threshold."),
    Help(Row(kParamTonalRangeGroupEnd, 15, "TonalRangeGroupEnd", ParamKindGroupEnd, kNoString, 0),
         "", "End of the tonal range group."),
};

}  // namespace kelvane::param_rows
