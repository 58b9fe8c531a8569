#include "tools/serve/request_guard.h"

#include <algorithm>
#include <random>

#include <fmt/format.h>

namespace kelvane::cli::serve {
namespace {

// Compares in time that does not depend on where the texts first differ.
bool SameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool AllowedHost(const GuardRules& rules, std::string_view host) {
  if (rules.hosts.empty()) return !host.empty();
  const std::string lower = Lower(host);
  return std::find(rules.hosts.begin(), rules.hosts.end(), lower) != rules.hosts.end();
}

}  // namespace

std::string NewToken() {
  std::random_device source;  // the system's random source on Linux
  std::string token;
  for (int i = 0; i < 4; ++i) token += fmt::format("{:08x}", static_cast<std::uint32_t>(source()));
  return token;
}

GuardVerdict CheckRequest(const GuardRules& rules, std::string_view method, std::string_view path,
                          std::string_view host, std::optional<std::string_view> origin,
                          std::string_view contentType) {
  if (!AllowedHost(rules, host))
    return {421, fmt::format("this server does not answer for host '{}'", host)};
  if (origin && !SameSecret(Lower(*origin), "http://" + Lower(host)))
    return {403, "requests from other web pages are refused"};
  const std::string prefix = "/" + rules.token;
  const std::string_view head = path.substr(0, std::min(path.size(), prefix.size()));
  const bool tokenOk =
      SameSecret(head, prefix) && (path.size() == prefix.size() || path[prefix.size()] == '/');
  if (!tokenOk) return {403, "missing or wrong token: open the address the server printed"};
  if (method != "GET" && method != "POST")
    return {405, fmt::format("method {} is not used here", method)};
  // A JSON body cannot be sent across sites without the browser asking first (and the
  // server never says yes), so a form on another page cannot post here.
  if (method == "POST" && Lower(contentType).rfind("application/json", 0) != 0)
    return {415, "request bodies are JSON: send Content-Type: application/json"};
  return {};
}

std::string_view RoutePath(const GuardRules& rules, std::string_view path) {
  path.remove_prefix(std::min(path.size(), rules.token.size() + 1));
  return path.empty() ? std::string_view("/") : path;
}

}  // namespace kelvane::cli::serve
