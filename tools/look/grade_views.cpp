/*
 * Renders the views of a grade and describes them as contact-sheet tiles. RenderGradeViews changes
 * the session's settings as it goes, and GradeViewTiles reads the split layout and percentage back
 * from that session, so the tiles must be made before those settings change. Views and kGradeViews
 * entries are matched by index.
 */
#include "tools/grade_views.h"

#include <algorithm>
#include <string>

#include "tools/host_layout.h"
#include "tools/param_value.h"

namespace kelvane::cli {

void SetParam(EffectSession& session, const char* name, const char* value) {
  const ParamInfo& param = session.Catalog().Resolve(name);
  session.Apply({param.index, false, {{0, ParseParamValue(param, value)}}});
}

bool RenderGradeViews(EffectSession& session, const RgbaImage& image, SampleDepth depth, int frame,
                      std::vector<RgbaImage>& views, UserSplit user) {
  // Set once before the loop, which changes nothing but Output and ShowSplitView. A split setting
  // the user made is left as it is.
  if (!user.layout) SetParam(session, "SplitLayout", "Vertical");
  if (!user.percent) SetParam(session, "SplitPercent", std::to_string(kSplitViewPercent).c_str());
  const HostPixels input = ToHostLayout(image, depth);
  views.clear();
  for (const GradeView& view : kGradeViews) {
    if (view.output == nullptr) {
      views.push_back(FromHostLayout(input));
      continue;
    }
    SetParam(session, "Output", view.output);
    SetParam(session, "ShowSplitView", view.split ? "on" : "off");
    HostPixels output;
    if (!session.Render(input, frame, RenderVia::Render, output)) return false;
    views.push_back(FromHostLayout(output));
  }
  return true;
}

std::vector<LabelledImage> GradeViewTiles(const EffectSession& session, int frame,
                                          const std::vector<RgbaImage>& views) {
  const ParamInfo& layout = session.Catalog().Resolve("SplitLayout");
  // Popup values count from 1, hence the item - 1 below. A value outside the list is treated as
  // not vertical.
  const auto item = static_cast<std::size_t>(session.ValueAt(layout, frame).number);
  const bool vertical =
      item >= 1 && item <= layout.items.size() && layout.items[item - 1] == "Vertical";
  // As the effect splits: the percent clamped to 0..100 and cut to whole percents, then whole
  // pixels of the width or height.
  const double percent = session.ValueAt(session.Catalog().Resolve("SplitPercent"), frame).number;
  // The range is checked before the cast to int, which is undefined for values that do not fit.
  // 33.9 becomes 33, 140 becomes 100, and a NaN fails the first test and gives 0.
  const int whole =
      percent > 0 ? (percent >= 100 ? 100 : static_cast<int>(static_cast<float>(percent))) : 0;

  std::vector<LabelledImage> tiles;
  for (std::size_t i = 0; i < views.size() && i < kGradeViews.size(); ++i) {
    if (!kGradeViews[i].split) {
      tiles.push_back({kGradeViews[i].label, &views[i]});
      continue;
    }
    const int size = vertical ? views[i].width : views[i].height;
    // Integer division gives the pixel where the split falls: 50 percent of 1081 rows is 540. The
    // tile then gets 540/1081, so its line follows the real edge after scaling.
    const int at = whole * size / 100;
    tiles.push_back(
        {std::string(kGradeViews[i].label) + (vertical ? " (left corrected)" : " (top corrected)"),
         &views[i], TileDivider{vertical, static_cast<float>(at) / std::max(1, size)}});
  }
  return tiles;
}

}  // namespace kelvane::cli
