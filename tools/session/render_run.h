// Runs a render plan: the grade stored and picked in the effect, the preset saved when asked,
// then the frames rendered.
#pragma once

#include "tools/effect_session.h"
#include "tools/render_plan.h"

namespace kelvane::cli {

// What a render does before its frames: --clock pinned, --fail-host-call armed, the values
// stored, the picks made at `pickAt` (samples taken from `image` when given, else from its
// file) and --save-preset written.
void StoreGrade(EffectSession& session, const RenderPlan& plan, const FrameTask& pickAt,
                const RgbaImage* image = nullptr);

// Returns the process exit code (InterruptExitCode() after Ctrl-C). Throws CliError.
int RunRenderPlan(EffectSession& session, RenderPlan& plan);

}  // namespace kelvane::cli
