/*
 * Keeps a process-wide tally in a relaxed atomic, so concurrent calls lose no increments but order
 * no other memory.
 */
#include "engine/crmath/undecided.h"

#include <atomic>

#include "engine/crmath/crmath.h"

namespace kelvane::crmath {
namespace {
std::atomic<long long> undecided{0};
}

void NoteUndecided() { undecided.fetch_add(1, std::memory_order_relaxed); }

long long UndecidedRoundings() { return undecided.load(std::memory_order_relaxed); }

}  // namespace kelvane::crmath
