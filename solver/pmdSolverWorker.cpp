/*
 * Runs the solver for the newest submitted job, on its own thread or on the caller's. submit()
 * replaces pending_ and raises cancel_; run() takes the job, solves it with the mutex released and
 * publishes the answer only if no newer job came meanwhile. take() and waitFor() move the answer
 * out, so it is handed over once. The mutex guards the job, the answer and the state flags, while
 * cancel_ is atomic because a search looks at it without the lock.
 */
#include "solver/pmdSolverWorker.h"

#include <chrono>

pmdSolverWorker::pmdSolverWorker(pmdSolver::Options options, bool ownThread)
    : options_([this, options] {
        pmdSolver::Options withCancel = options;
        // Replaces any cancel flag the caller passed. Only the address is taken, since cancel_ is
        // constructed after options_.
        withCancel.cancel = &cancel_;
        return withCancel;
      }()) {
  if (ownThread) thread_ = std::thread([this] { run(); });
}

pmdSolverWorker::~pmdSolverWorker() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    cancel_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void pmdSolverWorker::answerHere() {
  // Called with mutex_ held. With a thread, the pending job is left to run().
  if (thread_.joinable() || !pending_) return;
  const Job job = std::move(*pending_);
  pending_.reset();
  cancel_ = false;
  answer_ = answer(job, pendingId_);
}

uint64_t pmdSolverWorker::submit(Job job) {
  uint64_t id = 0;
  {
    const std::lock_guard lock(mutex_);
    pending_ = std::move(job);
    id = pendingId_ = ++lastId_;
    answer_.reset();
    cancel_ = true;  // the search of an older table, if one runs
  }
  wake_.notify_one();
  return id;
}

std::optional<pmdSolverWorker::Answer> pmdSolverWorker::take() {
  const std::lock_guard lock(mutex_);
  answerHere();
  std::optional<Answer> taken = std::move(answer_);
  answer_.reset();
  return taken;
}

std::optional<pmdSolverWorker::Answer> pmdSolverWorker::waitFor(double seconds) {
  std::unique_lock lock(mutex_);
  answerHere();
  answered_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return answer_.has_value(); });
  std::optional<Answer> taken = std::move(answer_);
  answer_.reset();
  return taken;
}

bool pmdSolverWorker::busy() const {
  const std::lock_guard lock(mutex_);
  return pending_.has_value() || searching_;
}

bool pmdSolverWorker::searching() const {
  const std::lock_guard lock(mutex_);
  // If a job is pending, the search under way belongs to an older one.
  return searching_ && !pending_.has_value();
}

pmdSolverWorker::Answer pmdSolverWorker::answer(const Job& job, uint64_t id) {
  const pmdSolver solver(options_);
  Answer answer;
  answer.job = id;
  answer.result = solver.solve(job.table);
  if (cancel_) {
    ++cancelled_;
    return answer;
  }
  if (answer.result.verdict != pmdSolverResult::Verdict::NotWinnable) return answer;
  // Back through the history: a position lost stays lost whatever follows,
  // so the newest position that can be won is the one to go back to.
  for (size_t k = job.history.size(); k-- > 0;) {
    const pmdSolverResult earlier = solver.solve(job.history[k]);
    if (cancel_) {
      ++cancelled_;
      return answer;
    }
    if (earlier.verdict == pmdSolverResult::Verdict::Winnable) {
      answer.lastWinnable = k;
      break;
    }
    if (earlier.verdict != pmdSolverResult::Verdict::NotWinnable) return answer;  // cannot tell
  }
  // Set with lastWinnable still empty, this means that every position in the history is lost.
  answer.lookedBack = true;
  return answer;
}

void pmdSolverWorker::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
    if (stopping_) return;
    const Job job = std::move(*pending_);
    pending_.reset();
    const uint64_t id = pendingId_;
    // Cleared under the lock that took the job, so a later submit() can still cancel this search.
    cancel_ = false;
    searching_ = true;
    lock.unlock();
    Answer found = answer(job, id);
    lock.lock();
    searching_ = false;
    // A newer job makes this answer stale.
    if (!pending_ && id == lastId_ && !stopping_) {
      answer_ = std::move(found);
      answered_.notify_all();
    }
  }
}
