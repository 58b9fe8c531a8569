/*
 * Each test runs global setup on a simulated host, then sends the about command and checks the
 * text or the code that comes back. Setup has to come first, since the text is looked up in the
 * string cache that it creates.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/callback_names.h"
#include "host/host_simulator.h"

namespace kelvane {
namespace {

TEST(About, ShowsNameVersionNoticeAndName) {
  host::HostSimulator host;
  ASSERT_EQ(host.GlobalSetup().code, 0);
  std::string about = host.About();
  const std::string head = "Kelvane, v1.0\n\n";
  const std::string tail = "\n\nKelvane.";
  // Guards the subtraction below, where a shorter text would make the unsigned length wrap around.
  ASSERT_GT(about.size(), head.size() + tail.size());
  EXPECT_EQ(about.substr(0, head.size()), head);
  EXPECT_EQ(about.substr(about.size() - tail.size()), tail);
  std::string notice = about.substr(head.size(), about.size() - head.size() - tail.size());
  EXPECT_FALSE(notice.empty());
  EXPECT_EQ(notice.find('\n'), std::string::npos) << "one notice line";
  // A percent sign left over would mean a placeholder reached the user unformatted.
  EXPECT_EQ(notice.find('%'), std::string::npos);
}

TEST(About, PassesTheLineBreakMarkersThroughToTheHost) {
  host::HostSimulator host;
  ASSERT_EQ(host.GlobalSetup().code, 0);
  host::CommandResult result = host.Command(CmdAbout);
  EXPECT_EQ(result.code, 0);
  // Searching backwards from position 0 can match just at the start, so this is a prefix test. The
  // record holds the raw #{cr} markers, while About() above returns real line breaks.
  EXPECT_EQ(std::string(result.out().returnMessage).rfind("Kelvane, v1.0#{cr}#{cr}", 0), 0u);
}

TEST(About, FormatsTheLocalizedTextWithMajorOneAndMinorZero) {
  host::HostSimulator host;
  // Replaces string 0 before setup, proving that the text comes from the host's table and that the
  // version numbers are passed as 1, then 0.
  host.Strings().SetLocalizedText(0, "[%d|%d]");
  ASSERT_EQ(host.GlobalSetup().code, 0);
  EXPECT_EQ(host.About(), "[1|0]");
  EXPECT_EQ(host.Faults().CallCount(host::callback::kFormattedPrint), 1);
}

TEST(About, IgnoresTheResultOfTheFormattedPrint) {
  host::HostSimulator host;
  ASSERT_EQ(host.GlobalSetup().code, 0);
  host.Faults().FailNthCall(host::callback::kFormattedPrint, 1, -1);
  EXPECT_EQ(host.Command(CmdAbout).code, 0);
}

}  // namespace
}  // namespace kelvane
