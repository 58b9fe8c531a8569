// The panel's eyedroppers that solve over the grade: "make neutral" and the key from an area.
#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/key_from.h"
#include "tools/neutralise.h"
#include "tools/serve/panel_session.h"

namespace kelvane::cli::serve {
namespace {

// A body without a target means grey. A target that is not a string becomes an empty name, so it
// reaches the same throw as an unknown one, and the message shows the JSON value as it was sent.
NeutralTarget TargetOf(const Json& body) {
  const auto found = body.find("target");
  if (found == body.end()) return NeutralTarget::Grey;
  const std::string name = found->is_string() ? found->get<std::string>() : "";
  if (name == "grey") return NeutralTarget::Grey;
  if (name == "white") return NeutralTarget::White;
  if (name == "black") return NeutralTarget::Black;
  throw CliError(fmt::format("malformed request: 'target' must be grey, white or black, not {}",
                             found->dump()));
}

// The centred square the solver samples, as `--neutralise @X,Y,N` names it.
PixelSample SampleOf(const PixelArea& area) {
  // The corners are inclusive, hence the + 1, and the shorter side decides. An area of x 10 to 20
  // and y 5 to 9 gives min(10, 4) + 1 = 5, centred on 15,7.
  const int size = std::min(area.x1 - area.x0, area.y1 - area.y0) + 1;
  return {(area.x0 + area.x1) / 2, (area.y0 + area.y1) / 2, size};
}

}  // namespace

Json PanelSession::CommitSolved(const std::vector<ParamSetting>& solved, int frame) {
  GradeSettings next = grade_.Settings();
  const ParamCatalog& catalog = effect_.Catalog();
  // Laid over a copy of the current settings, so what the solver did not set stays as graded. A
  // setting's first key is what counts, so its keys must not be empty. The caller holds
  // editMutex_, as CommitLocked requires.
  for (const ParamSetting& s : solved)
    SetValue(next, catalog.Resolve(std::to_string(s.index)), s.keys.front().value, frame);
  return CommitLocked(std::move(next), {}, frame);
}

Json PanelSession::Neutralise(const Json& body) {
  const int frame = FrameOf(body);
  const PixelSample sample = SampleOf(AreaOf(body));
  const NeutralTarget target = TargetOf(body);
  // The request is checked before the locks are taken. Both are held through the solve, so no edit
  // or preview can alter the host's values between its renders.
  std::lock_guard edit(editMutex_);
  std::lock_guard render(renderMutex_);
  NeutraliseResult result;
  Json state;
  try {
    // The solver renders through the host's values: the grade's, not the last preview's view.
    ApplyToEffect();
    result = cli::Neutralise(effect_, inputs_.At(frame)->file, sample, frame, target);
    // The host goes back to the grade's values before the commit, whatever the solve left there;
    // the catch does the same when the solve throws.
    ApplyToEffect();
    state = CommitSolved(result.settings, frame);
  } catch (...) {
    ApplyToEffect();
    throw;
  }
  const std::string values = NeutraliseReport(effect_.Catalog(), result);
  // The solved values are committed even when the target was not reached; the answer then carries
  // the remaining error.
  state["solved"] = {
      {"sample", {{"x", sample.x}, {"y", sample.y}, {"size", sample.size}}},
      {"reached", result.reached},
      {"error", result.error},
      {"message",
       result.reached
           ? fmt::format("the {} sample renders {:.2f},{:.2f},{:.2f} (from {:.2f},{:.2f},{:.2f}) "
                         "with {}",
                         result.band, result.after[0], result.after[1], result.after[2],
                         result.before[0], result.before[1], result.before[2], values)
           : fmt::format("the grade cannot make the sample neutral: it came within {:.2f} code "
                         "values ({:.2f},{:.2f},{:.2f}) with {}",
                         result.error, result.after[0], result.after[1], result.after[2], values)}};
  return state;
}

Json PanelSession::KeyFrom(const Json& body) {
  const int frame = FrameOf(body);
  const PixelArea area = AreaOf(body);
  const PixelRegion region{area.x0, area.y0, area.x1 - area.x0 + 1, area.y1 - area.y0 + 1};
  // This works from the input file and the catalogue, not from the host's values, so the edit lock
  // is taken just for the commit.
  const KeyFromResult key =
      KeyFromRegion(effect_.Catalog(), inputs_.At(frame)->file, region, frame);
  std::lock_guard edit(editMutex_);
  Json state = CommitSolved(key.settings, frame);
  state["solved"] = {
      {"region",
       {{"x", region.x}, {"y", region.y}, {"width", region.width}, {"height", region.height}}},
      {"reached", true},
      {"message",
       fmt::format("key from {},{} {}x{}", region.x, region.y, region.width, region.height)}};
  return state;
}

}  // namespace kelvane::cli::serve
