// What each parameter does, for people grading files: its unit, its convention and the
// surprises of the effect's design that hosts' stored projects rely on. The texts are the
// parameter table's (params/), beside each row; here the band's words are filled in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvane::cli {

struct ParamHelp {
  std::string unit;     // e.g. "8-bit code value 0..255", "percent", "" for groups
  std::string summary;  // one line
  std::string details;  // the rest, may be empty; plain text, sentences
};

// The help of a parameter by identifier ("ShadowBalanceAngle"; case as in the table). No
// value for a name that is not a parameter of the table.
std::optional<ParamHelp> HelpFor(std::string_view identifier);

}  // namespace kelvane::cli
