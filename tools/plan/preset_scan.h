// Checks on JSON text (a preset, a request to the panel's server) made before any parser
// sees it: size, nesting depth (so no parser or printer recursion grows with the input), keys
// per object, numbers a double cannot hold, NUL bytes (the parser takes one for the end), and
// for presets a parameter named twice. All in one pass, in time linear in the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::cli {

constexpr std::size_t kMaxPresetDepth = 64;
constexpr std::size_t kMaxPresetBytes = 16u << 20;

// Throws CliError "source:line:column: ..." for the first fault; syntax errors are left to
// the parser. Returns the top-level keys in the order of the text.
std::vector<std::string> ScanPresetText(std::string_view text, const std::string& source);

struct RequestLimits {
  std::size_t maxBytes = 0;
  std::size_t maxDepth = 0;
  std::size_t maxKeys = 0;  // in one object
};

// Throws CliError "malformed request: 'field.name': ..." naming the field of the first fault.
void ScanRequestText(std::string_view text, const RequestLimits& limits);

}  // namespace kelvane::cli
