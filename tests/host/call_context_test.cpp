// Per-call contexts: their own records, callbacks that know their call, several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host/callback_names.h"
#include "host/host_errors.h"
#include "host/host_simulator.h"
#include "params/param_ids.h"

namespace kelvane::host {
namespace {

TEST(CallContext, EachCallHasItsOwnRecordsAndEffectReference) {
  HostSimulator host(HostSimulator::WithoutEffect{});
  auto a = host.NewCall();
  auto b = host.NewCall();
  // The effect reference is the address of the context itself, so a callback that receives it can
  // tell which call it belongs to.
  EXPECT_EQ(a->in.effectRef, a.get());
  EXPECT_EQ(b->in.effectRef, b.get());
  // in points into its own context, so a context has to stay at its address while it is in use.
  EXPECT_EQ(a->in.utilities, &a->utilities);
  EXPECT_NE(a->in.utilities, b->in.utilities);
  EXPECT_EQ(a->in.timeScale, 1u);
}

TEST(CallContext, CallSetupsAndTimeApplyToEveryNewCall) {
  HostSimulator host(HostSimulator::WithoutEffect{});
  host.SetTime(12, 2, 24);
  // The setup is stored and applied to contexts made later, before NewCall hands them out.
  host.AddCallSetup([](CallContext& call) { call.out.outFlags = 0x10; });
  auto call = host.NewCall();
  EXPECT_EQ(call->in.time, 12);
  EXPECT_EQ(call->in.timeStep, 2);
  EXPECT_EQ(call->in.timeScale, 24u);
  EXPECT_EQ(call->out.outFlags, 0x10u);
}

TEST(CallContext, CheckoutsAndCheckinsAreMatchedPerCall) {
  HostSimulator host(HostSimulator::WithoutEffect{});
  ParamEntry slider{};
  slider.kind = 10;
  // Only index 4 is registered, which makes 55 a bad index below.
  host.Params().Define(4, slider);
  auto call = host.NewCall();
  ParamEntry a, b;
  EXPECT_EQ(call->in.checkoutParam(call->in.effectRef, 4, 0, 1, 1, &a), 0);
  EXPECT_EQ(call->in.checkoutParam(call->in.effectRef, 55, 0, 1, 1, &b), kHostErrorBadParamIndex);
  // The failed checkout leaves nothing open, though the log further down lists it: the log records
  // requests, not successes.
  EXPECT_EQ(call->openCheckouts.size(), 1u);
  // b was never checked out, so giving it back is a stray check-in. So is the second return of a,
  // which makes two strays beside one valid check-in.
  EXPECT_EQ(call->in.checkinParam(call->in.effectRef, &b), kHostErrorNotCheckedOut);
  EXPECT_EQ(call->in.checkinParam(call->in.effectRef, &a), 0);
  EXPECT_EQ(call->in.checkinParam(call->in.effectRef, &a), kHostErrorNotCheckedOut);
  EXPECT_EQ(call->checkoutLog, (std::vector<std::int32_t>{4, 55}));
  EXPECT_EQ(call->checkins, 1);
  EXPECT_EQ(call->strayCheckins, 2);
  EXPECT_TRUE(call->openCheckouts.empty());
}

TEST(CallContext, CallbacksWithoutEffectReferenceNeedACommand) {
  HostSimulator host(HostSimulator::WithoutEffect{});
  auto call = host.NewCall();
  // newHandle takes only a size and createStringCache no effect reference, so both have to find
  // their call through the command running on the thread. A context from NewCall alone does not
  // count as one. The first reports this with null, the second with an error code.
  EXPECT_EQ(call->utilities.newHandle(8), nullptr) << "no command runs on this thread";
  U_ZLStrCache_Opaque* cache = nullptr;
  EXPECT_EQ(call->in.createStringCache(&cache, 4236), kHostErrorNoCall);
}

TEST(CallContext, CommandsRunOnSeveralThreadsAtOnce) {
  HostSimulator host;
  host.Start();
  // Taken before the threads start, as the text they compare with; it is also the extra 1 in the
  // final print count.
  const std::string about = host.About();
  constexpr int kThreads = 8;
  constexpr int kRounds = 40;
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop changes it while earlier threads are still running.
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        if (host.About() != about) ++mismatches;
        // The thread's number travels through the call as its time. Another number in the result
        // would mean that two commands shared a context.
        CommandResult result = host.Command(CmdParamUIUpdate, nullptr, nullptr, nullptr,
                                            [&](CallContext& call) { call.in.time = t; });
        if (result.code != 0 || result.in().time != t) ++mismatches;
        auto call = host.NewCall();
        ParamEntry entry;
        // The time differs per thread but the parameter has no keys, so 50 is expected throughout.
        // A log longer than one entry would hold another call's checkouts.
        if (call->in.checkoutParam(call->in.effectRef, kParamSplitPercent, t, 1, 1, &entry) != 0 ||
            entry.u.slider.value != 50.0 || call->checkoutLog.size() != 1) {
          ++mismatches;
        }
        call->in.checkinParam(call->in.effectRef, &entry);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches.load(), 0);
  // One print for each About: 1 + 8 * 40 = 321. A count lost between threads would make it
  // smaller.
  EXPECT_EQ(host.Faults().CallCount(callback::kFormattedPrint), 1 + kThreads * kRounds);
}

}  // namespace
}  // namespace kelvane::host
