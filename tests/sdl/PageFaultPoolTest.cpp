// Pages faulted in by several threads: every page of the block is in memory
// afterwards, none outside it is touched, and callers on many threads at
// once all get their blocks whole.
#include "platform/sdl/PageFaultPool.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

using sdl::PageFaultPool;

const std::size_t kPage = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));

// A fresh private mapping: none of its pages is in memory yet.
class Mapping {
 public:
  explicit Mapping(std::size_t bytes) : bytes_(bytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    block_ = block == MAP_FAILED ? nullptr : static_cast<unsigned char*>(block);
  }
  ~Mapping() {
    if (block_ != nullptr) munmap(block_, bytes_);
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;

  [[nodiscard]] unsigned char* data() const { return block_; }
  // Whether each page of the mapping is in memory.
  [[nodiscard]] std::vector<bool> residentPages() const {
    std::vector<unsigned char> flags((bytes_ + kPage - 1) / kPage);
    if (mincore(block_, bytes_, flags.data()) != 0) return {};
    std::vector<bool> resident;
    for (const unsigned char flag : flags) resident.push_back((flag & 1u) != 0);
    return resident;
  }

 private:
  unsigned char* block_ = nullptr;
  std::size_t bytes_;
};

TEST(PageFaultPool, EveryPageOfTheBlockAndNoOtherIsFaultedIn) {
  for (const int helpers : {0, 1, 4}) {
    SCOPED_TRACE(testing::Message() << helpers << " helpers");
    PageFaultPool pool(helpers);
    EXPECT_EQ(pool.helperCount(), helpers);
    // A block from the middle of the second page to the middle of the page
    // before the last two.
    const std::size_t pages = 1200;
    Mapping mapping(pages * kPage);
    ASSERT_NE(mapping.data(), nullptr);
    const std::size_t start = kPage + kPage / 2;
    const std::size_t end = (pages - 3) * kPage + kPage / 2;
    pool.fault(mapping.data() + start, end - start);
    const std::vector<bool> resident = mapping.residentPages();
    ASSERT_EQ(resident.size(), pages);
    for (std::size_t page = 0; page < pages; ++page) {
      const bool inBlock = page >= 1 && page <= pages - 3;
      ASSERT_EQ(resident[page], inBlock) << "page " << page;
    }
  }
}

TEST(PageFaultPool, SmallAndEmptyBlocksAreFaultedByTheCaller) {
  PageFaultPool pool(2);
  Mapping mapping(4 * kPage);
  ASSERT_NE(mapping.data(), nullptr);
  pool.fault(nullptr, 100);
  pool.fault(mapping.data(), 0);
  EXPECT_EQ(mapping.residentPages(), std::vector<bool>(4, false));
  pool.fault(mapping.data() + 10, 2 * kPage);
  EXPECT_EQ(mapping.residentPages(), (std::vector<bool>{true, true, true, false}));
}

TEST(PageFaultPool, CallersOnManyThreadsEachGetTheirWholeBlock) {
  PageFaultPool pool(3);
  constexpr int kCallers = 6;
  const std::size_t bytes = 2048 * kPage;
  std::vector<std::unique_ptr<Mapping>> mappings;
  for (int i = 0; i < kCallers; ++i) mappings.push_back(std::make_unique<Mapping>(bytes));
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back([&pool, &mappings, bytes, i] { pool.fault(mappings[i]->data(), bytes); });
  }
  for (auto& caller : callers) caller.join();
  for (const auto& mapping : mappings) EXPECT_EQ(mapping->residentPages(), std::vector<bool>(2048, true));
}

TEST(PageFaultPool, SdlKeepsAllocatingAndFreeingAfterTheSwitch) {
  sdl::faultLargeSdlBlocksInParallel();
  sdl::faultLargeSdlBlocksInParallel();
  for (const std::size_t bytes : {std::size_t{24}, std::size_t{3} << 20}) {
    auto* block = static_cast<unsigned char*>(SDL_malloc(bytes));
    ASSERT_NE(block, nullptr);
    block[0] = 1;
    block[bytes - 1] = 2;
    auto* grown = static_cast<unsigned char*>(SDL_realloc(block, bytes * 2));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[0], 1);
    EXPECT_EQ(grown[bytes - 1], 2);
    SDL_free(grown);
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 1024, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  // SDL still hands out zeroed pixels.
  const auto* pixels = static_cast<const uint32_t*>(surface->pixels);
  EXPECT_EQ(pixels[0], 0u);
  EXPECT_EQ(pixels[1024 * 1024 - 1], 0u);
  SDL_FreeSurface(surface);
}

}  // namespace
