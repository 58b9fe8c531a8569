// Stored versions of the grade: kept, made the grade again, and written as presets.
#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/serve/panel_session.h"

namespace kelvane::cli::serve {
namespace {

std::string SlotOf(const Json& body) {
  if (!body.is_object()) throw CliError("malformed request: expected a JSON object");
  const auto slot = body.find("slot");
  if (slot == body.end() || !slot->is_string())
    throw CliError("malformed request: 'slot' must be a version's name, such as \"A\"");
  PanelVersions::CheckSlot(slot->get<std::string>());
  return slot->get<std::string>();
}

}  // namespace

Json PanelSession::StoreVersion(const Json& body) {
  const std::string slot = SlotOf(body);
  const int frame = FrameOf(body);
  std::lock_guard lock(editMutex_);
  // Replaces what the slot held. The grade itself is not touched, so there is nothing here to
  // undo.
  versions_.Store(slot, grade_.Settings());
  return StateLocked(frame);
}

Json PanelSession::RecallVersion(const Json& body) {
  const std::string slot = SlotOf(body);
  const int frame = FrameOf(body);
  std::lock_guard lock(editMutex_);
  // An empty slot makes At throw before anything is committed. CommitLocked takes the settings by
  // value, so later edits leave the stored version as it was.
  return CommitLocked(versions_.At(slot), {}, frame);
}

std::string PanelSession::VersionPresetText(const std::string& slot) {
  std::lock_guard lock(editMutex_);
  // A temporary grade on the same catalogue writes the text, so the session's own grade and its
  // undo history are not disturbed.
  Grade version(effect_.Catalog());
  version.Commit(versions_.At(slot));
  return version.PresetText();
}

}  // namespace kelvane::cli::serve
