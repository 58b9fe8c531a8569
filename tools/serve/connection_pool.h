// The server's connections, each on a thread of its own up to a cap: a connection waiting for
// a slow client holds only its own thread. Connections beyond the cap wait for a free one.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvane::cli::serve {

class ConnectionPool : public httplib::TaskQueue {
 public:
  explicit ConnectionPool(int threads);
  ~ConnectionPool() override;
  void enqueue(std::function<void()> task) override;
  void shutdown() override;

 private:
  void Work();
  const std::size_t cap_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> waiting_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace kelvane::cli::serve
