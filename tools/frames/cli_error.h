// The one error type of the command-line tool: a message for the user, printed once by main.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvane::cli {

class CliError : public std::runtime_error {
 public:
  explicit CliError(const std::string& message) : std::runtime_error(message) {}
};

// User text quoted in a message, cut short so that a megabyte of it stays one line.
inline std::string Abbreviated(std::string_view text, std::size_t keep = 64) {
  if (text.size() <= keep) return std::string(text);
  return std::string(text.substr(0, keep)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace kelvane::cli
