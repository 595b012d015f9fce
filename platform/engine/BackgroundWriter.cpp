/*
 * Queues file writes by path under one mutex and hands them to a single worker thread, which the
 * first enqueue() starts. run() takes the oldest path and writes it with the lock released;
 * record() then stores the outcome that writeNow() waits for and takeFailures() collects. Where no
 * thread can be used, the same write() and record() calls are made on the caller's thread. One
 * condition variable serves both the worker waiting for work and callers waiting for results, so
 * it is signalled with notify_all().
 */
#include "platform/engine/BackgroundWriter.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Threads.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace engine {

BackgroundWriter& BackgroundWriter::instance() {
  static BackgroundWriter writer;
  return writer;
}

BackgroundWriter::~BackgroundWriter() {
  if (!state_ || state_->ownerProcess != static_cast<long>(::getpid())) return;
  {
    const std::lock_guard lock(state_->mutex);
    // run() returns only once the order queue is empty, so the join below also waits for writes
    // still pending.
    state_->stopping = true;
  }
  state_->changed.notify_all();
  if (state_->thread.joinable()) state_->thread.join();
}

BackgroundWriter::State& BackgroundWriter::state() {
  const long process = static_cast<long>(::getpid());
  // The old State is given up with release() and not destroyed, because destroying its still
  // joinable std::thread would terminate the process.
  if (!state_ || state_->ownerProcess != process) {
    // A forked child: the parent's thread is not here, its state may be locked.
    if (state_) (void)state_.release();
    state_ = std::make_unique<State>();
    state_->ownerProcess = process;
  }
  return *state_;
}

bool BackgroundWriter::write(const std::string& path, const std::string& contents) {
  return FileUtils::instance().writeFileAtomically(path, contents);
}

void BackgroundWriter::record(State& state, const std::string& path, uint64_t sequence, bool ok,
                              Failure failure) {
  // A path not seen before starts at 0, below the first sequence number 1; max keeps the value
  // from ever going back.
  state.done[path] = std::max(state.done[path], sequence);
  state.lastResult[path] = ok;
  if (!ok && failure == Failure::Reported && std::find(state.failures.begin(), state.failures.end(), path) == state.failures.end())
    state.failures.push_back(path);
}

uint64_t BackgroundWriter::enqueue(State& state, const std::string& path, std::string contents, Failure failure) {
  const uint64_t sequence = state.nextSequence++;
  // A path stands in the order queue at most once. Submitting A (1), B (2), then A again (3)
  // leaves the order A, B, with A now carrying the contents and failure mode of 3; write 1 never
  // happens.
  auto [entry, added] = state.pending.try_emplace(path);
  entry->second = Pending{std::move(contents), sequence, failure};
  if (added) state.order.push_back(path);
  if (!state.thread.joinable()) {
    try {
      state.thread = std::thread(run, &state);
    } catch (const std::system_error&) {
      state.noThread = true;  // a platform without threads: the callers write inline
    }
  }
  return sequence;
}

bool BackgroundWriter::writesInline(State& shared) {
  if (synchronous_ || !threadsAvailable()) return true;
  const std::lock_guard lock(shared.mutex);
  return shared.noThread;
}

// Writes what a failed thread start left pending, on the caller's thread.
void BackgroundWriter::drainInline(State& shared) {
  for (;;) {
    std::string path;
    Pending job;
    {
      // The lock covers only the taking of a job, not the disk write, and is taken again to record
      // the result.
      const std::lock_guard lock(shared.mutex);
      if (shared.order.empty()) return;
      path = shared.order.front();
      shared.order.pop_front();
      job = std::move(shared.pending[path]);
      shared.pending.erase(path);
    }
    const bool ok = write(path, job.contents);
    const std::lock_guard lock(shared.mutex);
    record(shared, path, job.sequence, ok, job.failure);
  }
}

void BackgroundWriter::submit(const std::string& path, std::string contents, Failure failure) {
  State& shared = state();
  if (writesInline(shared)) {
    const bool ok = write(path, contents);
    const std::lock_guard lock(shared.mutex);
    record(shared, path, shared.nextSequence++, ok, failure);
    return;
  }
  bool noThread = false;
  {
    const std::lock_guard lock(shared.mutex);
    enqueue(shared, path, std::move(contents), failure);
    noThread = shared.noThread;
  }
  if (noThread) drainInline(shared);
  shared.changed.notify_all();
}

bool BackgroundWriter::writeNow(const std::string& path, std::string contents) {
  State& shared = state();
  if (writesInline(shared)) {
    const bool ok = write(path, contents);
    const std::lock_guard lock(shared.mutex);
    record(shared, path, shared.nextSequence++, ok, Failure::Reported);
    return ok;
  }
  std::unique_lock lock(shared.mutex);
  const uint64_t sequence = enqueue(shared, path, std::move(contents), Failure::Reported);
  if (shared.noThread) {
    // drainInline() locks the same mutex, which is not recursive, so holding it here would
    // deadlock.
    lock.unlock();
    drainInline(shared);
    lock.lock();
  }
  shared.changed.notify_all();
  // At least, not equal: a later submit may have replaced this write, and its higher number then
  // ends the wait too. The result returned is that of the latest write of the path.
  shared.changed.wait(lock, [&] { return shared.done[path] >= sequence; });
  return shared.lastResult[path];
}

void BackgroundWriter::flush() {
  State& shared = state();
  std::unique_lock lock(shared.mutex);
  // An empty queue is not enough, since the worker removes a path before writing it; the writing
  // count covers that gap.
  shared.changed.wait(lock, [&] { return shared.order.empty() && shared.writing == 0; });
}

std::vector<std::string> BackgroundWriter::takeFailures() {
  State& shared = state();
  const std::lock_guard lock(shared.mutex);
  std::vector<std::string> failures;
  failures.swap(shared.failures);
  return failures;
}

void BackgroundWriter::setSynchronous(bool synchronous) {
  // Queued writes must finish before the mode changes, or the worker could put older contents over
  // a newer inline write of the same file.
  flush();
  synchronous_ = synchronous;
}

void BackgroundWriter::run(State* state) {
  std::unique_lock lock(state->mutex);
  for (;;) {
    state->changed.wait(lock, [&] { return state->stopping || !state->order.empty(); });
    if (state->order.empty()) return;  // stopping with nothing left
    const std::string path = state->order.front();
    state->order.pop_front();
    Pending job = std::move(state->pending[path]);
    // Path and job leave the queue together before the lock is released. A submit arriving during
    // the write therefore queues the path afresh, and this one thread writes it afterwards,
    // keeping the order.
    state->pending.erase(path);
    ++state->writing;
    lock.unlock();
    const bool ok = write(path, job.contents);
    lock.lock();
    --state->writing;
    record(*state, path, job.sequence, ok, job.failure);
    state->changed.notify_all();
  }
}

}  // namespace engine
