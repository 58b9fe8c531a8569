// The panel's server over real sockets: hostile bodies are refused with a 400 that names the
// field and the server goes on; a Host header given twice is refused; slow and idle clients
// do not keep others waiting.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "tests/cli/kelvane_runner.h"
#include "tests/serve/panel_fixture.h"
#include "tools/image_files.h"
#include "tools/serve/panel_server.h"
#include "tools/test_chart.h"

namespace kelvane::cli::serve {
namespace {

using ::testing::HasSubstr;
using testing::ScratchFolder;

// Runs a panel server on a thread and checks over loopback sockets that bad or slow clients do not
// stop it from answering. ServedPanel binds a free port, writes it into the host rule and only
// then starts the thread; its destructor stops the server and joins. Ordinary requests go through
// an httplib client. Connect and RawRequest are for what such a client would not send as written:
// a repeated Host header, or a request that arrives one byte at a time.
class ServedPanel {
 public:
  explicit ServedPanel(const std::string& input)
      : panel_(input), server_(panel_.session, {NewToken(), {}}) {
    port_ = server_.Bind("127.0.0.1", 0);
    server_.Rules().hosts = {fmt::format("127.0.0.1:{}", port_)};
    thread_ = std::thread([this] { server_.Run(); });
  }
  ~ServedPanel() {
    server_.Stop();
    thread_.join();
  }
  int Port() const { return port_; }
  std::string Path(const std::string& route) { return "/" + server_.Rules().token + route; }
  httplib::Client Client() const {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(60, 0);
    return client;
  }

