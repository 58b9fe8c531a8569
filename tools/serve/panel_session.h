// What the panel's requests act on: the effect in the host simulator, the grade, the input
// frames and the preview renders. Requests and answers are JSON; every request is checked
// whole before anything changes, and a bad one throws CliError with the reason.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/effect_session.h"
#include "tools/scopes.h"
#include "tools/serve/buffer_pool.h"
#include "tools/serve/frame_inputs.h"
#include "tools/serve/grade.h"
#include "tools/serve/panel_versions.h"
#include "tools/serve/preview_image.h"

namespace kelvane::cli::serve {

using Json = nlohmann::ordered_json;

// Pictures kept for the next previews: the one shown (for its scopes), the one on its way to
// the page and the one being rendered, whole and fitted.
constexpr std::size_t kKeptPictures = 4;

struct PreviewRequest {
  int frame = 0;
  bool proxy = false;
  bool before = false;        // the input, not rendered
  std::uint64_t version = 0;  // of the grade the page asks to see
  // The view box the page shows the picture in, in device pixels; the answer is shrunk to
  // what it can show (FitFactor). 0: the whole picture, as at 1:1.
  int fitWidth = 0;
  int fitHeight = 0;
  // The viewer's view, not the grade's: the Output item (1 Composite, 2 Luma, 3 Mask,
  // 4 Tonal Range) and the split view shown in this preview only.
  int output = 1;
  bool split = false;
  // The display and view shown through (FrameInputs::FindDisplay); none: the shown space.
  std::optional<DisplayView> through = std::nullopt;

  bool operator==(const PreviewRequest&) const = default;
};

struct Preview {
  int frame = 0;
  bool proxy = false;
  int width = 0;
  int height = 0;
  // R, G, B, A bytes; shared, so that the scopes and the answer use it without copies.
  std::shared_ptr<const std::vector<std::uint8_t>> rgba;
  std::uint64_t version = 0;
  double renderMs = 0;
};

// The preview shrunk to what the request's view box shows (FitFactor).
Preview FittedPreview(Preview preview, const PreviewRequest& request);

struct PanelDither {
  std::optional<long long> clock;
  long long seed = 0;
};

class PanelSession {
 public:
  // How the user asked the dither to be seeded (--clock, --seed): as `kelvane render` seeds
  // it, so a preview equals the render of its frame. `startDisplay`: the display and view the
  // page shows through first (--display, --view).
  PanelSession(EffectSession& effect, FrameInputs& inputs, PanelDither dither = {},
               std::optional<DisplayView> startDisplay = {});
  ~PanelSession();
  PanelSession(const PanelSession&) = delete;
  PanelSession& operator=(const PanelSession&) = delete;

  // The parameters as the effect registered them, the input's frames and size, and the
  // displays and views the page may show through.
  Json Describe() const;
  // Values at a frame, keyframes, undo state and the grade's version.
  Json StateAt(int frame);

  // {"frame": F, "gesture": "g1", "set": {NAME: VALUE, ...}, "reset": [NAME, ...],
  //  "settled": true} (settled: the gesture ended, so the page asks for the full preview next;
  //  it is rendered at once, in the view of the full preview asked for last)
  Json Change(const Json& body);
  // {"frame": F, "name": COLOUR, "area": {"x0":, "y0":, "x1":, "y1":}} in image pixels
  Json Pick(const Json& body);
  // {"frame": F, "area": {...}, "target": "grey" | "white" | "black"}: the tool's solver sets
  // the balance (and for white or black the levels) that make the area render neutral, over
  // the grade, as one change to undo. The answer tells what it set and how close it came.
  Json Neutralise(const Json& body);
  // {"frame": F, "area": {...}}: sets the key's windows around the area's colours.
  Json KeyFrom(const Json& body);
  // {"name": N, "action": "set" | "delete" | "move", "frame": F, "to": T, "shown": S}
  // (S: the frame the page shows, whose values the answer carries)
  Json Keyframe(const Json& body);
  Json Undo(const Json& body);
  Json Redo(const Json& body);
  // `viewer`: the page's view as a JSON object, saved apart from the grade when the user asks.
  std::string PresetText(const std::string& viewer = "");
  Json LoadPreset(const std::string& text, int frame);
  Json LoadSettings(std::vector<ParamSetting> settings, int frame,
                    const std::vector<PickRecord>& record = {});

  // Empty when a newer change arrived before the render finished (it is stopped then). The
  // scopes keep the whole picture rendered, whatever the answer's fit.
  std::optional<Preview> Render(const PreviewRequest& request);

  // A scope of the newest preview shown of this version and frame (the proxy while a drag
  // goes on); empty when there is none, as when a newer change came first.
  std::optional<Preview> Scope(ScopeKind kind, const ScopeStyle& style, std::uint64_t version,
                               int frame);

