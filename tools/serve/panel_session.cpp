/*
 * Turns the page's requests into edits and renders of one effect. An edit is parsed and checked
 * first; then, under editMutex_, it is made on a copy of the grade's settings, committed, written
 * to the effect and counted in version_, and the new state goes back as JSON. The grade is the
 * lasting record and the effect a working copy of it, so the paths that put other values into the
 * effect, a pick or a stored version, write the grade's values back when they fail or finish.
 * Where both locks are held, editMutex_ is taken before renderMutex_.
 */
#include "tools/serve/panel_session.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/preset.h"
#include "tools/serve/param_descriptions.h"
#include "tools/serve/preview_image.h"

namespace kelvane::cli::serve {
namespace {

// An absent field and an explicit null look the same to callers. The result refers into the body,
// or to the static null, so the body must outlive it.
const Json& Field(const Json& body, const char* name) {
  static const Json kMissing;
  if (!body.is_object()) throw CliError("malformed request: expected a JSON object");
  const auto found = body.find(name);
  return found == body.end() ? kMissing : *found;
}

// Has no default: an absent field is null, not an integer, and is refused like 1.5 or a text.
// Callers with an optional number test Field for null first.
int IntField(const Json& body, const char* name) {
  const Json& value = Field(body, name);
  if (!value.is_number_integer())
    throw CliError(fmt::format("malformed request: '{}' must be a whole number", name));
  // Read in a wide type and bounded before narrowing: 3000000000 is refused here, where a direct
  // conversion to int would change its value.
  const auto number = value.get<long long>();
  if (number < -1000000000LL || number > 1000000000LL)
    throw CliError(fmt::format("malformed request: '{}' is out of range", name));
  return static_cast<int>(number);
}

// Absent and null give an empty text when the field is optional; when it is required, both fail
// the type test below.
std::string StringField(const Json& body, const char* name, bool required) {
  const Json& value = Field(body, name);
  if (value.is_null() && !required) return "";
  if (!value.is_string())
    throw CliError(fmt::format("malformed request: '{}' must be a text", name));
  return value.get<std::string>();
}

// Resolve also accepts an index written as text, which other methods here use, so names that begin
// with a digit are stopped before they reach it. The cast is needed because isdigit is undefined
// for negative characters.
const ParamInfo& ValueParam(const ParamCatalog& catalog, const std::string& name) {
  // Indices are for the tool's own use; the page names parameters.
  if (!name.empty() && std::isdigit(static_cast<unsigned char>(name.front())))
    throw CliError(fmt::format("unknown parameter '{}'", name));
  return catalog.Resolve(name);
}

}  // namespace

PanelSession::PanelSession(EffectSession& effect, FrameInputs& inputs, PanelDither dither,
                           std::optional<DisplayView> startDisplay)
    : effect_(effect),
      inputs_(inputs),
      grade_(effect.Catalog()),
      dither_(dither),
      startDisplay_(std::move(startDisplay)) {}

// Checkboxes and popups are held as plain numbers too, so the kind decides what the page receives:
// 1 in a checkbox becomes true, and a colour becomes a list of three numbers.
Json PanelSession::ValueJson(const ParamInfo& param, const ParamValue& value) const {
  switch (param.kind) {
    case ParamKindColor: return Json::array({value.rgb[0], value.rgb[1], value.rgb[2]});
    case ParamKindCheckbox: return value.number != 0;
    case ParamKindPopup: return static_cast<int>(value.number);
    default: return value.number;
  }
}

// Describes the controls, not their current values, which the page gets from StateAt. It reads
// nothing from the grade and takes no lock.
Json PanelSession::Describe() const {
  Json params = Json::array();
  for (const ParamInfo& p : effect_.Catalog().All()) {
    Json row = {
        {"index", p.index}, {"name", p.cliName}, {"label", p.displayName}, {"kind", p.KindName()}};
    if (p.kind == ParamKindGroupStart) row["twirl"] = (p.flags & ParamFlagGroupTwirl) != 0;
    // Entries such as group starts stay in the list in catalog order but carry no value, so the
    // fields about values are added only here.
    if (p.HasValue()) {
      row["default"] = ValueJson(p, DefaultValue(p));
      row["animatable"] = p.Animatable();
      row["notifies"] = p.Notifies();
      row["help"] = ParamDescription(p);
    }
    if (p.kind == ParamKindFloatSlider) {
      row["min"] = p.validMin;
      row["max"] = p.validMax;
      row["precision"] = p.precision;
      row["percent"] = p.percent;
    }
    if (p.kind == ParamKindPopup) row["items"] = p.items;
    if (p.kind == ParamKindCheckbox) row["checkboxLabel"] = p.label;
    // Shown on the toolbar as the viewer's state, not among the grade's controls.
    if (std::find(kViewerParams.begin(), kViewerParams.end(), p.cliName) != kViewerParams.end())
      row["viewer"] = true;
    params.push_back(std::move(row));
  }
  return {{"params", params},
          {"frames", inputs_.Frames()},
          {"width", inputs_.Width()},
          {"height", inputs_.Height()},
          {"proxyFactor", inputs_.ProxyFactorOf()},
          {"display", DisplayJson()},
          {"features", {{"scopes", true}, {"lut", true}, {"versions", kVersionSlots}}}};
}

Json PanelSession::DisplayJson() const {
  Json displays = Json::array();
  for (const DisplayViews& d : inputs_.Displays())
    displays.push_back({{"name", d.display}, {"views", d.views}});
  Json start = nullptr;
  if (startDisplay_) start = {{"display", startDisplay_->display}, {"view", startDisplay_->view}};
  // Without a display chosen the page shows the space `kelvane render` writes for display.
  const std::optional<std::string> space = inputs_.DefaultShownSpace();
  // Both arms are written as Json because the conditional needs one common type. An unknown space
  // reaches the page as null.
  return {
      {"space", space ? Json(*space) : Json(nullptr)}, {"start", start}, {"displays", displays}};
}

// Entries without a value get an empty placeholder, so position i here matches position i in the
// catalog. StateLocked and PickInto index both lists together and depend on it.
std::vector<ParamValue> PanelSession::ValuesAt(int frame) const {
  std::vector<ParamValue> values;
  for (const ParamInfo& p : effect_.Catalog().All())
    values.push_back(p.HasValue() ? effect_.ValueAt(p, frame) : ParamValue{});
  return values;
}

Json PanelSession::StateAt(int frame) {
  std::lock_guard lock(editMutex_);
  return StateLocked(frame);
}

// The caller holds editMutex_. Values are read from the effect and keyframes from the grade, so
// the effect must already hold the grade's settings, or the two halves of the answer would
// disagree.
Json PanelSession::StateLocked(int frame) const {
  const std::vector<ParamValue> values = ValuesAt(frame);
  Json shown = Json::object();
  Json keys = Json::object();
  const auto& all = effect_.Catalog().All();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (!all[i].HasValue()) continue;
    shown[all[i].cliName] = ValueJson(all[i], values[i]);
  }
  for (const auto& [index, setting] : grade_.Settings()) {
    if (!setting.animated) continue;
    Json frames = Json::array();
    for (const cli::Keyframe& key : setting.keys) frames.push_back(key.frame);
    // Settings are stored by index while the page knows names, so the index is resolved back. Only
    // the frames of the keys are sent, not their values.
    keys[effect_.Catalog().Resolve(std::to_string(index)).cliName] = frames;
  }
  return {{"version", version_.load()},
          {"frame", frame},
          {"values", shown},
          {"keys", keys},
          {"canUndo", grade_.CanUndo()},
          {"canRedo", grade_.CanRedo()},
          {"versions", versions_.Stored()}};
}

