/*
 * Shares out strips under one mutex, which is released while a strip renders. Run posts a job and
 * works through it, while idle workers in HelpUntilAllDone take strips from the job Pick returns.
 * A job leaves the list only once its strips are done, so a helper's pointer to it stays valid.
 */
#include "tools/strip_pool.h"

#include <algorithm>

namespace kelvane::cli {

// The caller holds mutex_. With 3 of 8 strips left in one job and 5 of 20 in another, the second
// wins.
StripPool::Job* StripPool::Pick() {
  Job* best = nullptr;
  for (Job& job : jobs_)
    if (job.next < job.count &&
        (best == nullptr || job.count - job.next > best->count - best->next))
      best = &job;
  return best;
}

void StripPool::Run(int count, const std::function<void(int)>& strip) {
  std::unique_lock lock(mutex_);
  auto job = jobs_.insert(jobs_.end(), Job{std::max(count, 0), 0, 0, &strip});
  if (idle_ > 0) changed_.notify_all();
  while (job->next < job->count) {
    const int s = job->next++;
    lock.unlock();
    strip(s);
    lock.lock();
    ++job->done;
  }
  // Strips the helpers hold are still rendering into this frame.
  changed_.wait(lock, [&] { return job->done == job->count; });
  jobs_.erase(job);
}

void StripPool::HelpUntilAllDone() {
  std::unique_lock lock(mutex_);
  ++idle_;
  changed_.notify_all();
  for (;;) {
    if (Job* job = Pick()) {
      const int s = job->next++;
      ++helped_;
      lock.unlock();
      (*job->strip)(s);
      lock.lock();
      if (++job->done == job->count) changed_.notify_all();
      continue;
    }
    // With every worker here, nobody is left to post a job.
    if (idle_ >= workers_) return;
    changed_.wait(lock);
  }
}

void StripPool::Lose() {
  std::lock_guard lock(mutex_);
  --workers_;
  changed_.notify_all();
}

std::size_t StripPool::HelpedStrips() const {
  std::lock_guard lock(mutex_);
  return helped_;
}

}  // namespace kelvane::cli
