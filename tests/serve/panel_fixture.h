// The panel on a real effect and a still: what the session and server tests drive.
#pragma once

#include <string>

#include "host/effect_path.h"
#include "tools/effect_session.h"
#include "tools/serve/frame_inputs.h"
#include "tools/serve/panel_session.h"

namespace kelvane::cli::serve {

// Levels turn the effect's dither on; nothing is pinned: the panel seeds each frame's dither
// as `kelvane render` does, so the reference renders draw the same.
struct Panel {
  explicit Panel(const std::string& input)
      : inputs(input), effect(host::DefaultEffectPath()), session(effect, inputs) {}
  FrameInputs inputs;
  EffectSession effect;
  PanelSession session;
};

}  // namespace kelvane::cli::serve
