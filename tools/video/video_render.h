// kelvane render of a video file: its pictures graded in parallel and written in order into
// a video file (or an image sequence), whole or not at all.
#pragma once

#include "tools/effect_session.h"
#include "tools/image_buffer.h"
#include "tools/render_plan.h"

namespace kelvane::cli::video {

// Runs a plan that BuildVideoRenderPlan made (video_plan.h); returns the exit code.
int RunVideoRender(EffectSession& session, const RenderPlan& plan);

// Frame `frame` (counted from 0) of a video as RGBA, at 16 bits for deep video. Throws CliError.
RgbaImage ReadVideoFrame(const std::string& path, int frame);

// The frames a video holds: as its index lists them, else counted by decoding.
int CountVideoFrames(const std::string& path);

// Lets preview, scopes and serve show the frames of a video file.
void RegisterVideoStills();

}  // namespace kelvane::cli::video
