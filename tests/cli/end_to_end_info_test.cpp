// kelvane params, about and pipl, run as a user runs them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/cli/kelvane_runner.h"

namespace kelvane::cli {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::ScratchFolder;

// Checks what the informational commands print and how they fail. Each test makes its own
// ScratchFolder, passes an argument list to its Kelvane method and reads the exitCode, out and err
// that come back. Results belong on out and complaints on err, and no test depends on a file or
// result from another.
TEST(KelvaneInfo, ParamsListsEveryRegisteredParameterWithItsCliName) {
  ScratchFolder dir("params");
  const auto table = dir.Kelvane({"params"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  EXPECT_THAT(table.out, HasSubstr("MasterSaturation"));
  EXPECT_THAT(table.out, HasSubstr("Composite|Luma|Mask|Tonal Range"));

  const auto listed = dir.Kelvane({"params", "--json"});
  ASSERT_EQ(listed.exitCode, 0) << listed.err;
  const auto rows = nlohmann::json::parse(listed.out);
  // An ASSERT, because indexing a const json array past its end is undefined; the rows read below
  // must exist first.
  ASSERT_EQ(rows.size(), 104u);
  // Positions here count from 0 and "index" from 1, so rows[20] has index 21; "id" is a separate
  // number, 24.
  EXPECT_EQ(rows[20]["cli_name"], "MasterSaturation");
  EXPECT_EQ(rows[20]["index"], 21);
  EXPECT_EQ(rows[20]["id"], 24);
  EXPECT_EQ(rows[20]["min"], 0.0);
  EXPECT_EQ(rows[20]["max"], 200.0);
  EXPECT_EQ(rows[20]["default"], 100.0);
  EXPECT_EQ(rows[0]["items"], nlohmann::json({"Composite", "Luma", "Mask", "Tonal Range"}));
  EXPECT_EQ(rows[5]["default"], nlohmann::json({128, 128, 128}));
  EXPECT_EQ(rows[5]["animatable"], false);
  for (const auto& row : rows)
    EXPECT_FALSE(row["summary"].get<std::string>().empty()) << row["cli_name"];
  EXPECT_EQ(rows[20]["unit"], "percent 0..200");
}

TEST(KelvaneInfo, ParamsNameShowsOneInFull) {
  ScratchFolder dir("param");
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> says;
  };
  // The first name is all lower case and must still find KeyHueEndSoftness. The last case looks up
  // by number: 21 is the index of MasterSaturation, not its id of 24.
  const Case cases[] = {
      {{"params", "keyhueendsoftness"},
       {"KeyHueEndSoftness (index 86, id 94): \"End Softness\", float", "end of the core",
        "unit:    hue 0..100", "cannot vary over time"}},
      {{"params", "ShadowBalanceAngle"}, {"0 blue, 90 green, 180 yellow,", "half strength"}},
      {{"params", "MasterGroup"}, {"Master Parameters", "group"}},
      {{"params", "21", "--json"}, {"\"cli_name\": \"MasterSaturation\"", "\"details\""}},
  };
  for (const Case& c : cases) {
    const auto run = dir.Kelvane(c.args);
    // args[1] labels a failure, so each case needs at least two arguments.
    ASSERT_EQ(run.exitCode, 0) << c.args[1] << run.err;
    for (const std::string& text : c.says) EXPECT_THAT(run.out, HasSubstr(text)) << c.args[1];
  }
  // One letter is missing, close enough for a suggestion but still an error.
  const auto unknown = dir.Kelvane({"params", "MasterSaturaton"});
  EXPECT_NE(unknown.exitCode, 0);
  EXPECT_THAT(unknown.err, HasSubstr("did you mean MasterSaturation"));
}

TEST(KelvaneInfo, AboutShowsLineBreaks) {
  ScratchFolder dir("about");
  const auto about = dir.Kelvane({"about"});
  ASSERT_EQ(about.exitCode, 0) << about.err;
  EXPECT_THAT(about.out, HasSubstr("Kelvane"));
  EXPECT_THAT(about.out, HasSubstr("\n"));
  EXPECT_THAT(about.out, Not(HasSubstr("#{cr}")));
}

TEST(KelvaneInfo, PiplOfTheWindowsBuild) {
  const std::string dll = KELVANE_WINDOWS_DLL;
  // The DLL comes from a separate build, so its absence skips the test instead of failing it.
  if (!std::filesystem::exists(dll)) GTEST_SKIP() << "no Windows build at " << dll;
  ScratchFolder dir("pipl");
  const auto pipl = dir.Kelvane({"pipl", dll});
  ASSERT_EQ(pipl.exitCode, 0) << pipl.err;
  EXPECT_EQ(std::count(pipl.out.begin(), pipl.out.end(), '\n'), 12);
  EXPECT_THAT(pipl.out, HasSubstr("eMNA counted-text \"ZNTK Kelvane\""));
  EXPECT_THAT(pipl.out, HasSubstr("eVER int32 0x80002"));
}

TEST(KelvaneInfo, PiplOfAFileThatIsNotADll) {
  ScratchFolder dir("pipl_bad");
  dir.Write("notes.txt", "not a DLL");
  const auto pipl = dir.Kelvane({"pipl", dir / "notes.txt"});
  EXPECT_NE(pipl.exitCode, 0);
  EXPECT_THAT(pipl.err, HasSubstr(dir / "notes.txt"));
  EXPECT_THAT(pipl.err, HasSubstr("not a PE file"));
  // The refusal goes to err alone; a script reading out gets no partial listing.
  EXPECT_TRUE(pipl.out.empty());
}

TEST(KelvaneInfo, AMissingEffectIsNamed) {
  ScratchFolder dir("no_effect");
  // --effect stands before the command name, and its path must reappear in the error.
  const auto run = dir.Kelvane({"--effect", dir / "missing.so", "params"});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_THAT(run.err, HasSubstr(dir / "missing.so"));
}

}  // namespace
}  // namespace kelvane::cli
