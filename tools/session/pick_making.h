// Picks made as the user's eyedropper makes them, through the effect's parameter-changed
// handling, after the values they may read are stored.
#pragma once

#include <vector>

#include "tools/colour_pick.h"
#include "tools/effect_session.h"
#include "tools/frame_plan.h"
#include "tools/grade_plan.h"
#include "tools/image_buffer.h"
#include "tools/preset.h"
#include "tools/read_limits.h"

namespace kelvane::cli {

// Samples are taken from `image` (the pixels the effect is handed) when given, else from the
// file of `at`, read once (within `limits`). Reports each pick unless `quiet`; returns where
// each was made and what it set, for a saved preset.
std::vector<PickRecord> MakePicks(EffectSession& session, const std::vector<PickRequest>& picks,
                                  const FrameTask& at, bool quiet, const RgbaImage* image = nullptr,
                                  const ReadLimits& limits = {});

// Stores the grade in its order (the preset's values and picks, its viewer section when asked,
// then --set, then --pick) and returns the picks made.
std::vector<PickRecord> StoreGradePlan(EffectSession& session, const GradePlan& grade,
                                       const FrameTask& at, bool quiet,
                                       const RgbaImage* image = nullptr,
                                       const ReadLimits& limits = {});

// The preset that renders what the session now holds: each parameter's keyframes as set, or
// the value the host holds at the pick frame (where picks wrote theirs), the record of the
// picks (the preset's, then those made) and the preset's viewer section.
std::string SavedPresetText(const EffectSession& session, const GradePlan& grade,
                            const std::vector<PickRecord>& made, int pickFrame);

// The key eyedropper, then each neutralising solve, at `at`, after the picks; samples taken as
// MakePicks takes them. Reports what each set (and warns when a sample could not be made
// neutral, saying how close it came); returns the values set, for a saved preset.
std::vector<ParamSetting> MakeSolves(EffectSession& session, const GradePlan& grade,
                                     const FrameTask& at, bool quiet,
                                     const RgbaImage* image = nullptr,
                                     const ReadLimits& limits = {});

}  // namespace kelvane::cli
