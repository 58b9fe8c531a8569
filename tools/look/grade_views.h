// The views a colourist judges a grade by: the image before and after, the effect's split
// view and its luma, mask and tonal-range outputs, rendered through the effect.
#pragma once

#include <array>
#include <vector>

#include "tools/contact_sheet.h"
#include "tools/effect_session.h"
#include "tools/image_buffer.h"

namespace kelvane::cli {

struct GradeView {
  const char* file;  // the name `kelvane demo` writes the view under
  const char* label;
  const char* output;  // Output popup item; nullptr for the untouched image
  bool split;
};

inline constexpr std::array<GradeView, 6> kGradeViews{{
    {"before.png", "Before", nullptr, false},
    {"after.png", "After", "Composite", false},
    {"split.png", "Split view", "Composite", true},
    {"luma.png", "Luma", "Luma", false},
    {"mask.png", "Mask (secondary key)", "Mask", false},
    {"tonal-range.png", "Tonal range", "Tonal Range", false},
}};

// The contact sheet of the views: three to a row, each this wide.
inline constexpr int kGradeSheetColumns = 3;
inline constexpr int kGradeTileWidth = 480;

// Unless the user chose otherwise, the split view is vertical, corrected left of this
// percentage of the width.
inline constexpr int kSplitViewPercent = 50;

// The split settings the user made; those they did not get the default above.
struct UserSplit {
  bool layout = false;   // SplitLayout
  bool percent = false;  // SplitPercent
};

// Sets one parameter by name from text, as --set does. Throws CliError.
void SetParam(EffectSession& session, const char* name, const char* value);

// Renders every view of `image` at the host depth and frame into `views` (in the order of
// kGradeViews). Leaves the session on the last view's settings. False when interrupted.
bool RenderGradeViews(EffectSession& session, const RgbaImage& image, SampleDepth depth, int frame,
                      std::vector<RgbaImage>& views, UserSplit user = {});

// The views as labelled contact-sheet tiles, the split view with its dividing line where the
// session's split settings divide `frame`, and its label naming the corrected side.
std::vector<LabelledImage> GradeViewTiles(const EffectSession& session, int frame,
                                          const std::vector<RgbaImage>& views);

}  // namespace kelvane::cli
