// A request the panel's server refuses, with the HTTP status it answers and the reason the
// panel shows. Values refused by the tool's own checks arrive as CliError and answer 400.
#pragma once

#include <stdexcept>
#include <string>

namespace kelvane::cli::serve {

class HttpError : public std::runtime_error {
 public:
  HttpError(int status, const std::string& reason) : std::runtime_error(reason), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

inline constexpr int kHttpBadRequest = 400;
inline constexpr int kHttpInternalError = 500;

}  // namespace kelvane::cli::serve
