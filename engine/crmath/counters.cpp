/*
 * Keeps three process-wide counts that only grow; relaxed atomics suffice because no other data is
 * published through them.
 */
#include "engine/crmath/counters.h"

#include <atomic>

#include "engine/crmath/crmath.h"

namespace kelvane::crmath {
namespace {
std::atomic<long long> undecided{0};
std::atomic<long long> powSlow{0};
std::atomic<long long> atan2Slow{0};
}  // namespace

void NoteUndecided() { undecided.fetch_add(1, std::memory_order_relaxed); }

long long UndecidedRoundings() { return undecided.load(std::memory_order_relaxed); }

void NotePowSlowPath() { powSlow.fetch_add(1, std::memory_order_relaxed); }
void NoteAtan2SlowPath() { atan2Slow.fetch_add(1, std::memory_order_relaxed); }

// The two loads are separate, so the pair may mix moments while other threads are counting.
SlowPathCounts SlowPaths() {
  return {powSlow.load(std::memory_order_relaxed), atan2Slow.load(std::memory_order_relaxed)};
}

}  // namespace kelvane::crmath