// Without a frame the first one of the input is used, which requires the input to have at least
// one. A frame that is given must exist there.
int PanelSession::FrameOf(const Json& body) const {
  if (Field(body, "frame").is_null()) return inputs_.Frames().front();
  const int frame = IntField(body, "frame");
  if (!inputs_.HasFrame(frame)) throw CliError(fmt::format("frame {} is not in the input", frame));
  return frame;
}

// Writes each parameter that has a value, not just those in the settings. One that is missing gets
// its default as a single unanimated key; otherwise a value removed by a reset or an undo would
// linger in the effect.
void PanelSession::ApplySettings(const GradeSettings& settings) {
  for (const ParamInfo& p : effect_.Catalog().All()) {
    if (!p.HasValue()) continue;
    const auto found = settings.find(p.index);
    effect_.Apply(found != settings.end() ? found->second
                                          : ParamSetting{p.index, false, {{0, DefaultValue(p)}}});
  }
}

void PanelSession::ApplyToEffect() { ApplySettings(grade_.Settings()); }

// The caller holds editMutex_. The order matters: the effect takes its values from the committed
// grade, and the state returned last reads both the effect and the raised version. The frame only
// selects which values are reported.
Json PanelSession::CommitLocked(GradeSettings next, std::string_view gesture, int frame) {
  grade_.Commit(std::move(next), gesture);
  ApplyToEffect();
  Changed();
  return StateLocked(frame);
}

