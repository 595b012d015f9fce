// Solves tables on a thread of its own, so that a table on screen can know
// whether it can still be won without ever waiting for the answer. One table
// at a time: a newer table cancels the search of an older one. When the table
// is lost, the worker also looks back through the positions that led to it
// for the last one that could still be won.
// Where the platform has no threads it searches when asked for the answer.
//
//   pmdSolverWorker worker(options);
//   worker.submit({table, history});          // after every change
//   if (auto answer = worker.take()) ...       // on the main thread, now and then
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "solver/pmdSolver.h"

class pmdSolverWorker {
 public:
  struct Job {
    pmdSolverTable table;
    // The positions before it, oldest first: looked at only when it is lost.
    std::vector<pmdSolverTable> history;
  };

  struct Answer {
    uint64_t job = 0;  // the submit that asked
    pmdSolverResult result;
    // When the table is lost: the index in the history of the newest position
    // that can still be won, or none (or unknown: lookedBack false).
    std::optional<size_t> lastWinnable;
    bool lookedBack = false;
  };

  // Without a thread (a platform that has none) the search runs inside
  // take() and waitFor(), on the caller's thread.
  explicit pmdSolverWorker(pmdSolver::Options options, bool ownThread = true);
  ~pmdSolverWorker();
  pmdSolverWorker(const pmdSolverWorker&) = delete;
  pmdSolverWorker& operator=(const pmdSolverWorker&) = delete;

  // Queues the table in place of any older one and cancels the search of an
  // older one in progress. Returns the job's number.
  uint64_t submit(Job job);
  // The answer to the newest job once it is there; never waits.
  [[nodiscard]] std::optional<Answer> take();
  // Waits at most this long for the newest job's answer (tests and tools).
  [[nodiscard]] std::optional<Answer> waitFor(double seconds);
  // A job is queued or being searched.
  [[nodiscard]] bool busy() const;
  // The newest job is being searched now.
  [[nodiscard]] bool searching() const;
  // Searches a newer job stopped before they were done.
  [[nodiscard]] uint64_t cancelledSearches() const { return cancelled_; }

 private:
  void run();
  // Without a thread: the pending job's answer, found now.
  void answerHere();
  [[nodiscard]] Answer answer(const Job& job, uint64_t id);

  pmdSolver::Options options_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable answered_;
  std::optional<Job> pending_;
  uint64_t pendingId_ = 0;
  uint64_t lastId_ = 0;
  bool searching_ = false;
  std::optional<Answer> answer_;
  bool stopping_ = false;
  std::atomic<bool> cancel_{false};
  std::atomic<uint64_t> cancelled_{0};
  std::thread thread_;  // last: starts once everything above is ready; none without ownThread
};
