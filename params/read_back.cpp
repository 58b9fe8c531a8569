/*
 * Each typed reader passes ReadParam a small lambda that picks its own value out of the
 * checked-out record, so the checkout, the early return and the checkin are written once. The
 * record's kind is not checked, so the index must belong to a parameter of the reader's kind.
 */
#include "params/read_back.h"

#include <cstring>

namespace kelvane {
namespace {

// One checkout and one checkin at the call's time; `copyOut` runs only after a successful
// checkout, so a failed one leaves the destination as it was.
template <typename CopyOut>
HostErrorCode ReadParam(const HostInput* in, std::int32_t index, CopyOut copyOut) {
  ParamEntry entry;
  std::memset(&entry, 0, sizeof entry);
  HostErrorCode result =
      in->checkoutParam(in->effectRef, index, in->time, in->timeStep, in->timeScale, &entry);
  if (result != kNoError) return result;
  copyOut(entry);
  // The value is already copied here, so a checkin error comes back with the destination changed.
  return in->checkinParam(in->effectRef, &entry);
}

}  // namespace

HostErrorCode ReadCheckbox(const HostInput* in, std::int32_t index, std::uint8_t* value) {
  // Any non-zero host value is stored as 1, so a 5 reads back as 1.
  return ReadParam(in, index,
                   [&](const ParamEntry& e) { *value = e.u.checkbox.value != 0 ? 1 : 0; });
}

HostErrorCode ReadPopup(const HostInput* in, std::int32_t index, std::int32_t* value) {
  return ReadParam(in, index, [&](const ParamEntry& e) { *value = e.u.popup.value; });
}

HostErrorCode ReadFloat(const HostInput* in, std::int32_t index, float* value) {
  return ReadParam(in, index,
                   [&](const ParamEntry& e) { *value = static_cast<float>(e.u.slider.value); });
}

HostErrorCode ReadAngle(const HostInput* in, std::int32_t index, std::int32_t* fixedDegrees) {
  // Stays in 16.16 fixed point: 90 degrees arrives as 90 * 65536 = 5898240.
  return ReadParam(in, index, [&](const ParamEntry& e) { *fixedDegrees = e.u.angle.value; });
}

HostErrorCode ReadColor(const HostInput* in, std::int32_t index, std::uint8_t argb[4]) {
  return ReadParam(in, index, [&](const ParamEntry& e) {
    argb[1] = e.u.color.value[1];
    argb[2] = e.u.color.value[2];
    argb[3] = e.u.color.value[3];
  });
}

}  // namespace kelvane
