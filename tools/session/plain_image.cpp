/*
 * Works out from the effect's own parameter values whether a frame shows something other than the
 * corrected image. NotPlainImage puts the Output item and the split-view switch into words, and
 * WarnIfNotPlain asks it frame by frame until one has something to say.
 */
#include "tools/plain_image.h"

#include <cstdio>

#include <fmt/format.h>

namespace kelvane::cli {
namespace {

// Output popup items (1-based) and what each shows instead of the corrected image.
const char* OutputText(int item) {
  switch (item) {
    case 2: return "the corrected image's luma as grey";
    case 3: return "the key's matte";
    case 4: return "a map of the tonal bands";
    default: return nullptr;
  }
}

}  // namespace

std::optional<std::string> NotPlainImage(const EffectSession& session, int frame) {
  const ParamCatalog& catalog = session.Catalog();
  std::vector<std::string> parts;
  const ParamInfo& output = catalog.Resolve("Output");
  const ParamValue shown = session.ValueAt(output, frame);
  // Both conditions can hold at once: Output at 3 with the split view on gives two parts, joined
  // by "and" below; Output at 1 with it off gives none.
  if (const char* text = OutputText(static_cast<int>(shown.number)))
    parts.push_back(fmt::format("{} (Output={})", text, FormatValue(output, shown)));
  if (session.ValueAt(catalog.Resolve("ShowSplitView"), frame).number != 0)
    parts.push_back("a split view, the rest of the frame uncorrected (ShowSplitView=on)");
  if (parts.empty()) return std::nullopt;
  return fmt::format("{}", fmt::join(parts, " and "));
}

bool WarnIfNotPlain(const EffectSession& session, const std::vector<int>& frames) {
  for (int frame : frames) {
    const std::optional<std::string> what = NotPlainImage(session, frame);
    if (!what) continue;
    std::fprintf(stderr,
                 "kelvane: warning: the grade renders %s, not the corrected image, from frame "
                 "%d\n",
                 what->c_str(), frame);
    // One warning covers the whole list, so later frames are not looked at.
    return true;
  }
  return false;
}

}  // namespace kelvane::cli
