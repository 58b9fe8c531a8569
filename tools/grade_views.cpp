/*
 * Renders one image through the effect once per entry of kGradeViews and turns the results into
 * labelled tiles. The two steps are tied by position: view i is described by kGradeViews[i], so
 * the list must keep its order between them.
 */
#include "tools/grade_views.h"

#include <string>

#include "tools/host_layout.h"
#include "tools/param_value.h"

namespace kelvane::cli {

void SetParam(EffectSession& session, const char* name, const char* value) {
  const ParamInfo& param = session.Catalog().Resolve(name);
  session.Apply({param.index, false, {{0, ParseParamValue(param, value)}}});
}

bool RenderGradeViews(EffectSession& session, const RgbaImage& image, SampleDepth depth, int frame,
                      std::vector<RgbaImage>& views) {
  const HostPixels input = ToHostLayout(image, depth);
  views.clear();
  for (const GradeView& view : kGradeViews) {
    if (view.output == nullptr) {
      views.push_back(FromHostLayout(input));
      continue;
    }
    // The session keeps its settings from one render to the next, so both the output and the split
    // switch are set for each view.
    SetParam(session, "Output", view.output);
    SetParam(session, "ShowSplitView", view.split ? "on" : "off");
    SetParam(session, "SplitLayout", "Vertical");
    SetParam(session, "SplitPercent", std::to_string(kSplitViewPercent).c_str());
    HostPixels output;
    // On false, `views` holds just the views finished so far.
    if (!session.Render(input, frame, RenderVia::Render, output)) return false;
    views.push_back(FromHostLayout(output));
  }
  return true;
}

std::vector<LabelledImage> GradeViewTiles(const std::vector<RgbaImage>& views) {
  std::vector<LabelledImage> tiles;
  for (std::size_t i = 0; i < views.size() && i < kGradeViews.size(); ++i) {
    // Where the render driver splits: whole pixels at the percentage of the width.
    const int splitColumn = kSplitViewPercent * views[i].width / 100;
    // The fraction comes from the whole column, not straight from the percentage: a width of 1921
    // gives column 960 and 960/1921, slightly less than one half.
    tiles.push_back({kGradeViews[i].label, &views[i],
                     kGradeViews[i].split ? std::optional(static_cast<float>(splitColumn) / views[i].width)
                                          : std::nullopt});
  }
  return tiles;
}

}  // namespace kelvane::cli
