// Frames made one after another, worked on by several threads at once and handed on in the
// order they were made: a video's pictures decoded in order, graded in parallel and encoded
// in order. At most `inFlight` frames are held at a time.
#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace kelvane::cli::video {

template <typename In, typename Out>
struct OrderedStages {
  std::function<std::optional<In>()> make;  // the next frame, or none after the last
  std::function<Out(In&)> work;             // on any of the threads
  std::function<void(Out&)> take;           // in order, on the calling thread
  std::function<bool()> stop;               // polled; true ends the run early
};

// Runs until the last frame is taken, a stage throws (rethrown here once every thread has
// stopped) or `stop` says so.
template <typename In, typename Out>
void RunOrdered(const OrderedStages<In, Out>& stages, int threads, int inFlight) {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::pair<long, In>> queue;
  std::map<long, Out> done;
  long made = 0, taken = 0;
  bool last = false, failed = false;
  std::exception_ptr failure;
  auto fail = [&] {
    std::lock_guard lock(mutex);
    if (!failure) failure = std::current_exception();
    failed = true;
    changed.notify_all();
  };
  auto halted = [&] { return failed || stages.stop(); };

  auto worker = [&] {
    for (;;) {
      std::unique_lock lock(mutex);
      changed.wait_for(lock, std::chrono::milliseconds(100),
                       [&] { return !queue.empty() || last || failed; });
      if (failed || stages.stop() || (queue.empty() && last)) return;
      if (queue.empty()) continue;
      auto [index, input] = std::move(queue.front());
      queue.pop_front();
      lock.unlock();
      try {
        Out output = stages.work(input);
        lock.lock();
        done.emplace(index, std::move(output));
        changed.notify_all();
      } catch (...) {
        fail();
        return;
      }
    }
  };
  auto maker = [&] {
    try {
      for (;;) {
        {
          std::unique_lock lock(mutex);
          changed.wait_for(lock, std::chrono::milliseconds(100),
                           [&] { return made - taken < inFlight || failed; });
          if (halted()) return;
          if (made - taken >= inFlight) continue;
        }
        std::optional<In> next = stages.make();
        std::lock_guard lock(mutex);
        if (!next) {
          last = true;
          changed.notify_all();
          return;
        }
        queue.emplace_back(made++, std::move(*next));
        changed.notify_all();
      }
    } catch (...) {
      fail();
    }
  };

  std::vector<std::thread> pool;
  auto join = [&] {
    {
      std::lock_guard lock(mutex);
      failed = failed || !last || taken < made;  // early end: every thread is to stop
      changed.notify_all();
    }
    for (std::thread& thread : pool) thread.join();
  };
  try {
    pool.emplace_back(maker);
    for (int t = 0; t < std::max(1, threads); ++t) pool.emplace_back(worker);
  } catch (const std::system_error&) {
    if (pool.size() < 2) {
      join();
      throw;
    }
  }
  try {
    for (;;) {
      std::unique_lock lock(mutex);
      changed.wait_for(lock, std::chrono::milliseconds(100),
                       [&] { return done.count(taken) || failed || (last && taken == made); });
      if (failed || stages.stop() || (last && taken == made)) break;
      auto found = done.find(taken);
      if (found == done.end()) continue;
      Out output = std::move(found->second);
      done.erase(found);
      lock.unlock();
      stages.take(output);
      lock.lock();
      ++taken;
      changed.notify_all();
    }
  } catch (...) {
    fail();
  }
  join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace kelvane::cli::video
