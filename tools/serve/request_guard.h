// Who may talk to the panel's server: only a page that holds the token from the printed
// address, served from the address the server was opened at. Checked on every request
// before it reaches a handler.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::cli::serve {

// A new random token: 32 hex digits from the system's random source.
std::string NewToken();

struct GuardRules {
  std::string token;
  // "host:port" forms the Host header may take (the address the server listens at, and the
  // loopback names when it listens there). Empty: any host, for an opted-in --listen 0.0.0.0.
  std::vector<std::string> hosts;
};

struct GuardVerdict {
  int status = 0;  // 0: allowed; else the HTTP status to answer
  std::string reason;
};

// `path` is the request target without the query. Requests are addressed under
// "/TOKEN/"; an Origin, when the browser sends one, must be this server's own.
GuardVerdict CheckRequest(const GuardRules& rules, std::string_view method, std::string_view path,
                          std::string_view host, std::optional<std::string_view> origin,
                          std::string_view contentType);

// The path after "/TOKEN" ("/" for the page itself); call only after CheckRequest allowed it.
std::string_view RoutePath(const GuardRules& rules, std::string_view path);

}  // namespace kelvane::cli::serve
