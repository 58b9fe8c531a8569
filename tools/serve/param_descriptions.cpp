/*
 * Looks up a parameter's help by its cliName and returns the three texts as JSON, blank where none
 * is found.
 */
#include "tools/serve/param_descriptions.h"

#include "tools/param_help.h"

namespace kelvane::cli::serve {

nlohmann::ordered_json ParamDescription(const ParamInfo& param) {
  const std::optional<ParamHelp> help = HelpFor(param.cliName);
  if (!help) return {{"unit", ""}, {"summary", ""}, {"details", ""}};
  return {{"unit", help->unit}, {"summary", help->summary}, {"details", help->details}};
}

}  // namespace kelvane::cli::serve
