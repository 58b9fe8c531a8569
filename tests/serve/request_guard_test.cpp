// Who the panel's server answers: the token, the Host and Origin headers, methods and bodies.
#include <gtest/gtest.h>

#include <set>

#include "tools/serve/request_guard.h"

namespace kelvane::cli::serve {
namespace {

// Checks which requests the panel's server accepts and what it answers to the rest. CheckRequest
// weighs the method, path, Host, Origin and content type against a set of rules, a token and a
// list of hosts, and returns status 0 to let a request through or an HTTP status with a reason.
// RoutePath then strips the token from the path to give the route, and NewToken makes the token
// that such rules hold.
const GuardRules kRules{"0123456789abcdef0123456789abcdef", {"127.0.0.1:8470", "localhost:8470"}};
// Must stay a slash followed by the token in kRules, because the accepted cases are built on it.
const std::string kRoot = "/0123456789abcdef0123456789abcdef";

TEST(RequestGuard, AllowsOnlyTheTokenFromThisServersOwnPages) {
  struct Case {
    const char* what;
    std::string method, path, host;
    // An absent header and the text null differ: nullopt means that no Origin was sent, which is
    // allowed, while a page with an opaque origin sends null and is refused.
    std::optional<std::string> origin;
    std::string contentType;
    int status;
  };
  // Each refused case departs from an accepted request in one respect, so its status shows which
  // check caught it: 403 for the token or origin, 421 for the host, 415 for the body's type, 405
  // for the method. Keep new cases to one departure, or the expected status will depend on the
  // order of the checks.
  const Case cases[] = {
      {"the page", "GET", kRoot + "/", "127.0.0.1:8470", std::nullopt, "", 0},
      {"the bare token", "GET", kRoot, "127.0.0.1:8470", std::nullopt, "", 0},
      {"a script of the page", "GET", kRoot + "/app.js", "localhost:8470", "http://localhost:8470",
       "", 0},
      {"a JSON post", "POST", kRoot + "/api/change", "127.0.0.1:8470", "http://127.0.0.1:8470",
       "application/json", 0},
      {"host names ignore case", "GET", kRoot + "/", "LocalHost:8470", std::nullopt, "", 0},
      {"no token", "GET", "/api/session", "127.0.0.1:8470", std::nullopt, "", 403},
      {"token with a tail", "GET", kRoot + "x/api/session", "127.0.0.1:8470", std::nullopt, "",
       403},
      {"one digit wrong", "GET", "/0123456789abcdef0123456789abcdee/", "127.0.0.1:8470",
       std::nullopt, "", 403},
      {"token cut short", "GET", kRoot.substr(0, 20), "127.0.0.1:8470", std::nullopt, "", 403},
      {"another host (DNS rebinding)", "GET", kRoot + "/", "attacker.example:8470", std::nullopt,
       "", 421},
      {"another port", "GET", kRoot + "/", "127.0.0.1:8471", std::nullopt, "", 421},
      {"no host", "GET", kRoot + "/", "", std::nullopt, "", 421},
      {"another page's origin", "POST", kRoot + "/api/change", "127.0.0.1:8470",
       "http://attacker.example", "application/json", 403},
      {"an opaque origin", "GET", kRoot + "/app.js", "127.0.0.1:8470", "null", "", 403},
      {"https origin", "GET", kRoot + "/", "127.0.0.1:8470", "https://127.0.0.1:8470", "", 403},
      {"a form post", "POST", kRoot + "/api/change", "127.0.0.1:8470", std::nullopt,
       "application/x-www-form-urlencoded", 415},
      {"a text post", "POST", kRoot + "/api/preset", "127.0.0.1:8470", std::nullopt, "text/plain",
       415},
      {"other methods", "DELETE", kRoot + "/api/preset", "127.0.0.1:8470", std::nullopt, "", 405},
  };
  for (const Case& c : cases) {
    const GuardVerdict verdict = CheckRequest(
        kRules, c.method, c.path, c.host,
        c.origin ? std::optional<std::string_view>(*c.origin) : std::nullopt, c.contentType);
    EXPECT_EQ(verdict.status, c.status) << c.what << ": " << verdict.reason;
    // A reason is present exactly when the request is refused.
    EXPECT_EQ(verdict.reason.empty(), c.status == 0) << c.what;
  }
}

TEST(RequestGuard, AnyHostOnlyWhenListeningOnEveryInterface) {
  // An empty host list accepts any Host. The origin is still checked, as the second request shows
  // with its 403.
  const GuardRules open{kRules.token, {}};
  EXPECT_EQ(CheckRequest(open, "GET", kRoot + "/", "192.168.1.9:8470", std::nullopt, "").status, 0);
  EXPECT_EQ(
      CheckRequest(open, "GET", kRoot + "/", "192.168.1.9:8470", "http://attacker.example", "")
          .status,
      403);
}

TEST(RequestGuard, RoutesBelowTheToken) {
  EXPECT_EQ(RoutePath(kRules, kRoot + "/api/state"), "/api/state");
  // The bare token routes like the token with a slash, to the page itself.
  EXPECT_EQ(RoutePath(kRules, kRoot), "/");
}

TEST(RequestGuard, TokensAreLongAndFresh) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::string token = NewToken();
    // The same shape as the token in kRules: 32 lower-case hexadecimal digits.
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    // insert reports false for a value already in the set, so a repeated token fails here.
    EXPECT_TRUE(seen.insert(token).second) << token;
  }
}

}  // namespace
}  // namespace kelvane::cli::serve
