/*
 * Checks the bookkeeping that lets a test fail a chosen host callback: OnCall counts calls by
 * callback name and returns either nothing or the error code of an armed fault.
 */
#include <gtest/gtest.h>

#include "host/callback_faults.h"

namespace kelvane::host {
namespace {

TEST(CallbackFaults, NthCallCountsFromWhenTheFaultIsArmed) {
  CallbackFaults faults;
  EXPECT_FALSE(faults.OnCall("a"));
  // One call came before, so the faults fire on the third and fifth calls overall, while CallCount
  // includes all six.
  faults.FailNthCall("a", 2, 7);
  faults.FailNthCall("a", 4, 9);
  EXPECT_FALSE(faults.OnCall("a"));
  EXPECT_EQ(faults.OnCall("a"), 7);
  EXPECT_FALSE(faults.OnCall("b")) << "other callbacks are not affected";
  EXPECT_FALSE(faults.OnCall("a"));
  EXPECT_EQ(faults.OnCall("a"), 9);
  EXPECT_FALSE(faults.OnCall("a")) << "a fault fires once";
  EXPECT_EQ(faults.CallCount("a"), 6);
  EXPECT_EQ(faults.CallCount("b"), 1);
  EXPECT_EQ(faults.CallCount("never"), 0);
}

TEST(CallbackFaults, EveryCallFailsUntilCleared) {
  CallbackFaults faults;
  faults.FailEveryCall("a", 3);
  EXPECT_EQ(faults.OnCall("a"), 3);
  EXPECT_EQ(faults.OnCall("a"), 3);
  // Disarms the faults but keeps the counts; those go back to zero only with ResetCounts.
  faults.ClearFaults();
  EXPECT_FALSE(faults.OnCall("a"));
  EXPECT_EQ(faults.CallCount("a"), 3);
  faults.ResetCounts();
  EXPECT_EQ(faults.CallCount("a"), 0);
}

TEST(CallbackFaults, NCountsFromOne) {
  CallbackFaults faults;
  EXPECT_THROW(faults.FailNthCall("a", 0, 1), std::invalid_argument);
}

}  // namespace
}  // namespace kelvane::host
