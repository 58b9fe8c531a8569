// Checks on a preset's text made before the JSON parser sees it: nesting depth (so no
// parser recursion grows with the input), numbers a double cannot hold, and a parameter
// named twice. Each fault is reported as "source:line:column: ...".
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvane::cli {

constexpr std::size_t kMaxPresetDepth = 64;
constexpr std::size_t kMaxPresetBytes = 16u << 20;

// Throws CliError for the first fault in the text; syntax errors are left to the parser.
void ScanPresetText(std::string_view text, const std::string& source);

}  // namespace kelvane::cli