// Called after the effect has its new values. A render in progress is asked to stop, because its
// picture would show the grade from before the change.
void PanelSession::Changed() {
  ++version_;
  if (rendering_.load()) effect_.RequestStop();
}

// Finds out what a pick changes by comparing the effect's values before and after it. The caller
// holds editMutex_ and must call ApplyToEffect if this throws, since the effect then holds values
// the grade does not.
void PanelSession::PickInto(GradeSettings& next, const ParamInfo& colour, Rgb rgb, int frame) {
  // The effect reads the values the grade will hold (the gray picker reads the levels).
  ApplySettings(next);
  // Taken after the settings are applied, so that the comparison shows just what the pick itself
  // moved.
  const std::vector<ParamValue> before = ValuesAt(frame);
  effect_.Pick(colour, rgb, frame);
  const std::vector<ParamValue> after = ValuesAt(frame);
  SetValue(next, colour, {0, rgb}, frame);
  std::vector<int> derived;
  const auto& all = effect_.Catalog().All();
  // If the pick moves another parameter from 1.0 to 1.2 at this frame, 1.2 is entered in the
  // settings and its index noted. The picked colour is left out, as it was stored above.
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].HasValue() && all[i].index != colour.index && !(after[i] == before[i])) {
      SetValue(next, all[i], after[i], frame);
      derived.push_back(all[i].index);
    }
  // Replaces the list of an earlier pick of the same colour, even with an empty one. PresetText
  // passes these lists on to the grade.
  pickSets_[colour.index] = std::move(derived);
}

// All parts of the request are checked before the lock is taken, so a malformed one is refused
// without touching the grade or the effect.
Json PanelSession::Change(const Json& body) {
  const int frame = FrameOf(body);
  const std::string gesture = StringField(body, "gesture", false);
  const Json& set = Field(body, "set");
  const Json& reset = Field(body, "reset");
  const Json& settledField = Field(body, "settled");
  if (!settledField.is_null() && !settledField.is_boolean())
    throw CliError("malformed request: 'settled' must be true or false");
  const bool settled = settledField.is_boolean() && settledField.get<bool>();
  if (!set.is_null() && !set.is_object())
    throw CliError("malformed request: 'set' must be an object of names and values");
  if (!reset.is_null() && !reset.is_array())
    throw CliError("malformed request: 'reset' must be a list of names");
  const ParamCatalog& catalog = effect_.Catalog();
  std::vector<const ParamInfo*> resets;
  for (const Json& name : reset.is_array() ? reset : Json::array()) {
    if (!name.is_string()) throw CliError("malformed request: 'reset' must be a list of names");
    resets.push_back(&ValueParam(catalog, name.get<std::string>()));
  }
  std::vector<ParamSetting> settings;
  if (set.is_object()) {
    // Only checks the names, so that an index used as a name is refused here and not resolved by
    // the preset parser.
    for (const auto& [name, value] : set.items()) ValueParam(catalog, name);
    // Written back to text so that a change goes through the same parser as a preset file.
    settings = ParsePreset(set.dump(), "change", catalog);
  }
  // The loop under the lock reads just the first key of each setting, which is the whole value
  // only when nothing is animated.
  for (const ParamSetting& s : settings)
    if (s.animated)
      throw CliError(
          "malformed request: keyframes are set one at a time through the keyframe request");

  std::lock_guard lock(editMutex_);
  GradeSettings next = grade_.Settings();
  try {
    // Resets come first, so a parameter named in both lists ends with the value from 'set'.
    for (const ParamInfo* p : resets) ResetValue(next, *p);
    for (const ParamSetting& s : settings) {
      const ParamInfo& p = catalog.Resolve(std::to_string(s.index));
      // A colour that notifies may make the effect move other parameters, so it goes through
      // PickInto; the rest are simply stored. PickInto applies what has been gathered so far, so
      // settings earlier in the list influence it.
      if (p.kind == ParamKindColor && p.Notifies())
        PickInto(next, p, s.keys.front().value.rgb, frame);
      else
        SetValue(next, p, s.keys.front().value, frame);
    }
  } catch (...) {
    // The edits were made on a copy and the grade is unchanged, so writing it out again undoes
    // whatever a pick left in the effect.
    ApplyToEffect();
    throw;
  }
  Json state = CommitLocked(std::move(next), gesture, frame);
  if (settled) RenderAhead(state["version"].get<std::uint64_t>(), frame);
  return state;
}

