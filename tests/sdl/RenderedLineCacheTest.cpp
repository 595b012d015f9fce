// Rendered lines kept by font, pixel size and text, within a byte budget.
#include "platform/sdl/RenderedLineCache.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<const engine::Image> lineOf(int width, uint8_t shade) {
  return std::make_shared<const engine::Image>(
      engine::Image{width, 10, std::vector<uint8_t>(static_cast<size_t>(width) * 10 * 4, shade)});
}

const std::string kLato = "/fonts/Lato-Bold.ttf";

TEST(RenderedLineCache, FindsALineOnlyByItsFontSizeAndText) {
  sdl::RenderedLineCache cache;
  cache.keep(kLato, 20, "Undo", lineOf(40, 1));
  const auto found = cache.find(kLato, 20, "Undo");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->width, 40);
  EXPECT_EQ(found->rgba, lineOf(40, 1)->rgba);
  EXPECT_EQ(cache.find(kLato, 21, "Undo"), nullptr);
  EXPECT_EQ(cache.find(kLato, 20, "Und"), nullptr);
  EXPECT_EQ(cache.find("/fonts/Comfortaa.ttf", 20, "Undo"), nullptr);
  // The parts of the key do not run into each other.
  cache.keep(kLato, 2, "0Undo", lineOf(8, 2));
  EXPECT_EQ(cache.find(kLato, 20, "Undo")->width, 40);
  EXPECT_EQ(cache.find(kLato, 2, "0Undo")->width, 8);
}

TEST(RenderedLineCache, AFoundLineOutlivesItsEntry) {
  sdl::RenderedLineCache cache(2000);
  cache.keep(kLato, 20, "a", lineOf(40, 7));
  const auto found = cache.find(kLato, 20, "a");
  cache.keep(kLato, 20, "b", lineOf(40, 8));  // "a" goes to make room
  ASSERT_EQ(cache.find(kLato, 20, "a"), nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->rgba, lineOf(40, 7)->rgba);
}

TEST(RenderedLineCache, KeepsWithinItsBudgetDroppingTheLeastRecentlyUsed) {
  // Room for about three lines of 1600 bytes.
  sdl::RenderedLineCache cache(5000);
  cache.keep(kLato, 20, "a", lineOf(40, 1));
  cache.keep(kLato, 20, "b", lineOf(40, 2));
  cache.keep(kLato, 20, "c", lineOf(40, 3));
  ASSERT_NE(cache.find(kLato, 20, "a"), nullptr);  // now the most recent
  cache.keep(kLato, 20, "d", lineOf(40, 4));
  EXPECT_EQ(cache.find(kLato, 20, "b"), nullptr) << "least recently used";
  EXPECT_NE(cache.find(kLato, 20, "a"), nullptr);
  EXPECT_NE(cache.find(kLato, 20, "c"), nullptr);
  EXPECT_NE(cache.find(kLato, 20, "d"), nullptr);
  EXPECT_LE(cache.bytes(), 5000u);
  // Kept again: replaced, not counted twice.
  cache.keep(kLato, 20, "d", lineOf(40, 5));
  EXPECT_EQ(cache.find(kLato, 20, "d")->rgba[0], 5);
  EXPECT_EQ(cache.size(), 3u);
  // Larger than the whole budget: not kept, nothing else dropped.
  cache.keep(kLato, 20, "huge", lineOf(400, 6));
  EXPECT_EQ(cache.find(kLato, 20, "huge"), nullptr);
  EXPECT_EQ(cache.size(), 3u);
}

}  // namespace
