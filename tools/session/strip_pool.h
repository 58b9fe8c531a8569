// Strips of the frames in flight, shared by the threads of a sequence render: a thread whose
// frames are all taken renders strips of frames still rendering, so that the last frames of a
// run do not leave cores idle. Which thread renders a strip does not change its bytes.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <mutex>

namespace kelvane::cli {

class StripPool {
 public:
  // `workers`: the threads that share the frames (each calls HelpUntilAllDone at the end).
  explicit StripPool(int workers) : workers_(workers) {}
  StripPool(const StripPool&) = delete;
  StripPool& operator=(const StripPool&) = delete;

  // Runs strip(0) .. strip(count - 1) on the calling thread and on helpers; returns when every
  // one has returned. strip must not throw.
  void Run(int count, const std::function<void(int)>& strip);

  // The calling worker has no frames of its own left: it renders strips of the others' frames
  // until every worker has come here.
  void HelpUntilAllDone();

  // A worker that will never come (its thread could not start).
  void Lose();

  // Strips the helpers rendered, for tests.
  std::size_t HelpedStrips() const;

 private:
  struct Job {
    int count = 0;
    int next = 0;  // strips handed out
    int done = 0;
    const std::function<void(int)>* strip = nullptr;
  };

  // A posted job with strips left to hand out, the one with most; nullptr when none.
  Job* Pick();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::list<Job> jobs_;
  int workers_;
  int idle_ = 0;
  std::size_t helped_ = 0;
};

}  // namespace kelvane::cli
