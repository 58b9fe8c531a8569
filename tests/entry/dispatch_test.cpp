// Selectors the effect does not handle, and the two that do nothing, leave every record as
// the host filled it.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "host/host_simulator.h"

namespace kelvane {
namespace {

// A nonzero fill, so that clearing a record counts as a change just as much as writing data to it.
constexpr unsigned char kPattern = 0x5A;

// The records passed along with a command, filled with the pattern. params points into entries, so
// entries must not be resized, and a copy of this struct would still point into the original.
struct FilledRecords {
  std::vector<ParamEntry> entries = std::vector<ParamEntry>(kParamCountForTest);
  std::vector<ParamEntry*> params;
  EffectWorld world;
  unsigned char extra[64];
  static constexpr int kParamCountForTest = 105;

  FilledRecords() {
    // Overwrites the entries as raw bytes, padding included, which lets Untouched compare whole
    // blocks without knowing the fields.
    std::memset(entries.data(), kPattern, entries.size() * sizeof(ParamEntry));
    for (ParamEntry& e : entries) params.push_back(&e);
    std::memset(&world, kPattern, sizeof world);
    std::memset(extra, kPattern, sizeof extra);
  }
  bool Untouched() const {
    auto all = [](const void* p, std::size_t n) {
      const auto* b = static_cast<const unsigned char*>(p);
      for (std::size_t i = 0; i < n; ++i) {
        if (b[i] != kPattern) return false;
      }
      return true;
    };
    return all(entries.data(), entries.size() * sizeof(ParamEntry)) && all(&world, sizeof world) &&
           all(extra, sizeof extra);
  }
};

bool AllBytes(const void* p, std::size_t n, unsigned char value) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < n; ++i) {
    if (b[i] != value) return false;
  }
  return true;
}

// The parameter is the selector to send. Global setup runs first, so the commands reach an effect
// that is already initialized.
class DispatchTest : public ::testing::TestWithParam<std::int32_t> {
 protected:
  void SetUp() override { ASSERT_EQ(host_.GlobalSetup().code, 0); }

  host::HostSimulator host_;
};

// Success has to be reported without a single changed byte in the output record, the input record,
// the parameters, the world or the extra block, and without a parameter checkout.
TEST_P(DispatchTest, ReturnsZeroAndTouchesNothing) {
  FilledRecords records;
  HostInput inBefore;
  host::CommandResult result = host_.Command(GetParam(), records.params.data(), &records.world,
                                             records.extra, [&](host::CallContext& call) {
                                               // Filling the output record here, in the callback,
                                               // replaces whatever the simulator put there. The
                                               // input record keeps the host's values, so it is
                                               // copied for the later comparison instead of being
                                               // patterned.
                                               std::memset(&call.out, kPattern, sizeof call.out);
                                               inBefore = call.in;
                                             });
  EXPECT_EQ(result.code, 0);
  EXPECT_TRUE(AllBytes(&result.out(), sizeof(HostOutput), kPattern));
  EXPECT_EQ(std::memcmp(&inBefore, &result.in(), sizeof(HostInput)), 0);
  EXPECT_TRUE(records.Untouched());
  EXPECT_TRUE(result.call->checkoutLog.empty());
}

// Unknown selectors, then tear-down and UI update, which are handled but do nothing.
INSTANTIATE_TEST_SUITE_P(UnhandledAndEmptySelectors, DispatchTest,
                         ::testing::Values(2, 5, 6, 7, 8, 9, 10, 12, 15, 16, 17, 18, 19, 20, 21, 22,
                                           25, 26, 100, 0x10000, INT_MAX, -1, -24, INT_MIN,
                                           CmdGlobalTeardown, CmdParamUIUpdate));

}  // namespace
}  // namespace kelvane
