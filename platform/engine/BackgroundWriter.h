// Writes files atomically on a thread of its own, so the frame loop never
// waits for a disk. submit() hands over the whole new contents of a file and
// returns at once; a newer submit of the same file replaces one whose write
// has not begun, so a burst of changes costs one write. writeNow() waits for
// its file. Writes of one file happen in the order they were submitted.
//
//   engine::BackgroundWriter::instance().submit(path, bytes);   // each change
//   engine::BackgroundWriter::instance().flush();               // at quit
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class BackgroundWriter {
 public:
  static BackgroundWriter& instance();

  // A failed write is logged; a Reported one is also handed out by
  // takeFailures() (the game tells the player its save failed).
  enum class Failure { Reported, OnlyLogged };
  void submit(const std::string& path, std::string contents, Failure failure = Failure::Reported);
  // Submits and waits for that write; false when it failed.
  bool writeNow(const std::string& path, std::string contents);
  // Waits until every write submitted so far has been done.
  void flush();

  // Files whose write failed since the last call, each once (main thread).
  [[nodiscard]] std::vector<std::string> takeFailures();

  // Writes inline in submit(), as it does by itself on a platform without
  // threads (threadsAvailable) or when a thread cannot be started.
  void setSynchronous(bool synchronous);

  BackgroundWriter() = default;
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

 private:
  struct Pending {
    std::string contents;
    uint64_t sequence = 0;
    Failure failure = Failure::Reported;
  };
  // Everything the thread shares; made anew in a forked child, whose copy
  // of the parent's may be locked by a thread that does not exist there.
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Pending> pending;
    std::deque<std::string> order;  // paths with a pending write, oldest first
    std::map<std::string, uint64_t> done;  // last sequence written per path
    std::map<std::string, bool> lastResult;
    std::vector<std::string> failures;
    uint64_t nextSequence = 1;
    size_t writing = 0;  // writes taken by the thread and not finished
    bool stopping = false;
    bool noThread = false;  // the thread could not be started
    std::thread thread;
    long ownerProcess = 0;
  };

  State& state();
  uint64_t enqueue(State& state, const std::string& path, std::string contents, Failure failure);
  static void run(State* state);
  static bool write(const std::string& path, const std::string& contents);
  static void record(State& state, const std::string& path, uint64_t sequence, bool ok, Failure failure);
  bool writesInline(State& shared);
  static void drainInline(State& shared);

  std::unique_ptr<State> state_;
  bool synchronous_ = false;
};

}  // namespace engine
