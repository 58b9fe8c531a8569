// kelvane render: the options parsed into one plan, checked before any pixel is read, then
// run.
#include <memory>

#include "tools/command.h"
#include "tools/effect_session.h"
#include "tools/render_options.h"
#include "tools/render_plan.h"
#include "tools/render_run.h"
#include "tools/video/video_plan.h"
#include "tools/video/video_probe.h"
#include "tools/video/video_render.h"

namespace kelvane::cli {
namespace {

// Only declares; the work happens in the returned callable. The final false selects the help texts
// of render itself instead of the farm's. The options are shared with the callable because CLI11
// writes to them after this returns.
CommandRun DeclareRender(CLI::App& cmd, CommonOptions& common) {
  auto options = std::make_shared<RenderOptions>();
  DeclareRenderOptions(cmd, *options, common.quiet, false);
  cmd.footer(
      "Frame patterns: '#' (one per digit, shot.####.exr) or '%d'/'%04d' stand for the frame "
      "number. An input that exists under its own name is that file, so a still may be called "
      "'take #2.png'; the output is a pattern only when frames are numbered (a sequence input or "
      "--frames), otherwise it is the file it names. An output that is an input is refused "
      "unless --overwrite-input; an output that is a symlink is written through.");
  // Whether the input is a video can be decided only here, once parsing has filled in its path.
  // Both branches build their plan from the session's catalog, so the session must be opened
  // first, and it must outlive the run that uses it.
  return [&common, options] {
    EffectSession session(common.effectPath);
    if (video::IsVideoFile(options->input)) {
      const RenderPlan plan =
          video::BuildVideoRenderPlan(*options, session.Catalog(), common.quiet);
      return video::RunVideoRender(session, plan);
    }
    RenderPlan plan = BuildRenderPlan(*options, session.Catalog(), common.quiet);
    return RunRenderPlan(session, plan);
  };
}

}  // namespace

const Command kRenderCommand{nullptr, "render", "Colour-correct an image or an image sequence",
                             DeclareRender};

}  // namespace kelvane::cli
