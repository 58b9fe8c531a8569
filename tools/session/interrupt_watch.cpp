#include "tools/interrupt_watch.h"

#include <chrono>

#include "tools/interrupt.h"

namespace kelvane::cli {

// A signal handler may not take the host's locks, so a thread passes the request on.
InterruptWatch::InterruptWatch(EffectSession& session)
    : thread_([this, &session] {
        while (!done_.load()) {
          if (InterruptRequested()) {
            session.RequestStop();
            return;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
      }) {}

InterruptWatch::~InterruptWatch() {
  done_ = true;
  thread_.join();
}

}  // namespace kelvane::cli
