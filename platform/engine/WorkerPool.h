// A few worker threads shared by the engine's background jobs (image
// decodes, page faulting). Threads start when jobs wait and none is idle, up
// to a limit, and end after a while without work, so a quiet program keeps
// none. Each user submits through a JobGroup of its own, which can take back
// its queued jobs, run one of them on the calling thread, or wait for them.
// Without threads (the browser's single-threaded build) a job runs at once
// on the submitting thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace engine {

class WorkerPool {
 public:
  using Job = std::function<void()>;

  // maxThreads: at least one; idleTime: how long a thread waits for work
  // before it ends.
  explicit WorkerPool(int maxThreads = defaultThreadCount(),
                      std::chrono::milliseconds idleTime = std::chrono::seconds(2));
  // Waits until every thread has ended. NOTE: every JobGroup of the pool
  // must have ended before (so no job is left); any still queued would be
  // dropped unrun.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The process's pool. NOTE: never destroyed: allocation hooks may submit
  // until the very end of the process.
  [[nodiscard]] static WorkerPool& shared();
  [[nodiscard]] static int defaultThreadCount();

  // Threads alive now (running a job or idle).
  [[nodiscard]] int threadCount() const;
  [[nodiscard]] int maxThreads() const { return maxThreads_; }

 private:
  friend class JobGroup;
  struct Queued {
    const void* group;
    Job job;
    bool urgent;
  };

  void submit(const void* group, Job job, bool urgent);
  // The group's jobs taken out of the queue, to be destroyed by the caller.
  std::deque<Job> takeQueued(const void* group);
  // One queued job of the group, run here; false when none was queued.
  bool runOneQueued(const void* group);
  void waitIdle(const void* group);
  // False when the system gives no thread.
  bool startThread();
  void work();
  void finish(const void* group);

  const int maxThreads_;
  const std::chrono::milliseconds idleTime_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;      // a job was queued, or the pool stops
  std::condition_variable finished_;  // a job ended
  std::condition_variable gone_;      // a thread ended
  std::deque<Queued> queue_;
  int threads_ = 0;  // workers alive (detached: each ends by itself)
  int idle_ = 0;     // workers waiting for a job
  std::map<const void*, int> running_;  // jobs running, by group
  bool stopping_ = false;
};

// A user's share of a pool. Its destructor takes back the group's queued
// jobs (destroyed unrun) and waits for its running ones, so a job never
// outlives what it works on. An urgent group's jobs (someone waits for them
// right away) queue ahead of the others.
class JobGroup {
 public:
  explicit JobGroup(WorkerPool& pool = WorkerPool::shared(), bool urgent = false) : pool_(pool), urgent_(urgent) {}
  ~JobGroup();
  JobGroup(const JobGroup&) = delete;
  JobGroup& operator=(const JobGroup&) = delete;

  void submit(WorkerPool::Job job) { pool_.submit(this, std::move(job), urgent_); }
  // Runs one of the group's queued jobs on the calling thread; false when
  // none is queued (the others may still be running on workers).
  bool runOneQueued() { return pool_.runOneQueued(this); }
  // Drops the queued jobs, then waits for the running ones.
  void cancel();
  // Waits until none of the group's jobs is queued or running.
  void wait() { pool_.waitIdle(this); }
  [[nodiscard]] WorkerPool& pool() const { return pool_; }

 private:
  WorkerPool& pool_;
  const bool urgent_;
};

}  // namespace engine
