// kelvane params and kelvane about: what the effect registered and its about text.
#include <cstdio>
#include <iostream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tools/commands.h"
#include "tools/effect_session.h"

namespace kelvane::cli {
namespace {

using json = nlohmann::ordered_json;

// The JSON type follows the kind: three numbers for a colour, true or false for a checkbox, the
// default's text for a popup and a plain number for angles and sliders. Any other kind gives null.
json DefaultJson(const ParamInfo& p) {
  switch (p.kind) {
    case ParamKindColor: return json::array({p.defaultRgb[0], p.defaultRgb[1], p.defaultRgb[2]});
    case ParamKindCheckbox: return p.defaultNumber != 0;
    case ParamKindPopup: return p.DefaultText();
    case ParamKindAngle:
    case ParamKindFloatSlider: return p.defaultNumber;
    default: return nullptr;
  }
}

json ParamJson(const ParamInfo& p) {
  json row = {{"index", p.index}, {"id", p.id},     {"cli_name", p.cliName},
              {"name", p.displayName}, {"kind", p.KindName()}, {"flags", p.flags}};
  // Parameters without a value stop here, so their rows lack the "default" and "animatable" keys
  // altogether instead of holding null.
  if (!p.HasValue()) return row;
  row["default"] = DefaultJson(p);
  row["animatable"] = p.Animatable();
  if (p.kind == ParamKindFloatSlider) {
    row["min"] = p.validMin;
    row["max"] = p.validMax;
  }
  if (p.kind == ParamKindPopup) row["items"] = p.items;
  if (p.kind == ParamKindCheckbox) row["label"] = p.label;
  return row;
}

void PrintTable(const ParamCatalog& catalog) {
  std::fputs(fmt::format("{:>5} {:>4}  {:<30} {:<28} {:<9} {:<16} {}\n", "index", "id", "cli name", "name", "kind",
                         "default", "range")
                 .c_str(),
             stdout);
  int depth = 0;
  for (const ParamInfo& p : catalog.All()) {
    if (p.kind == ParamKindGroupEnd) {
      // Holding the depth at 0 matters because a negative one, converted to a string length below,
      // would ask for an enormous indent.
      depth = std::max(0, depth - 1);
      continue;  // nameless; the indentation shows where each group ends
    }
    // A checkbox registered with a blank name shows its label instead, as the host does.
    const bool blank = p.displayName.find_first_not_of(' ') == std::string::npos;
    // An empty name counts as blank too, since the search then finds nothing. A blank name with
    // the label "Enable" is shown as "[Enable]".
    const std::string shown = blank && !p.label.empty() ? "[" + p.label + "]" : p.displayName;
    const std::string name = std::string(2 * depth, ' ') + shown;
    std::fputs(fmt::format("{:>5} {:>4}  {:<30} {:<28} {:<9} {:<16} {}\n", p.index, p.id, p.cliName, name,
                           p.KindName(), p.DefaultText(), p.RangeText())
                   .c_str(),
               stdout);
    // Raised only after the row is printed, so a group's own row stays at the outer level and its
    // members are indented two spaces further.
    if (p.kind == ParamKindGroupStart) ++depth;
  }
}

}  // namespace

int RunParams(const CommonOptions& common, const ParamsOptions& options) {
  EffectSession session(common.effectPath);
  if (options.json) {
    json rows = json::array();
    for (const ParamInfo& p : session.Catalog().All()) rows.push_back(ParamJson(p));
    std::cout << rows.dump(2) << "\n";
  } else {
    PrintTable(session.Catalog());
  }
  return kExitOk;
}

int RunAbout(const CommonOptions& common) {
  EffectSession session(common.effectPath);
  std::string text = session.AboutText();
  // The empty test must come first, as back() on an empty string is undefined. Empty text prints
  // as one blank line.
  if (text.empty() || text.back() != '\n') text += '\n';
  std::fputs(text.c_str(), stdout);
  return kExitOk;
}

}  // namespace kelvane::cli
