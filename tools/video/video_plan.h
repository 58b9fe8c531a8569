// kelvane render of a video file as the one typed render plan: the options every render takes,
// and the video's own facts (codec, frames, picture size) read from the container's header and
// checked with them before any picture is decoded.
#pragma once

#include "tools/command_args.h"
#include "tools/param_catalog.h"
#include "tools/render_plan.h"

namespace kelvane::cli::video {

// Throws CliError naming the option or value that is wrong, in one line.
RenderPlan BuildVideoRenderPlan(const RenderOptions& options, const ParamCatalog& catalog,
                                bool quiet);

}  // namespace kelvane::cli::video
