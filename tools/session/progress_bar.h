// Frames done, rate and time left on stderr, redrawn in place; only when stderr is a terminal.
#pragma once

#include <chrono>
#include <mutex>

namespace kelvane::cli {

class ProgressBar {
 public:
  // Shows nothing unless `enabled` and stderr is a terminal.
  ProgressBar(int totalFrames, bool enabled);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void FrameDone();  // thread-safe
  void Finish();     // ends the line; called by the destructor too

 private:
  void Draw(bool force);

  const int total_;
  const bool shown_;
  int done_ = 0;
  bool finished_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
  std::mutex mutex_;
};

}  // namespace kelvane::cli
