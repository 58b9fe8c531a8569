// The panel on a real effect and a still: what the session and server tests drive.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/effect_path.h"
#include "tools/effect_session.h"
#include "tools/image_files.h"
#include "tools/serve/frame_inputs.h"
#include "tools/serve/panel_session.h"
#include "tools/serve/preview_image.h"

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

// The render `kelvane render` makes of a preset: a fresh session, the settings applied, picks
// after.
inline std::vector<std::uint8_t> Reference(const std::string& input, const std::string& preset,
                                           int frame = 0) {
  EffectSession effect(host::DefaultEffectPath());
  for (const ParamSetting& s : ParsePreset(preset, "reference", effect.Catalog())) effect.Apply(s);
  const RgbaImage file = ReadImageFile(input);
  HostPixels output;
  EXPECT_TRUE(effect.Render(ToHostLayout(file, file.depth), frame, RenderVia::Render, output));
  return DisplayRgba(output);
}

}  // namespace kelvane::cli::serve
