// The grade a render applies, as `kelvane render` and the renders of video files set it up:
// --preset and --set resolved and checked first, then put into the session with the picks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/colour_pick.h"
#include "tools/commands.h"
#include "tools/effect_session.h"
#include "tools/image_buffer.h"
#include "tools/preset.h"

namespace kelvane::cli {

// Where the picks are made: the frame, the input's name for messages, and its image (read
// only when an @X,Y sample needs it).
struct PickSource {
  int frame = 0;
  std::string name;
  std::function<RgbaImage()> image;
};

class RenderGrade {
 public:
  // Resolves the preset, the --set values and the picks. Throws CliError.
  RenderGrade(EffectSession& session, const RenderOptions& options);
  // Pins --clock, arms --fail-host-call, stores the values, makes the picks and writes
  // --save-preset. Throws CliError.
  void Apply(const PickSource& pickAt, bool quiet);

 private:
  EffectSession& session_;
  const RenderOptions& options_;
  std::vector<ParamSetting> settings_;
  std::vector<PickRequest> picks_;
};

}  // namespace kelvane::cli