PixelArea PanelSession::AreaOf(const Json& body) const {
  const Json& area = Field(body, "area");
  const PixelArea pixels{IntField(area, "x0"), IntField(area, "y0"), IntField(area, "x1"),
                         IntField(area, "y1")};
  // Both corners belong to the area: x0 equal to x1 is one column, and in a picture 1920 wide the
  // largest x1 is 1919.
  if (pixels.x0 < 0 || pixels.y0 < 0 || pixels.x1 < pixels.x0 || pixels.y1 < pixels.y0 ||
      pixels.x1 >= inputs_.Width() || pixels.y1 >= inputs_.Height())
    throw CliError(fmt::format("pick area {},{} to {},{} is not inside the {}x{} picture",
                               pixels.x0, pixels.y0, pixels.x1, pixels.y1, inputs_.Width(),
                               inputs_.Height()));
  return pixels;
}

Json PanelSession::Pick(const Json& body) {
  const int frame = FrameOf(body);
  const ParamInfo& colour = ValueParam(effect_.Catalog(), StringField(body, "name", true));
  if (colour.kind != ParamKindColor)
    throw CliError(
        fmt::format("{} is a {}, not a colour to pick", colour.cliName, colour.KindName()));
  const PixelArea pixels = AreaOf(body);
  // The host samples the picture the effect is applied to.
  const Rgb rgb = MeanColour(inputs_.At(frame)->file, pixels);

  // Taken only after the colour has been sampled, so averaging a large area does not hold up other
  // edits.
  std::lock_guard lock(editMutex_);
  GradeSettings next = grade_.Settings();
  try {
    PickInto(next, colour, rgb, frame);
  } catch (...) {
    ApplyToEffect();
    throw;
  }
  Json state = CommitLocked(std::move(next), {}, frame);
  // Added to the usual state so that the page learns which colour the area averaged to.
  state["picked"] = Json::array({rgb[0], rgb[1], rgb[2]});
  return state;
}

// Works with two frames: 'frame' is where the key sits, and 'shown' is the one whose values are
// returned, so editing a distant key does not change what the page displays.
Json PanelSession::Keyframe(const Json& body) {
  const ParamInfo& param = ValueParam(effect_.Catalog(), StringField(body, "name", true));
  const std::string action = StringField(body, "action", true);
  const int frame = IntField(body, "frame");
  const int shownFrame =
      Field(body, "shown").is_null() ? inputs_.Frames().front() : IntField(body, "shown");
  if (action != "set" && action != "delete" && action != "move")
    throw CliError(fmt::format("unknown keyframe action '{}': use set, delete or move", action));
  const int to = action == "move" ? IntField(body, "to") : frame;

  std::lock_guard lock(editMutex_);
  GradeSettings next = grade_.Settings();
  // The key takes the value the effect already has at that frame, so one set between two others
  // starts from the value in force there. Read under the lock, while effect and grade agree.
  if (action == "set") SetKey(next, param, frame, effect_.ValueAt(param, frame));
  if (action == "delete") DeleteKey(next, param, frame);
  if (action == "move") MoveKey(next, param, frame, to);
  return CommitLocked(std::move(next), {}, shownFrame);
}

// Undo and Redo differ only in the member function passed in. When it reports that there was
// nothing to step to, the version stays and a running render is not stopped, but the state is
// still returned.
Json PanelSession::Step(const Json& body, bool (Grade::*step)()) {
  const int frame = FrameOf(body);
  std::lock_guard lock(editMutex_);
  if ((grade_.*step)()) {
    ApplyToEffect();
    Changed();
  }
  return StateLocked(frame);
}

Json PanelSession::Undo(const Json& body) { return Step(body, &Grade::Undo); }
Json PanelSession::Redo(const Json& body) { return Step(body, &Grade::Redo); }

std::string PanelSession::PresetText(const std::string& viewer) {
  std::lock_guard lock(editMutex_);
  return grade_.PresetText(pickSets_, viewer);
}

Json PanelSession::LoadPreset(const std::string& text, int frame) {
  // Parsed before the lock is taken; a preset that cannot be read throws here and leaves the
  // session as it was.
  PresetDocument preset = ParsePresetDocument(text, "preset", effect_.Catalog());
  return LoadSettings(std::move(preset.settings), frame, preset.picks);
}

