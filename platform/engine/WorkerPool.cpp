#include "platform/engine/WorkerPool.h"

#include "platform/engine/Threads.h"

#include <algorithm>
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
  }
  wake_.notify_all();
  dropped.clear();  // outside the lock: a job's destructor may do work of its own
  for (Worker& worker : workers_) {
    if (worker.thread.joinable()) worker.thread.join();
  }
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
  {
    const std::lock_guard lock(mutex_);
    if (stopping_) return;  // dropped
    // Behind the urgent jobs queued before it, or behind every job.
    const auto place = urgent ? std::find_if(queue_.begin(), queue_.end(), [](const Queued& q) { return !q.urgent; })
                              : queue_.end();
    queue_.insert(place, {group, std::move(job), urgent});
    joinFinished();
    // Every queued job beyond the idle threads gets a thread, up to the limit.
    if (idle_ < static_cast<int>(queue_.size()) && threads_ < maxThreads_) startThread();
  }
  wake_.notify_one();
}

void WorkerPool::startThread() {
  workers_.emplace_back();
  const auto self = std::prev(workers_.end());
  ++threads_;
  self->thread = std::thread([this, self] { work(self); });
}

// Workers that ended by themselves are joined (they have returned, or are
// about to) and forgotten.
void WorkerPool::joinFinished() {
  for (auto worker = workers_.begin(); worker != workers_.end();) {
    if (!worker->finished) {
      ++worker;
      continue;
    }
    worker->thread.join();
    worker = workers_.erase(worker);
  }
}

void WorkerPool::work(std::list<Worker>::iterator self) {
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
  --threads_;
  self->finished = true;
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