  // {"slot": "A", "frame": F}: stores the grade as it is now in the slot.
  Json StoreVersion(const Json& body);
  // {"slot": "A", "frame": F}: makes a stored version the grade, as one change to undo.
  Json RecallVersion(const Json& body);
  // A stored version's preview, rendered without changing the grade (the host's values are
  // put back after); the request's version is not asked for.
  std::optional<Preview> RenderStored(const PreviewRequest& request, const std::string& slot);
  // A stored version as the preset `kelvane render --preset` reads.
  std::string VersionPresetText(const std::string& slot);

  // The grade at a frame baked into a .cube LUT of 17, 33 or 65 points per side.
  std::string LutText(int size, int frame);

  std::uint64_t Version() const { return version_.load(); }
  // A display and view the page asks to be shown through; throws CliError naming an unknown one.
  DisplayView FindDisplay(const std::string& display, const std::string& view) const {
    return inputs_.FindDisplay(display, view);
  }

 private:
  int FrameOf(const Json& body) const;
  Json DisplayJson() const;
  // The body's "area", checked to lie inside the picture.
  PixelArea AreaOf(const Json& body) const;
  // Makes the solver's values part of the grade at `frame`, as one change.
  Json CommitSolved(const std::vector<ParamSetting>& solved, int frame);
  Json StateLocked(int frame) const;
  // The host holds these values (parameters left out: their defaults).
  void ApplySettings(const GradeSettings& settings);
  void ApplyToEffect();
  // Makes `next` the grade and the host's values; the caller holds editMutex_.
  Json CommitLocked(GradeSettings next, std::string_view gesture, int frame);
  Json Step(const Json& body, bool (Grade::*step)());
  // Sets a colour as the user's pick; the values the effect derives from it join `next`.
  void PickInto(GradeSettings& next, const ParamInfo& colour, Rgb rgb, int frame);
  std::vector<ParamValue> ValuesAt(int frame) const;
  // The output view and split a preview is shown with, for its render only.
  static void CheckView(const PreviewRequest& request);
  void ApplyView(const PreviewRequest& request);
  // A render of the input with the host's values as they are: the picture whole (for the
  // scopes) and fitted to the request's box, both of `version`. Empty when it was stopped.
  struct ShownRender {
    Preview whole;
    Preview fitted;
  };
  std::optional<ShownRender> RenderShown(const FrameInput& input, const PreviewRequest& request,
                                         std::uint64_t version);
  // A preview of the grade (not the input) when `request` is of the newest version: made
  // now, or taken from the render ahead of it. `ahead`: rendered for a request still to come,
  // and kept for it.
  std::optional<Preview> RenderGraded(const FrameInput& input, const PreviewRequest& request,
                                      bool ahead);
  // The page's full-size previews: the one it asked for last, whose view a settled change's
  // preview is rendered ahead in, while the page hears of the change and asks for it.
  void NoteShown(const PreviewRequest& request);
  void RenderAhead(std::uint64_t version, int frame);
  void AheadLoop();

  void Changed();
  Json ValueJson(const ParamInfo& param, const ParamValue& value) const;

  EffectSession& effect_;
  FrameInputs& inputs_;
  Grade grade_;
  PanelVersions versions_;
  std::mutex editMutex_;    // the grade and the host's values
  std::mutex renderMutex_;  // one preview render at a time
  std::atomic<std::uint64_t> version_{1};
  std::atomic<bool> rendering_{false};
  PanelDither dither_;  // restored after a LUT bake
  std::optional<DisplayView> startDisplay_;
  std::map<int, std::vector<int>> pickSets_;  // colour: what its last pick set
  std::mutex shownMutex_;
  std::optional<Preview> shown_;  // the newest preview rendered, for its scopes
  // shown_'s picture as the scopes draw it, and the bytes it was copied from (shownMutex_)
  std::shared_ptr<const RgbaImage> scopeImage_;
  std::shared_ptr<const std::vector<std::uint8_t>> scopeImageOf_;
  BufferPool pictures_{kKeptPictures};
  std::optional<Preview> ahead_;                // rendered ahead, until asked for (renderMutex_)
  std::optional<PreviewRequest> aheadOf_;       // what it answers (renderMutex_)
  std::optional<PreviewRequest> lastRendered_;  // the newest render's request (renderMutex_)
  std::mutex aheadMutex_;                       // the four below
  std::optional<PreviewRequest> lastFull_;
  std::optional<PreviewRequest> aheadWanted_;
  bool aheadStopping_ = false;
  std::thread aheadThread_;  // started by the first render ahead
  std::condition_variable aheadWake_;
};

}  // namespace kelvane::cli::serve
