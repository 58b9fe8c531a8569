// Loads the effect through the host simulator and prints its about text and the parameters
// it registers.
#include <cstdio>
#include <exception>
#include <string>

#include "host/host_simulator.h"
#include "params/param_table.h"

namespace {

using kelvane::ParamEntry;

// One helper serves formats that take one to four numbers: the default zeros are passed as well,
// and printf ignores arguments the format does not use. Every value arrives as a double, as %g
// requires. Text beyond 95 characters is cut off.
std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0) {
  char text[96];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

std::string DefaultOf(const ParamEntry& e) {
  switch (e.kind) {
    case kelvane::ParamKindFloatSlider: return Format("%g", e.u.slider.defaultValue);
    // Angles are fixed point with 16 fraction bits, so a stored 5898240 prints as "90 deg".
    case kelvane::ParamKindAngle: return Format("%g deg", e.u.angle.defaultValue / 65536.0);
    case kelvane::ParamKindPopup: return Format("item %g", e.u.popup.defaultValue);
    case kelvane::ParamKindCheckbox: return e.u.checkbox.defaultValue ? "on" : "off";
    case kelvane::ParamKindColor: {
      const auto* c = e.u.color.defaultValue;
      return Format("ARGB %g,%g,%g,%g", c[0], c[1], c[2], c[3]);
    }
    default: return "";
  }
}

std::string RangeOf(const ParamEntry& e) {
  switch (e.kind) {
    case kelvane::ParamKindFloatSlider: {
      std::string range = Format("%g to %g", e.u.slider.validMin, e.u.slider.validMax);
      // Bit 0 of the display flags marks a percentage: 0 to 100 then prints as "0 to 100 %".
      return e.u.slider.displayFlags & 1 ? range + " %" : range;
    }
    case kelvane::ParamKindPopup: return e.u.popup.items != nullptr ? e.u.popup.items : "";
    case kelvane::ParamKindCheckbox:
      return e.u.checkbox.label != nullptr ? std::string("label \"") + e.u.checkbox.label + "\""
                                           : "";
    default: return "";
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    kelvane::host::HostSimulator host(argc > 1 ? argv[1] : kelvane::host::DefaultEffectPath());
    host.Start();
    std::printf("%s\n\n", host.About().c_str());
    std::printf("%5s %4s  %-28s %-26s %-12s %-20s %s\n", "index", "id", "identifier", "name",
                "kind", "default", "range");
    int index = 0;
    for (const auto& registration : host.Registrations()) {
      const ParamEntry& e = registration.entry;
      // The index rises before the lookup, so the first registration pairs with row 1. This
      // matches the simulator's numbering, where index 0 is the input layer.
      const kelvane::ParamRow* row = kelvane::ParamRowAt(++index);
      // The strings made in this call live until the whole statement ends, so the c_str() pointers
      // stay valid while printf reads them.
      std::printf(
          "%5d %4d  %-28s %-26s %-12s %-20s %s\n", index, e.idOrChangeFlags,
          row != nullptr ? row->identifier : "?", e.name,
          std::string(kelvane::ParamKindName(static_cast<kelvane::ParamKind>(e.kind))).c_str(),
          DefaultOf(e).c_str(), RangeOf(e).c_str());
    }
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kelvane_demo: %s\n", error.what());
    return 1;
  }
}
