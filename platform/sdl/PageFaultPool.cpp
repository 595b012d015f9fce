#include "platform/sdl/PageFaultPool.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>

#if defined(__unix__)
#include <unistd.h>
#endif

namespace sdl {
namespace {

// Below this a block is faulted by its caller alone: waking helpers costs
// more than they save.
constexpr std::size_t kSmallestSlice = std::size_t{512} * 1024;
// SDL allocations from this size on are faulted by the pool.
constexpr std::size_t kLargeBlock = std::size_t{1} << 20;

std::size_t pageSize() {
#if defined(__unix__)
  static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return page;
#else
  return 4096;
#endif
}

}  // namespace

PageFaultPool::PageFaultPool(int helpers) {
  for (int i = 0; i < helpers; ++i) helpers_.emplace_back([this] { work(); });
}

PageFaultPool::~PageFaultPool() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& helper : helpers_) helper.join();
}

int PageFaultPool::defaultHelperCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1u, 5u)) - 1;
}

void PageFaultPool::fault(void* block, std::size_t bytes) {
  if (block == nullptr || bytes == 0) return;
  const std::size_t page = pageSize();
  const std::size_t parts =
      std::min<std::size_t>(helpers_.size() + 1, std::max<std::size_t>(1, bytes / kSmallestSlice));
  const std::size_t sliceBytes = (bytes / parts + page - 1) / page * page;
  auto* begin = static_cast<unsigned char*>(block);
  if (parts == 1 || sliceBytes >= bytes) {
    run({begin, bytes, nullptr});
    return;
  }
  // The caller's slice is the first; the others go to the helpers.
  std::vector<Slice> others;
  for (std::size_t offset = sliceBytes; offset < bytes; offset += sliceBytes) {
    others.push_back({begin + offset, std::min(sliceBytes, bytes - offset), nullptr});
  }
  std::latch done(static_cast<std::ptrdiff_t>(others.size()));
  {
    const std::lock_guard lock(mutex_);
    for (Slice& slice : others) {
      slice.done = &done;
      slices_.push_back(slice);
    }
  }
  wake_.notify_all();
  run({begin, sliceBytes, nullptr});
  // Busy helpers (another block, or none left at exit): the caller lends a hand.
  while (!done.try_wait() && runQueuedSlice()) {
  }
  done.wait();
}

void PageFaultPool::run(const Slice& slice) {
  const std::size_t page = pageSize();
  auto* first = static_cast<volatile unsigned char*>(slice.begin);
  first[0] = 0;
  const auto start = reinterpret_cast<std::uintptr_t>(slice.begin);
  const std::uintptr_t end = start + slice.bytes;
  for (std::uintptr_t at = (start / page + 1) * page; at < end; at += page) {
    *reinterpret_cast<volatile unsigned char*>(at) = 0;
  }
  if (slice.done != nullptr) slice.done->count_down();
}

bool PageFaultPool::runQueuedSlice() {
  Slice slice;
  {
    const std::lock_guard lock(mutex_);
    if (slices_.empty()) return false;
    slice = slices_.front();
    slices_.pop_front();
  }
  run(slice);
  return true;
}

void PageFaultPool::work() {
  for (;;) {
    Slice slice;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !slices_.empty(); });
      if (slices_.empty()) break;  // stopping, and nothing left to do
      slice = slices_.front();
      slices_.pop_front();
    }
    run(slice);
  }
}

namespace {

SDL_malloc_func sdlMalloc = nullptr;

// NOTE: never destroyed: SDL may allocate until the very end of the process.
PageFaultPool& sharedPool() {
  static PageFaultPool* pool = new PageFaultPool();
  return *pool;
}

void* SDLCALL faultingMalloc(size_t bytes) {
  void* block = sdlMalloc(bytes);
  if (block != nullptr && bytes >= kLargeBlock) sharedPool().fault(block, bytes);
  return block;
}

}  // namespace

void faultLargeSdlBlocksInParallel() {
  static std::once_flag once;
  std::call_once(once, [] {
    SDL_calloc_func sdlCalloc = nullptr;
    SDL_realloc_func sdlRealloc = nullptr;
    SDL_free_func sdlFree = nullptr;
    SDL_GetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
    if (sdlMalloc == nullptr) return;
    SDL_SetMemoryFunctions(faultingMalloc, sdlCalloc, sdlRealloc, sdlFree);
  });
}

}  // namespace sdl
