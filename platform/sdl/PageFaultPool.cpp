#include "platform/sdl/PageFaultPool.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>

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

// One slice of a block for a worker. Counted down whether it ran or was
// dropped unrun (faulting is only a head start: the caller's writes fault
// whatever is left).
struct Slice {
  unsigned char* begin = nullptr;
  std::size_t bytes = 0;
  std::latch* done = nullptr;
  Slice(unsigned char* b, std::size_t n, std::latch* d) : begin(b), bytes(n), done(d) {}
  Slice(const Slice&) = delete;
  Slice& operator=(const Slice&) = delete;
  ~Slice() { done->count_down(); }
};

}  // namespace

PageFaultPool::PageFaultPool(int helpers, engine::WorkerPool& pool) : helpers_(std::max(0, helpers)), slices_(pool, true) {}

int PageFaultPool::defaultHelperCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1u, 5u)) - 1;
}

void PageFaultPool::fault(void* block, std::size_t bytes) {
  if (block == nullptr || bytes == 0) return;
  const std::size_t page = pageSize();
  const std::size_t parts =
      std::min<std::size_t>(static_cast<std::size_t>(helpers_) + 1, std::max<std::size_t>(1, bytes / kSmallestSlice));
  const std::size_t sliceBytes = (bytes / parts + page - 1) / page * page;
  auto* begin = static_cast<unsigned char*>(block);
  if (parts == 1 || sliceBytes >= bytes) {
    faultPages(begin, bytes);
    return;
  }
  // The caller's slice is the first; the others go to the workers.
  const std::size_t others = (bytes - 1) / sliceBytes;
  std::latch done(static_cast<std::ptrdiff_t>(others));
  for (std::size_t offset = sliceBytes; offset < bytes; offset += sliceBytes) {
    auto slice = std::make_shared<Slice>(begin + offset, std::min(sliceBytes, bytes - offset), &done);
    slices_.submit([slice] { faultPages(slice->begin, slice->bytes); });
  }
  faultPages(begin, sliceBytes);
  // Busy workers (another block, a decode): the caller lends a hand.
  while (!done.try_wait() && slices_.runOneQueued()) {
  }
  done.wait();
}

void PageFaultPool::faultPages(unsigned char* begin, std::size_t bytes) {
  const std::size_t page = pageSize();
  auto* first = reinterpret_cast<volatile unsigned char*>(begin);
  first[0] = 0;
  const auto start = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t end = start + bytes;
  for (std::uintptr_t at = (start / page + 1) * page; at < end; at += page) {
    *reinterpret_cast<volatile unsigned char*>(at) = 0;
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
