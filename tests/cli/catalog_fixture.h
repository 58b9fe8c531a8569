// A few parameters of each kind, shaped as the effect registers them, for parsing tests.
#pragma once

#include "tools/param_catalog.h"

namespace kelvane::cli::testing {

// Builds the catalog afresh on each call, so tests share no state. The indices keep gaps (2, 5,
// 14), so a parameter's index is not its position in the vector.
inline ParamCatalog FixtureCatalog() {
  std::vector<ParamInfo> params;
  auto add = [&](int index, const char* name, ParamKind kind, std::uint32_t flags) -> ParamInfo& {
    // The returned reference points into the vector, and the next add may reallocate it. Callers
    // therefore fill in the extra fields of one parameter before they add another.
    ParamInfo& p = params.emplace_back();
    p.index = index;
    p.id = index;
    p.cliName = name;
    p.displayName = name;
    p.kind = kind;
    p.flags = flags;
    return p;
  };
  ParamInfo& output = add(1, "Output", ParamKindPopup, ParamFlagNoAnimation);
  output.items = {"Composite", "Luma", "Mask", "Tonal Range"};
  output.defaultNumber = 1;
  add(2, "ShowSplitView", ParamKindCheckbox, ParamFlagNoAnimation);
  add(5, "BlackBalance", ParamKindColor, ParamFlagNoAnimation | ParamFlagNotifyChange);
  add(14, "MasterGroup", ParamKindGroupStart, ParamFlagGroupTwirl);
  add(16, "MasterHueAngle", ParamKindAngle, ParamFlagNotifyChange);
  ParamInfo& saturation = add(21, "MasterSaturation", ParamKindFloatSlider, 0);
  saturation.validMin = 0;
  saturation.validMax = 200;
  saturation.defaultNumber = 100;
  ParamInfo& gray = add(24, "MasterInputGray", ParamKindFloatSlider, 0);
  gray.validMin = 0.1f;
  gray.validMax = 9.97f;
  gray.defaultNumber = 1;
  // Has the same range as MasterSaturation, but sets no default of its own.
  ParamInfo& shadowSaturation = add(38, "ShadowSaturation", ParamKindFloatSlider, 0);
  shadowSaturation.validMin = 0;
  shadowSaturation.validMax = 200;
  return ParamCatalog(std::move(params));
}

}  // namespace kelvane::cli::testing
