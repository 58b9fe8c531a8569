/*
 * Runs the global setup command on a simulated host and checks the flags, the version and the
 * global data it reports. On success the string cache is created first, then a handle that stores
 * it, and the host hands that handle back with later commands. The failure cases make one host
 * callback fail and check that what was already created is released and that the output record
 * keeps the host's values, apart from a message and one added flag.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/callback_names.h"
#include "host/host_simulator.h"

namespace kelvane {
namespace {

// These bits don't overlap the ones the effect adds, so an assignment in place of an OR would lose
// them: 0x80000001 | 0x2201440 gives 0x82201441.
constexpr std::uint32_t kHostFlags = 0x80000001;
constexpr std::uint32_t kHostFlags2 = 0x2;

void PresetFlags(host::CallContext& call) {
  call.out.outFlags = kHostFlags;
  call.out.outFlags2 = kHostFlags2;
}

TEST(GlobalSetup, ReportsVersionAndOrsInTheCapabilityFlags) {
  host::HostSimulator host;
  host::CommandResult result = host.GlobalSetup(PresetFlags);
  ASSERT_EQ(result.code, 0);
  EXPECT_EQ(result.out().version, 0x80002u);
  EXPECT_EQ(result.out().outFlags, kHostFlags | 0x2201440u);
  EXPECT_EQ(result.out().outFlags2, kHostFlags2 | 0x1440u);
  EXPECT_EQ(result.out().returnMessage[0], '\0');
}

TEST(GlobalSetup, KeepsTheCacheInOneEightByteHandleGivenInBothRecords) {
  host::HostSimulator host;
  host::CommandResult result = host.GlobalSetup();
  ASSERT_EQ(result.code, 0);
  HostHandle handle = result.out().globalData;
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(result.in().globalData, handle);
  // The block has room for a single 64-bit pointer, the cache reference read through it below.
  EXPECT_EQ(host.Handles().SizeOf(handle), 8u);
  EXPECT_EQ(host.Faults().CallCount(host::callback::kNewHandle), 1);

  const host::StringCache* cache = host.Strings().Latest();
  ASSERT_NE(cache, nullptr);
  // A handle is a pointer to a pointer, so one dereference gives the block itself.
  auto* block = static_cast<GlobalDataBlock*>(*handle);
  EXPECT_EQ(block->stringCache, const_cast<host::StringCache*>(cache)->AsOpaque());
  EXPECT_EQ(host.Strings().LastStringSet(), 4236);
  EXPECT_EQ(cache->Table().setName, "Kelvane");
  EXPECT_FALSE(cache->Released());
}

// The exported symbol holds the address of the string table descriptor. Setup has to work on a
// copy: if it stored the new cache in the symbol, the descriptor's address would be lost to a
// later setup.
TEST(GlobalSetup, StartsTheCacheReferenceFromTheExportedSymbolAndLeavesItAlone) {
  host::HostSimulator host;
  U_ZLStrCache_Opaque** exported = host.Library()->StringCacheRef();
  U_ZLStrCache_Opaque* before = *exported;
  ASSERT_EQ(host.GlobalSetup().code, 0);
  EXPECT_EQ(*exported, before);
  host::StringTableView direct;
  std::string error;
  ASSERT_TRUE(host::ReadStringTable(before, &direct, &error)) << error;
  EXPECT_EQ(direct.texts.size(), host.Strings().Latest()->Table().texts.size());
}

// One failing callback and its outcome. The injected and expected codes can differ: a handle
// allocation fails by returning null, injected as 0, and the effect turns that into kOutOfMemory.
struct SetupFailure {
  const char* name;
  std::string_view callback;
  HostErrorCode injected;
  HostErrorCode expected;
  int expectedReleases;  // of a created cache
};

class GlobalSetupFailure : public ::testing::TestWithParam<SetupFailure> {};

TEST_P(GlobalSetupFailure, ShowsTheFixedMessageAndSetsNothingElse) {
  const SetupFailure& c = GetParam();
  host::HostSimulator host;
  host.Faults().FailNthCall(c.callback, 1, c.injected);
  host::CommandResult result = host.GlobalSetup([](host::CallContext& call) {
    PresetFlags(call);
    // An arbitrary version, to show that a failed setup doesn't write this field.
    call.out.version = 0x1234;
  });
  EXPECT_EQ(result.code, c.expected);
  // Of the flags, just 0x100 is added on failure, which gives 0x80000101.
  EXPECT_EQ(result.out().outFlags, kHostFlags | 0x100u);
  EXPECT_EQ(result.out().outFlags2, kHostFlags2);
  EXPECT_EQ(result.out().version, 0x1234u);
  EXPECT_STREQ(result.out().returnMessage, "Kelvane could not be initialized.");
  EXPECT_EQ(result.out().globalData, nullptr);
  EXPECT_EQ(host.GlobalData(), nullptr);
  EXPECT_EQ(host.Faults().CallCount(host::callback::kReleaseStringCache), c.expectedReleases);
  // Counts releases of something that isn't a cache the host made, such as the descriptor's
  // address.
  EXPECT_EQ(host.Strings().ForeignReleases(), 0);
  // There may be no cache at all when its creation was the call that failed.
  if (const host::StringCache* cache = host.Strings().Latest()) {
    EXPECT_EQ(cache->Released(), c.expectedReleases == 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlobalSetupFailure,
    ::testing::Values(
        // No memory for the handle: the cache just made is released.
        SetupFailure{"NoHandle", host::callback::kNewHandle, 0, kOutOfMemory, 1},
        // The creation failed, so there is no cache to release; the reference still holds
        // the descriptor's address, which is not the host's to free.
        SetupFailure{"CacheCreationFails", host::callback::kCreateStringCache, 7, 7, 0},
        SetupFailure{"CacheCreationFailsNegative", host::callback::kCreateStringCache, -3, -3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlobalSetup, LaterCommandsGetTheHandleBack) {
  host::HostSimulator host;
  HostHandle handle = host.GlobalSetup().out().globalData;
  host::CommandResult later = host.Command(CmdAbout);
  EXPECT_EQ(later.in().globalData, handle);
}

}  // namespace
}  // namespace kelvane