Json PanelSession::LoadSettings(std::vector<ParamSetting> settings, int frame,
                                const std::vector<PickRecord>& record) {
  if (!inputs_.HasFrame(frame)) throw CliError(fmt::format("frame {} is not in the input", frame));
  const ParamCatalog& catalog = effect_.Catalog();
  // Starts empty rather than from the current grade, so parameters the preset does not mention
  // return to their defaults.
  GradeSettings next;
  std::vector<const ParamSetting*> picks;
  for (ParamSetting& s : settings) {
    // Colours are set aside as pointers into the settings list, which is not resized afterwards,
    // so the pointers stay valid until the picks are made.
    if (catalog.Resolve(std::to_string(s.index)).kind == ParamKindColor)
      picks.push_back(&s);
    else
      next[s.index] = std::move(s);
  }
  // Recorded picks are kept as records (their values are among the settings), not made again.
  for (const PickRecord& pick : record) {
    next[pick.colour] = ParamSetting{pick.colour, false, {{0, {0, pick.rgb}}}};
    std::vector<int>& sets = pickSets_[pick.colour];
    sets.clear();
    for (const auto& [index, value] : pick.sets) sets.push_back(index);
  }
  std::lock_guard lock(editMutex_);
  // Colours are picks, made after the other values in the preset's order, as render makes them.
  try {
    for (const ParamSetting* pick : picks)
      PickInto(next, catalog.Resolve(std::to_string(pick->index)), pick->keys.front().value.rgb,
               frame);
  } catch (...) {
    ApplyToEffect();
    throw;
  }
  // The whole preset is one commit and raises the version once, however many picks it contained.
  return CommitLocked(std::move(next), {}, frame);
}

// Kept apart from ApplyView so that a bad output is refused before a lock is taken or the effect
// is changed.
void PanelSession::CheckView(const PreviewRequest& request) {
  if (request.output < 1 || request.output > 4)
    throw CliError(fmt::format("malformed request: output {} is not 1 to 4", request.output));
}

// Writes to the effect alone, never to the grade, so looking at another output is not an edit. The
// next ApplyToEffect overwrites it.
void PanelSession::ApplyView(const PreviewRequest& request) {
  const ParamCatalog& catalog = effect_.Catalog();
  effect_.Apply({catalog.Resolve("Output").index, false, {{0, {double(request.output), {}}}}});
  effect_.Apply(
      {catalog.Resolve("ShowSplitView").index, false, {{0, {request.split ? 1.0 : 0.0, {}}}}});
}

std::optional<Preview> PanelSession::Render(const PreviewRequest& request) {
  const auto input = inputs_.At(request.frame);
  NoteShown(request);
  // The picture before grading comes from the input, without the effect, so the output and split
  // settings play no part and the render time is 0.
  if (request.before) {
    const RgbaImage& file = request.proxy ? input->proxyFile : input->file;
    return FittedPreview(Preview{request.frame, request.proxy, file.width, file.height,
                                 std::make_shared<const std::vector<std::uint8_t>>(
                                     inputs_.Shown(file, *input, request.through)),
                                 version_.load(), 0},
                         request);
  }
  CheckView(request);
  return RenderGraded(*input, request, false);
}

std::optional<Preview> PanelSession::RenderStored(const PreviewRequest& request,
                                                  const std::string& slot) {
  if (request.before)
    throw CliError("a stored version is the grade's output: ask for it with view=after");
  CheckView(request);
  const auto input = inputs_.At(request.frame);
  // Held throughout, so that no change meets the host holding the stored version's values.
  std::lock_guard edit(editMutex_);
  const GradeSettings stored = versions_.At(slot);
  std::lock_guard render(renderMutex_);
  // A stop requested for an earlier render could still be pending and would end this one. Cleared
  // only once renderMutex_ is held.
  effect_.ClearStop();
  std::optional<ShownRender> rendered;
  ApplySettings(stored);
  // Has to follow ApplySettings, which writes each parameter with a value and would put the stored
  // Output and ShowSplitView back.
  ApplyView(request);
  try {
    rendered = RenderShown(*input, request, version_.load());
  } catch (...) {
    ApplyToEffect();
    throw;
  }
  // The grade's values return before the locks are released, also when the render was stopped and
  // there is no picture to send.
  ApplyToEffect();
  if (!rendered) return std::nullopt;
  return std::move(rendered->fitted);
}

}  // namespace kelvane::cli::serve