 private:
  // Declared before the server, which uses its session, and so destroyed after it.
  Panel panel_;
  PanelServer server_;
  int port_ = 0;
  std::thread thread_;
};

// The caller owns the descriptor returned and closes it. Port and address are put in network byte
// order.
int Connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  return fd;
}

// The status line of the answer to a request sent as raw bytes.
std::string RawRequest(int port, const std::string& request) {
  const int fd = Connect(port);
  EXPECT_EQ(::send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  char answer[256] = {};
  // One read of up to 255 bytes; only the first line is wanted from it.
  const ssize_t got = ::recv(fd, answer, sizeof answer - 1, 0);
  ::close(fd);
  // A closed connection or an error gives 0 or less and so an empty text, which fails the caller's
  // match.
  const std::string text(answer, got > 0 ? static_cast<std::size_t>(got) : 0);
  return text.substr(0, text.find("\r\n"));
}

// The body is a std::string because one case has a NUL inside it, where a plain C string would
// end.
struct BodyCase {
  const char* what;
  const char* route;
  std::string body;
  const char* message;
};

TEST(PanelServer, HostileBodiesAreRefusedNamingTheFieldAndTheServerGoesOn) {
  // Left open here; the case closes both braces. Its 2,000 names go past the limit of 1024 for one
  // object.
  std::string manyKeys = "{\"set\": {";
  for (int k = 0; k < 2000; ++k) manyKeys += fmt::format("{}\"k{}\": 1", k ? "," : "", k);
  std::string manyNames = "{";
  for (int k = 0; k < 50000; ++k) manyNames += fmt::format("{}\"n{}\": 1", k ? "," : "", k);
  // Each body breaks one rule: 60,000 brackets against 16 levels, 1e999 against a double's largest
  // of about 1.8e308, 1e12 against a frame number. The length 14 keeps the NUL and the two
  // brackets after it. The preset of 50,000 names is refused for its first unknown name, not for
  // their number.
  const BodyCase cases[] = {
      {"nested 60,000 deep", "/api/change",
       "{\"set\":{\"MasterSaturation\":" + std::string(60000, '[') + std::string(60000, ']') + "}}",
       "malformed request: 'set.MasterSaturation': nested deeper than 16 levels"},
      {"a number no double holds", "/api/change", R"({"set": {"MasterSaturation": 1e999}})",
       "malformed request: 'set.MasterSaturation': the number 1e999 is too large"},
      {"a frame out of range", "/api/change", R"({"frame": 1e12, "set": {}})",
       "malformed request: 'frame' must be a whole number"},
      {"2,000 names in one object", "/api/change", manyKeys + "}}",
       "malformed request: 'set': more than 1024 names in one object"},
      {"a NUL in the body", "/api/change", std::string("{\"set\": {}}\0]]", 14),
       "malformed request: a NUL byte in the text"},
      {"a preset of 50,000 names", "/api/preset", manyNames + "}", "unknown parameter 'n0'"},
  };
  ScratchFolder dir("panel_bodies");
  WriteImageFile(dir / "chart.png", MakeTestChart(64, 64));
  ServedPanel served(dir / "chart.png");
  httplib::Client client = served.Client();
  for (const BodyCase& c : cases) {
    const auto answer = client.Post(served.Path(c.route), c.body, "application/json");
    ASSERT_TRUE(answer) << c.what << ": no answer, the server is gone";
    EXPECT_EQ(answer->status, 400) << c.what << ": " << answer->body;
    EXPECT_THAT(answer->body, HasSubstr(c.message)) << c.what;
    // A good request after each refusal, on the same client, shows that the server is still
    // answering.
    const auto state = client.Get(served.Path("/api/state"));
    ASSERT_TRUE(state) << c.what;
    EXPECT_EQ(state->status, 200) << c.what;
  }
}

TEST(PanelServer, AHostHeaderGivenTwiceIsRefused) {
  ScratchFolder dir("panel_hosts");
  WriteImageFile(dir / "chart.png", MakeTestChart(64, 64));
  ServedPanel served(dir / "chart.png");
  const std::string good = fmt::format("Host: 127.0.0.1:{}\r\n", served.Port());
  const std::string get = "GET " + served.Path("/api/session") + " HTTP/1.1\r\n";
  // With one Host header the request succeeds, so the 400s below come from the second header and
  // not from the raw form of the request.
  EXPECT_THAT(RawRequest(served.Port(), get + good + "Connection: close\r\n\r\n"),
              HasSubstr("200"));
  // The allowed host comes first, then last, then twice: even two equal headers are refused.
  for (const std::string& hosts :
       {good + "Host: attacker.example\r\n", "Host: attacker.example\r\n" + good, good + good})
    EXPECT_THAT(RawRequest(served.Port(), get + hosts + "Connection: close\r\n\r\n"),
                HasSubstr("400"))
        << hosts;
}

TEST(PanelServer, SlowAndIdleClientsDoNotKeepOthersWaiting) {
  ScratchFolder dir("panel_slow");
  WriteImageFile(dir / "chart.png", MakeTestChart(64, 64));
  ServedPanel served(dir / "chart.png");
  // More clients than a fixed pool of workers would have, each sending its request a byte at
  // a time for as long as the test runs; and as many that connect and say nothing.
  constexpr int kSlow = 24;
  std::vector<int> slow;
  // All 48 connections are open before the first ordinary request. The thread feeds the first 24;
  // the other 24 stay silent.
  for (int i = 0; i < 2 * kSlow; ++i) slow.push_back(Connect(served.Port()));
  std::atomic<bool> done{false};
  std::thread trickle([&] {
    const std::string request = "GET " + served.Path("/api/session") + " HTTP/1.1\r\nX-Slow: ";
    for (std::size_t at = 0; !done; ++at) {
      // The index wraps round the request, so bytes keep coming however long the test runs.
      // MSG_NOSIGNAL turns a connection closed by the server into an error instead of a signal
      // that would end the test.
      for (int i = 0; i < kSlow; ++i)
        ::send(slow[i], &request[at % request.size()], 1, MSG_NOSIGNAL);
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
  });
  httplib::Client client = served.Client();
  for (int i = 0; i < 5; ++i) {
    const auto answer = client.Get(served.Path("/api/session"));
    ASSERT_TRUE(answer) << "request " << i << " got no answer";
    EXPECT_EQ(answer->status, 200);
  }
  done = true;
  // Joined before the sockets are closed, or the thread could write to a descriptor already
  // closed. The wait is about half a second at most, the pause between bytes.
  trickle.join();
  for (int fd : slow) ::close(fd);
}

}  // namespace
}  // namespace kelvane::cli::serve
