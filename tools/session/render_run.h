// Runs a render plan: the grade stored and picked in the effect, the preset saved when asked,
// then the frames rendered.
#pragma once

#include "tools/effect_session.h"
#include "tools/render_plan.h"

namespace kelvane::cli {

// Returns the process exit code (InterruptExitCode() after Ctrl-C). Throws CliError.
int RunRenderPlan(EffectSession& session, RenderPlan& plan);

}  // namespace kelvane::cli
