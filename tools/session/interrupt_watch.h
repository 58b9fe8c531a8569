// While it lives, turns Ctrl-C into a stop request to the effect's renders.
#pragma once

#include <atomic>
#include <thread>

#include "tools/effect_session.h"

namespace kelvane::cli {

class InterruptWatch {
 public:
  explicit InterruptWatch(EffectSession& session);
  ~InterruptWatch();
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

 private:
  std::atomic<bool> done_{false};
  std::thread thread_;
};

}  // namespace kelvane::cli
