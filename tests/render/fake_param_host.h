// A host of the tests' own that answers parameter checkouts from a table of values, logs
// every checkout and checkin, and can fail the n-th checkout.
#pragma once

#include <map>
#include <vector>

#include "host_interface/host_records.h"
#include "params/param_table.h"

namespace kelvane::testing {

class FakeParamHost {
 public:
  FakeParamHost() {
    in.checkoutParam = &Checkout;
    in.checkinParam = &Checkin;
    in.effectRef = this;
    for (const ParamRow& row : ParamTable()) {
      values[row.index] = row.kind == ParamKindFloatSlider ? row.defaultValue : row.defaultInt;
    }
  }
  FakeParamHost(const FakeParamHost&) = delete;
  FakeParamHost& operator=(const FakeParamHost&) = delete;

  HostInput in{};
  std::map<std::int32_t, double> values;  // degrees for angles, as registered otherwise
  std::vector<std::int32_t> checkouts;
  int checkins = 0;
  int failAtCheckout = -1;  // 0-based number of the checkout that fails
  HostErrorCode failCode = 0;

  void SetDegrees(std::int32_t index, double degrees) { values[index] = degrees * 65536.0; }

 private:
  static HostErrorCode Checkout(void* ref, std::int32_t index, std::int32_t, std::int32_t,
                                std::uint32_t, ParamEntry* entry) {
    auto* self = static_cast<FakeParamHost*>(ref);
    const int number = static_cast<int>(self->checkouts.size());
    self->checkouts.push_back(index);
    if (number == self->failAtCheckout) return self->failCode;
    const ParamRow* row = ParamRowAt(index);
    const double value = self->values[index];
    switch (row != nullptr ? row->kind : ParamKindFloatSlider) {
      case ParamKindFloatSlider: entry->u.slider.value = value; break;
      case ParamKindAngle: entry->u.angle.value = static_cast<std::int32_t>(value); break;
      case ParamKindCheckbox: entry->u.checkbox.value = static_cast<std::int32_t>(value); break;
      case ParamKindPopup: entry->u.popup.value = static_cast<std::int32_t>(value); break;
      default: break;
    }
    return kNoError;
  }
  static HostErrorCode Checkin(void* ref, ParamEntry*) {
    ++static_cast<FakeParamHost*>(ref)->checkins;
    return kNoError;
  }
};

}  // namespace kelvane::testing
