// The one error type of the command-line tool: a message for the user, printed once by main.
#pragma once

#include <stdexcept>
#include <string>

namespace kelvane::cli {

class CliError : public std::runtime_error {
 public:
  explicit CliError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kelvane::cli
