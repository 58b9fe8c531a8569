/*
 * Finds a parameter's table row by exact identifier and fills the band's words into its summary
 * and details, but not its note.
 */
#include "tools/param_help.h"

#include "params/param_table.h"

namespace kelvane::cli {

std::optional<ParamHelp> HelpFor(std::string_view identifier) {
  for (const ParamRow& row : ParamTable()) {
    if (row.Identifier() != identifier) continue;
    const ParamHelpText& text = row.help;
    ParamHelp help{std::string(text.unit), WithBandWords(text.summary, row.band),
                   WithBandWords(text.details, row.band)};
    help.details += text.note;
    // After empty details, the note's joining space would come first.
    if (!help.details.empty() && help.details.front() == ' ') help.details.erase(0, 1);
    return help;
  }
  return std::nullopt;
}

}  // namespace kelvane::cli
