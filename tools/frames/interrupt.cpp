#include "tools/interrupt.h"

#include <atomic>
#include <csignal>

#include <signal.h>

#include "tools/partial_files.h"

namespace kelvane::cli {
namespace {

std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnInterrupt(int signal) {
  int none = 0;
  if (g_signal.compare_exchange_strong(none, signal)) return;
  // Asked twice: no more waiting for the renders to stop.
  RemoveLivePartials();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

// A signal the process was started ignoring stays ignored: `nohup` ignores SIGHUP so that a
// render outlives its terminal, and a shell's background job ignores SIGINT.
void InstallInterruptHandler() {
  for (int signal : kStopSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    std::signal(signal, OnInterrupt);
  }
}

bool InterruptRequested() { return g_signal.load(std::memory_order_relaxed) != 0; }

int InterruptExitCode() {
  const int signal = g_signal.load();
  return 128 + (signal != 0 ? signal : SIGINT);
}

void RequestInterrupt() {
  int none = 0;
  g_signal.compare_exchange_strong(none, SIGINT);
}

}  // namespace kelvane::cli
