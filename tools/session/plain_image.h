// Whether a grade renders the plain corrected image. Its Output popup and split view are the
// effect's own parameters, so a preset may carry a matte, a luma or tonal view or a split; a
// user may want one on purpose, but should never get one without a word.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/effect_session.h"

namespace kelvane::cli {

// "the key's matte (Output=Mask)", "a split view (ShowSplitView=on)", ...: what the grade
// renders at `frame` instead of the corrected image; empty when it renders that.
std::optional<std::string> NotPlainImage(const EffectSession& session, int frame);

// Says once on stderr what the first such frame renders; false when every frame is plain.
bool WarnIfNotPlain(const EffectSession& session, const std::vector<int>& frames);

}  // namespace kelvane::cli
