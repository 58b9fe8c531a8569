// The export and import tables of the built libraries, read with binutils.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "host/effect_path.h"

namespace kelvane {
namespace {

// Returns what the command printed, or an empty string if the pipe can't be opened. The exit
// status is dropped, so callers add 2>&1 and judge the text, where an error message then shows up.
// Lines longer than the buffer arrive in pieces and are joined again by the appending.
std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  pclose(pipe);
  return output;
}

// Reads the expected math names from the export list, so the tests follow that file when a
// function is added. Lines that don't start with M_ are skipped, and trailing carriage returns and
// spaces are cut so that Windows line endings don't end up in the names.
std::set<std::string> MathExports() {
  std::set<std::string> names;
  std::ifstream list(std::string(KELVANE_SOURCE_DIR) + "/mathlib/exports.txt");
  for (std::string line; std::getline(list, line);) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.rfind("M_", 0) == 0) names.insert(line);
  }
  return names;
}

// Names of the export name table and the imported DLLs in `objdump -p` output.
void ParsePeTables(const std::string& dump, std::set<std::string>* exports,
                   std::set<std::string>* imports) {
  std::istringstream lines(dump);
  // Set by the table's heading and cleared by the first line without a bracketed index, so that
  // brackets elsewhere in the dump aren't taken for exports.
  bool inNameTable = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("[Ordinal/Name Pointer] Table") != std::string::npos) {
      inNameTable = true;
      continue;
    }
    if (inNameTable) {
      std::size_t close = line.find("] ");
      if (line.find('[') == std::string::npos || close == std::string::npos) {
        inNameTable = false;
      } else {
        // For a line such as "[   0] EffectMainExtra", close is 5 and the name starts at 7.
        exports->insert(line.substr(close + 2));
      }
    }
    if (std::size_t at = line.find("DLL Name: "); at != std::string::npos) {
      // The marker "DLL Name: " is ten characters long, and the rest of the line is the file name.
      imports->insert(line.substr(at + 10));
    }
  }
}

TEST(LibraryExports, WindowsDllExportsOnlyTheEntryPointTheCacheReferenceAndTheMathFunctions) {
  const std::filesystem::path dll =
      std::filesystem::path(KELVANE_SOURCE_DIR) / "build" / "windows" / "Kelvane.dll";
  if (!std::filesystem::exists(dll)) {
    GTEST_SKIP() << dll << " is not built; build the windows preset to check it";
  }
  std::string dump = RunCommand("x86_64-w64-mingw32-objdump -p '" + dll.string() + "' 2>&1");
  // Confirms that the tool ran and recognized the file. Otherwise the failure shows the start of
  // its output instead of a confusing difference between two sets.
  ASSERT_NE(dump.find("pei-x86-64"), std::string::npos) << dump.substr(0, 400);

  std::set<std::string> exports, imports;
  ParsePeTables(dump, &exports, &imports);
  std::set<std::string> expected = MathExports();
  expected.insert("EffectMainExtra");
  // The reference is exported under its decorated Microsoft C++ name here, while the shared object
  // test expects the plain one.
  expected.insert("?Kelvane_G_zref@@3PEAUU_ZLStrCache_Opaque@@EA");
  EXPECT_EQ(exports, expected);
  // An exact match, so a build that starts to depend on another runtime DLL fails.
  EXPECT_EQ(imports, (std::set<std::string>{"KERNEL32.dll", "msvcrt.dll"}));
}

#if KELVANE_CHECK_SO_EXPORTS
// Comparing whole sets catches a missing symbol as well as an internal one that became visible.
TEST(LibraryExports, SharedObjectExportsOnlyTheEntryPointTheCacheReferenceAndTheMathFunctions) {
  std::string so = host::DefaultEffectPath();
  std::string dump = RunCommand("nm -D --defined-only '" + so + "' 2>&1");
  std::set<std::string> exports;
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::string address, type, name;
    // A defined symbol prints as address, type and name. Lines with fewer than three fields are
    // ignored.
    if (fields >> address >> type >> name) exports.insert(name);
  }
  std::set<std::string> expected = MathExports();
  expected.insert("EffectMainExtra");
  expected.insert("Kelvane_G_zref");
  EXPECT_EQ(exports, expected) << dump;
}
#endif

}  // namespace
}  // namespace kelvane
