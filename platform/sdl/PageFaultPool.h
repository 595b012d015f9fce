// Faults in the pages of newly allocated blocks with a few threads at once.
// The first touch of each page of a fresh block costs a fault, and SDL
// zeroes a texture's pixels as it makes it: one thread faulting a sheet's
// 16 MiB that way takes about 10 ms on a virtual machine, a handful of
// threads a third of that. Any thread may call fault(); the caller works on
// its own block too and returns once every page of it is in.
#pragma once

#include "platform/engine/WorkerPool.h"

#include <cstddef>

namespace sdl {

class PageFaultPool {
 public:
  // helpers: slices of a block handed to the pool's workers beside the
  // caller's own (0: the caller faults alone).
  explicit PageFaultPool(int helpers = defaultHelperCount(), engine::WorkerPool& pool = engine::WorkerPool::shared());
  PageFaultPool(const PageFaultPool&) = delete;
  PageFaultPool& operator=(const PageFaultPool&) = delete;

  // Writes one byte (a zero) in every page of the block: only for memory
  // whose contents do not matter yet, such as a block just allocated.
  void fault(void* block, std::size_t bytes);

  [[nodiscard]] int helperCount() const { return helpers_; }
  [[nodiscard]] static int defaultHelperCount();

 private:
  static void faultPages(unsigned char* begin, std::size_t bytes);

  int helpers_;
  engine::JobGroup slices_;
};

// From now on SDL's allocations of a megabyte or more (texture pixels) are
// faulted in by a shared pool before SDL writes them. The other SDL memory
// functions stay as they were, so blocks from before are freed as ever.
// Calling it again does nothing. NOTE: the hook stays for the process's
// life (SDL's audio thread may allocate at any time); the pool's workers end
// by themselves once start-up is over.
void faultLargeSdlBlocksInParallel();

}  // namespace sdl
