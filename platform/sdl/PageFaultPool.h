// Faults in the pages of newly allocated blocks with a few threads at once.
// The first touch of each page of a fresh block costs a fault, and SDL
// zeroes a texture's pixels as it makes it: one thread faulting a sheet's
// 16 MiB that way takes about 10 ms on a virtual machine, a handful of
// threads a third of that. Any thread may call fault(); the caller works on
// its own block too and returns once every page of it is in.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

namespace sdl {

class PageFaultPool {
 public:
  // helpers: threads beside the caller (0: the caller faults alone).
  explicit PageFaultPool(int helpers = defaultHelperCount());
  // Lets the helpers finish what is queued, then joins them.
  ~PageFaultPool();
  PageFaultPool(const PageFaultPool&) = delete;
  PageFaultPool& operator=(const PageFaultPool&) = delete;

  // Writes one byte (a zero) in every page of the block: only for memory
  // whose contents do not matter yet, such as a block just allocated.
  void fault(void* block, std::size_t bytes);

  [[nodiscard]] int helperCount() const { return static_cast<int>(helpers_.size()); }
  [[nodiscard]] static int defaultHelperCount();

 private:
  struct Slice {
    unsigned char* begin = nullptr;
    std::size_t bytes = 0;
    std::latch* done = nullptr;
  };

  void work();
  // One queued slice done here; false when none was queued.
  bool runQueuedSlice();
  static void run(const Slice& slice);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Slice> slices_;
  bool stopping_ = false;
  std::vector<std::thread> helpers_;
};

// From now on SDL's allocations of a megabyte or more (texture pixels) are
// faulted in by a shared pool before SDL writes them. The other SDL memory
// functions stay as they were, so blocks from before are freed as ever.
// Calling it again does nothing.
void faultLargeSdlBlocksInParallel();

}  // namespace sdl
