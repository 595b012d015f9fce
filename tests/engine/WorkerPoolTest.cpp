// The shared worker pool: every job runs once however jobs and idle threads
// cross, no more threads than the limit, idle threads end and come back, a
// group takes back its own queued jobs only, urgent jobs go first, and a
// group's end drops what is queued but waits for what runs.
#include "platform/engine/WorkerPool.h"

#include "platform/engine/Threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using engine::JobGroup;
using engine::WorkerPool;
using namespace std::chrono_literals;

// A gate jobs wait at until the test opens it.
class Gate {
 public:
  void open() {
    {
      const std::lock_guard lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void pass() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    arrived_.notify_all();
    opened_.wait(lock, [this] { return open_; });
  }
  // Until `count` jobs wait at the gate.
  void awaitWaiting(int count) {
    std::unique_lock lock(mutex_);
    arrived_.wait(lock, [this, count] { return waiting_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  std::condition_variable arrived_;
  bool open_ = false;
  int waiting_ = 0;
};

// Sets its flag when destroyed: a job's captures show whether it was let go.
class DropWitness {
 public:
  explicit DropWitness(std::atomic<bool>* destroyed) : destroyed_(destroyed) {}
  DropWitness(const DropWitness&) = delete;
  DropWitness& operator=(const DropWitness&) = delete;
  ~DropWitness() { *destroyed_ = true; }

 private:
  std::atomic<bool>* destroyed_;
};

// Polls for a condition that other threads bring about; false after a long while.
template <typename Condition>
bool eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(WorkerPool, EveryJobRunsOnceWhileThreadsComeAndGo) {
  // Threads end after a millisecond idle, so submitters keep meeting
  // threads that are just giving up: a lost wake-up would leave a job unrun.
  WorkerPool pool(3, 1ms);
  constexpr int kSubmitters = 4;
  constexpr int kJobsEach = 400;
  std::vector<std::atomic<int>> runs(kSubmitters * kJobsEach);
  JobGroup group(pool);
  std::vector<std::thread> submitters;
  for (int s = 0; s < kSubmitters; ++s) {
    submitters.emplace_back([&, s] {
      for (int j = 0; j < kJobsEach; ++j) {
        group.submit([&runs, index = s * kJobsEach + j] { ++runs[index]; });
        if (j % 50 == 0) std::this_thread::sleep_for(2ms);  // long enough for idle threads to end
      }
    });
  }
  for (auto& submitter : submitters) submitter.join();
  group.wait();
  for (std::size_t i = 0; i < runs.size(); ++i) ASSERT_EQ(runs[i].load(), 1) << "job " << i;
  EXPECT_LE(pool.threadCount(), 3);
}

TEST(WorkerPool, RunsNoMoreJobsAtOnceThanItsThreads) {
  WorkerPool pool(2);
  JobGroup group(pool);
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  for (int i = 0; i < 12; ++i) {
    group.submit([&] {
      const int now = ++running;
      int seen = most.load();
      while (now > seen && !most.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(1ms);
      --running;
    });
  }
  group.wait();
  EXPECT_EQ(most.load(), 2);
  EXPECT_LE(pool.threadCount(), 2);
}

TEST(WorkerPool, IdleThreadsEndAndNewWorkStartsThemAgain) {
  WorkerPool pool(3, 5ms);
  JobGroup group(pool);
  std::atomic<int> done{0};
  for (int i = 0; i < 6; ++i) group.submit([&done] { ++done; });
  group.wait();
  EXPECT_TRUE(eventually([&pool] { return pool.threadCount() == 0; }));
  group.submit([&done] { ++done; });
  group.wait();
  EXPECT_EQ(done.load(), 7);
}

TEST(WorkerPool, AGroupTakesBackOnlyItsOwnQueuedJobs) {
  WorkerPool pool(1);
  Gate gate;
  JobGroup blocker(pool);
  blocker.submit([&gate] { gate.pass(); });
  gate.awaitWaiting(1);  // the one thread is busy: what follows stays queued

  JobGroup mine(pool);
  JobGroup other(pool);
  std::atomic<bool> mineRan{false};
  std::atomic<bool> mineDropped{false};
  std::atomic<bool> otherRan{false};
  auto witness = std::make_shared<DropWitness>(&mineDropped);
  mine.submit([&mineRan, witness] { mineRan = true; });
  witness.reset();
  other.submit([&otherRan] { otherRan = true; });

  std::thread cancelling([&mine] { mine.cancel(); });
  EXPECT_TRUE(eventually([&] { return mineDropped.load(); }));
  gate.open();
  cancelling.join();
  other.wait();
  EXPECT_FALSE(mineRan);
  EXPECT_TRUE(otherRan);
}

TEST(WorkerPool, ACallerCanRunItsGroupsQueuedJobItself) {
  WorkerPool pool(1);
  Gate gate;
  JobGroup blocker(pool);
  blocker.submit([&gate] { gate.pass(); });
  gate.awaitWaiting(1);

  JobGroup group(pool);
  EXPECT_FALSE(group.runOneQueued());
  std::thread::id ranOn;
  group.submit([&ranOn] { ranOn = std::this_thread::get_id(); });
  EXPECT_TRUE(group.runOneQueued());
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_FALSE(group.runOneQueued());
  gate.open();
}

TEST(WorkerPool, UrgentJobsGoAheadOfTheQueue) {
  WorkerPool pool(1);
  Gate gate;
  JobGroup blocker(pool);
  blocker.submit([&gate] { gate.pass(); });
  gate.awaitWaiting(1);

  std::mutex mutex;
  std::vector<int> order;
  const auto record = [&](int id) {
    return [&, id] {
      const std::lock_guard lock(mutex);
      order.push_back(id);
    };
  };
  JobGroup normal(pool);
  JobGroup urgent(pool, true);
  normal.submit(record(1));
  urgent.submit(record(2));
  normal.submit(record(3));
  urgent.submit(record(4));
  gate.open();
  normal.wait();
  urgent.wait();
  EXPECT_EQ(order, (std::vector<int>{2, 4, 1, 3}));
}

TEST(WorkerPool, AGroupsEndDropsItsQueuedJobsAndWaitsForItsRunningOnes) {
  std::atomic<bool> runningFinished{false};
  std::atomic<bool> queuedRan{false};
  std::atomic<bool> queuedDropped{false};
  Gate gate;
  std::thread opener;
  {
    WorkerPool pool(1);
    JobGroup group(pool);
    group.submit([&] {
      gate.pass();
      std::this_thread::sleep_for(20ms);
      runningFinished = true;
    });
    auto witness = std::make_shared<DropWitness>(&queuedDropped);
    group.submit([&queuedRan, witness] { queuedRan = true; });
    witness.reset();
    gate.awaitWaiting(1);
    opener = std::thread([&gate] {
      std::this_thread::sleep_for(10ms);
      gate.open();
    });
    // The group goes first: it takes back the queued job and waits for the running one.
  }
  EXPECT_TRUE(runningFinished);
  EXPECT_FALSE(queuedRan);
  EXPECT_TRUE(queuedDropped);
  opener.join();
}

TEST(WorkerPool, WithoutThreadsAJobRunsAtOnceOnTheCaller) {
  engine::setThreadsAvailableForTesting(false);
  WorkerPool pool(2);
  JobGroup group(pool);
  std::thread::id ranOn;
  group.submit([&ranOn] { ranOn = std::this_thread::get_id(); });
  engine::setThreadsAvailableForTesting(std::nullopt);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(pool.threadCount(), 0);
}

}  // namespace
