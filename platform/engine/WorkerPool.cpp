#include "platform/engine/WorkerPool.h"

#include "platform/engine/Threads.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace engine {

WorkerPool::WorkerPool(int maxThreads, std::chrono::milliseconds idleTime)
    : maxThreads_(std::max(1, maxThreads)), idleTime_(idleTime) {}

WorkerPool::~WorkerPool() {
  std::deque<Queued> dropped;
  {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
    wake_.notify_all();
    gone_.wait(lock, [this] { return threads_ == 0; });
  }
  dropped.clear();  // outside the lock: a job's destructor may do work of its own
}

WorkerPool& WorkerPool::shared() {
  static WorkerPool* pool = new WorkerPool();
  return *pool;
}

int WorkerPool::defaultThreadCount() {
  // The handful of sheets a scene asks for at once, with page faulting beside them.
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 2u, 10u));
}

int WorkerPool::threadCount() const {
  const std::lock_guard lock(mutex_);
  return threads_;
}

void WorkerPool::submit(const void* group, Job job, bool urgent) {
  if (!threadsAvailable()) {
    job();
    return;
  }
  Job here;
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return;  // dropped
    // Behind the urgent jobs queued before it, or behind every job.
    const auto place = urgent ? std::find_if(queue_.begin(), queue_.end(), [](const Queued& q) { return !q.urgent; })
                              : queue_.end();
    const auto queued = queue_.insert(place, {group, std::move(job), urgent});
    // Every queued job beyond the idle threads gets a thread, up to the limit.
    const bool wantsThread = idle_ < static_cast<int>(queue_.size()) && threads_ < maxThreads_;
    if (wantsThread && !startThread() && threads_ == 0) {
      // No thread could be had at all: the job runs here rather than never.
      here = std::move(queued->job);
      queue_.erase(queued);
    }
  }
  if (here) {
    here();
    return;
  }
  wake_.notify_one();
}

bool WorkerPool::startThread() {
  // Detached: a thread ends by itself, and the pool's end waits for the count.
  try {
    std::thread([this] { work(); }).detach();
  } catch (const std::system_error&) {
    return false;  // the system has no thread for us now
  }
  ++threads_;
  return true;
}

void WorkerPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!queue_.empty()) {
      Queued next = std::move(queue_.front());
      queue_.pop_front();
      ++running_[next.group];
      lock.unlock();
      next.job();
      next.job = nullptr;  // destroyed before the group hears it is done
      lock.lock();
      finish(next.group);
      continue;
    }
    if (stopping_) break;
    ++idle_;
    const bool woken = wake_.wait_for(lock, idleTime_, [this] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (!woken) break;  // nothing to do for a while
  }
  // The last use of the pool: its end may come as soon as the lock is let go.
  --threads_;
  gone_.notify_all();
}

void WorkerPool::finish(const void* group) {
  const auto running = running_.find(group);
  if (--running->second == 0) running_.erase(running);
  finished_.notify_all();
}

std::deque<WorkerPool::Job> WorkerPool::takeQueued(const void* group) {
  std::deque<Job> taken;
  const std::lock_guard lock(mutex_);
  for (auto queued = queue_.begin(); queued != queue_.end();) {
    if (queued->group != group) {
      ++queued;
      continue;
    }
    taken.push_back(std::move(queued->job));
    queued = queue_.erase(queued);
  }
  return taken;
}

bool WorkerPool::runOneQueued(const void* group) {
  Job job;
  {
    const std::lock_guard lock(mutex_);
    const auto queued = std::find_if(queue_.begin(), queue_.end(), [group](const Queued& q) { return q.group == group; });
    if (queued == queue_.end()) return false;
    job = std::move(queued->job);
    queue_.erase(queued);
    ++running_[group];
  }
  job();
  job = nullptr;
  const std::lock_guard lock(mutex_);
  finish(group);
  return true;
}

void WorkerPool::waitIdle(const void* group) {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this, group] {
    return !running_.contains(group) &&
           std::none_of(queue_.begin(), queue_.end(), [group](const Queued& q) { return q.group == group; });
  });
}

JobGroup::~JobGroup() { cancel(); }

void JobGroup::cancel() {
  pool_.takeQueued(this).clear();  // destroyed here, outside the pool's lock
  wait();
}

}  // namespace engine
