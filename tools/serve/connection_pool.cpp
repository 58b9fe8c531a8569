/*
 * Runs queued tasks on threads that are started on demand and then reused. The queue, the idle
 * count and the stop flag share one mutex, which a worker drops while its task runs. Shutdown lets
 * workers empty the queue before it joins them.
 */
#include "tools/serve/connection_pool.h"

namespace kelvane::cli::serve {

ConnectionPool::ConnectionPool(int threads) : cap_(static_cast<std::size_t>(threads)) {}

ConnectionPool::~ConnectionPool() { shutdown(); }

// Threads are started as connections come and stay for later ones.
void ConnectionPool::enqueue(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  waiting_.push_back(std::move(task));
  // A notified thread counts as idle until it wakes. With one idle thread and two tasks queued, 1
  // < 2 starts another thread, cap permitting.
  if (idle_ >= waiting_.size() || threads_.size() >= cap_) {
    ready_.notify_one();
    return;
  }
  threads_.emplace_back([this] { Work(); });
}

void ConnectionPool::Work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    ready_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    --idle_;
    if (waiting_.empty()) return;  // stopping, and nothing left to serve
    std::function<void()> task = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    task();
    lock.lock();
  }
}

void ConnectionPool::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    threads.swap(threads_);
  }
  ready_.notify_all();
  for (std::thread& thread : threads) thread.join();
}

}  // namespace kelvane::cli::serve
