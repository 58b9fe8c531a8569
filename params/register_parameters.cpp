/*
 * Turns the parameter table into host registrations, going through the rows in order and stopping
 * at the first one the host refuses. For each row the shared record is cleared, given its kind,
 * flags, name, kind-specific values and id, and then handed to the host.
 */
#include "params/register_parameters.h"

#include <cstring>

#include "host_interface/string_lookup.h"
#include "params/param_table.h"

namespace kelvane {
namespace {

// The host's copy has no bound, so a localized name is cut to what the 32-byte field holds
// before it is handed over.
void CopyName(const HostInput* in, ParamEntry& entry, const char* text) {
  char bounded[sizeof entry.name];
  // Stops at 31 bytes to leave room for the terminator, so a 40-byte name keeps its first 31.
  std::size_t length = 0;
  while (length + 1 < sizeof bounded && text[length] != '\0') ++length;
  std::memcpy(bounded, text, length);
  bounded[length] = '\0';
  in->utilities->stringCopy(entry.name, bounded);
}

// Writes only the value member that belongs to the row's kind and relies on the caller having
// zeroed the rest. Current value and default come from the same table field, so a new control
// starts at its default.
void FillValue(const HostInput* in, const ParamRow& row, ParamEntry& entry) {
  switch (row.kind) {
    case ParamKindPopup:
      entry.u.popup.items = LookupString(in, row.textString);
      entry.u.popup.value = row.defaultInt;
      entry.u.popup.itemCount = row.itemCount;
      entry.u.popup.defaultValue = static_cast<std::int16_t>(row.defaultInt);
      break;
    case ParamKindCheckbox:
      entry.u.checkbox.label = LookupString(in, row.textString);
      entry.u.checkbox.value = row.defaultInt;
      entry.u.checkbox.defaultValue = static_cast<std::uint8_t>(row.defaultInt);
      break;
    case ParamKindColor:
      std::memcpy(entry.u.color.value, row.defaultColor, 4);
      std::memcpy(entry.u.color.defaultValue, row.defaultColor, 4);
      break;
    case ParamKindAngle:
      entry.u.angle.value = row.defaultInt;
      entry.u.angle.defaultValue = row.defaultInt;
      break;
    case ParamKindFloatSlider: {
      FloatSliderValue& slider = entry.u.slider;
      slider.value = row.defaultValue;
      slider.validMin = row.validMin;
      slider.validMax = row.validMax;
      slider.sliderMin = row.sliderMin;
      slider.sliderMax = row.sliderMax;
      slider.defaultValue = row.defaultValue;
      slider.precision = row.precision;
      slider.displayFlags = row.displayFlags;
      slider.sliderFlags = row.sliderFlags;
      slider.curveTolerance = row.curveTolerance;
      break;
    }
    // Groups carry no value, so the zeroed record is already right for them.
    case ParamKindGroupStart:
    case ParamKindGroupEnd: break;
  }
}

}  // namespace

HostErrorCode RegisterParameters(HostInput* in, HostOutput* out) {
  ParamEntry entry;  // one record, reused for every registration
  for (const ParamRow& row : ParamTable()) {
    // Without this, values from the previous row, such as a slider's range, would carry over into
    // the next registration.
    std::memset(&entry, 0, sizeof entry);
    entry.kind = row.kind;
    entry.flags = row.flags;
    // A group end has kNoString (-1), which must not be looked up; its name stays empty from the
    // clearing above.
    if (row.kind != ParamKindGroupEnd) CopyName(in, entry, LookupString(in, row.nameString));
    FillValue(in, row, entry);
    entry.idOrChangeFlags = row.id;
    HostErrorCode result = in->addParam(in->effectRef, -1, &entry);
    // Rows before the refused one have already been handed over, and the count in `out` is left
    // untouched.
    if (result != kNoError) return result;
  }
  out->paramCount = kParamCount;
  return kNoError;
}

}  // namespace kelvane
