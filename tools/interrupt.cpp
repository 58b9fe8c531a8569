/*
 * Keeps one process-wide stop flag, set by a signal or by RequestInterrupt and polled by the work
 * in progress; nothing here clears it.
 */
#include "tools/interrupt.h"

#include <atomic>
#include <csignal>

namespace kelvane::cli {
namespace {

std::atomic<bool> g_interrupted{false};
// A signal handler may touch an atomic only if it is lock-free: it could interrupt the very thread
// holding the lock.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int signal) {
  g_interrupted.store(true);
  // Restores the default action, so a repeat of the same signal ends the process even if nobody
  // polls the flag.
  std::signal(signal, SIG_DFL);
}

}  // namespace

void InstallInterruptHandler() {
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
}

bool InterruptRequested() { return g_interrupted.load(std::memory_order_relaxed); }

void RequestInterrupt() { g_interrupted.store(true); }

}  // namespace kelvane::cli
