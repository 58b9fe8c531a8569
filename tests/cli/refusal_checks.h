// Checks shared by the tests that try to make the tool lose data or take in what it must not:
// the scratch folder in case texts ("@"), a folder's every file, and a one-line refusal.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "tests/cli/kelvane_runner.h"
#include "tests/cli/safety_fixture.h"

namespace kelvane::cli::testing {

// Every file of a folder tree with its bytes.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[std::filesystem::relative(entry.path(), folder).string()] =
          Bytes(entry.path().string());
  return files;
}

inline void ExpectOneLineError(const RunResult& run, const std::string& what) {
  EXPECT_EQ(run.exitCode, 1) << what << ": " << run.err;
  EXPECT_THAT(run.err, ::testing::StartsWith("kelvane: error: ")) << what;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << what << ": " << run.err;
  EXPECT_LT(run.err.size(), 1000u) << what;
}

}  // namespace kelvane::cli::testing
