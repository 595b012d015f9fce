/*
 * Exercises the shared texture cache against a fake backend that records image loads and counts
 * textures made from pixels. Files are cached under their full path, whichever way they were
 * named, and pixel images under the key the caller gives. Textures are shared, so removing one
 * from the cache only ends the cache's own hold. The cache, its backend and its default pixel
 * format last beyond a test, and the fixture puts them back.
 */
#include "platform/engine/TextureCache.h"

#include "platform/engine/FileUtils.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/FakeRenderBackend.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

using engine::FileUtils;
using engine::PixelFormat;
using engine::TextureCache;

// Provides two readable images and one that only has the name of an image. The 4096 in the names
// says nothing about the sizes, which are 64x32 and 16x16.
class TextureCacheTest : public ::testing::Test {
 protected:
  TextureCacheTest() : savedPaths_(FileUtils::instance().searchPaths()) {
    FileUtils::instance().setResourceRoot(res_.path());
    FileUtils::instance().setSearchPaths({""});
    EXPECT_TRUE(testsupport::writeTestPng(res_.file("cardsNew4096.png"), 64, 32));
    EXPECT_TRUE(testsupport::writeTestPng(res_.file("cardsClassic4096.png"), 16, 16));
    std::ofstream(res_.file("notes.png")) << "not an image";
    cache_.setRenderBackend(backend_);
  }
  ~TextureCacheTest() override {
    // Moving to another backend empties the cache, so no texture of this test is left for the
    // next.
    cache_.setRenderBackend(nullptr);
    cache_.setDefaultPixelFormat(PixelFormat::RGBA8888);
    FileUtils::instance().setResourceRoot("");
    FileUtils::instance().setSearchPaths(savedPaths_);
  }
  std::vector<std::string> savedPaths_;
  testsupport::TempDir res_;
  std::shared_ptr<testsupport::FakeRenderBackend> backend_ = std::make_shared<testsupport::FakeRenderBackend>();
  TextureCache& cache_ = TextureCache::instance();
};

TEST_F(TextureCacheTest, AnImageIsLoadedOnceAndSharedUnderItsFullPath) {
  const auto byName = cache_.addImage("cardsNew4096.png");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->width(), 64);
  EXPECT_EQ(byName->height(), 32);
  EXPECT_EQ(cache_.addImage("cardsNew4096.png"), byName);
  EXPECT_EQ(cache_.addImage(res_.file("cardsNew4096.png")), byName);
  EXPECT_EQ(cache_.textureForKey(res_.file("cardsNew4096.png")), byName);
  // Three requests under two spellings led to a single load, and the backend was given the full
  // path.
  EXPECT_EQ(backend_->loadedPaths, std::vector<std::string>{res_.file("cardsNew4096.png")});
  EXPECT_EQ(cache_.textureCount(), 1u);
}

TEST_F(TextureCacheTest, AMissingOrUnreadableImageGivesNullAndOneLineNamingIt) {
  testsupport::EngineLogCapture log;
  EXPECT_EQ(cache_.addImage("cardsBlack4096.png"), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.count("cardsBlack4096.png"), 1);
  // A file that can't be found is turned down before the backend is asked.
  EXPECT_TRUE(backend_->loadedPaths.empty());

  log.clear();
  EXPECT_EQ(cache_.addImage("notes.png"), nullptr);
  EXPECT_EQ(log.lines().size(), 1u);
  // This file exists, so the message can name its full path. The failure is not cached as a
  // texture.
  EXPECT_EQ(log.count(res_.file("notes.png")), 1);
  EXPECT_EQ(cache_.textureCount(), 0u);

  log.clear();
  // Without a backend even a readable image gives null, again with a message naming it.
  cache_.setRenderBackend(nullptr);
  EXPECT_EQ(cache_.addImage("cardsNew4096.png"), nullptr);
  EXPECT_EQ(log.count("cardsNew4096.png"), 1);
}

TEST_F(TextureCacheTest, RemovalByKeyAcceptsTheNameOrTheFullPath) {
  const auto first = cache_.addImage("cardsNew4096.png");
  cache_.addImage("cardsClassic4096.png");
  cache_.removeTextureForKey("cardsNew4096.png");
  EXPECT_EQ(cache_.textureForKey("cardsNew4096.png"), nullptr);
  cache_.removeTextureForKey(res_.file("cardsClassic4096.png"));
  EXPECT_EQ(cache_.textureCount(), 0u);
  // Removing a key that was never loaded does nothing.
  cache_.removeTextureForKey("never-loaded.png");

  // Holders keep their texture; the next request loads a fresh one.
  EXPECT_EQ(first->width(), 64);
  const auto second = cache_.addImage("cardsNew4096.png");
  // first is still held, so its address can't be used again and the comparison proves a new
  // object. The third load counted below is this one.
  EXPECT_NE(second, first);
  EXPECT_EQ(backend_->loadedPaths.size(), 3u);
}

TEST_F(TextureCacheTest, OnlyTexturesNobodyHoldsAreUnused) {
  const auto held = cache_.addImage("cardsNew4096.png");
  // The returned pointer is discarded, which leaves the cache as the only holder.
  cache_.addImage("cardsClassic4096.png");
  cache_.removeUnusedTextures();
  EXPECT_EQ(cache_.textureForKey("cardsNew4096.png"), held);
  EXPECT_EQ(cache_.textureForKey("cardsClassic4096.png"), nullptr);

  // Removal by pointer works although the test still holds the texture, unlike the removal of
  // unused ones above.
  cache_.removeTexture(held);
  EXPECT_EQ(cache_.textureCount(), 0u);
  cache_.addImage("cardsClassic4096.png");
  cache_.addImage("cardsNew4096.png");
  cache_.removeAllTextures();
  EXPECT_EQ(cache_.textureCount(), 0u);
}

TEST_F(TextureCacheTest, TexturesFromPixelsAreCachedUnderTheirKey) {
  // 8 x 4 pixels of four bytes each, 128 bytes in all.
  engine::Image image{8, 4, std::vector<uint8_t>(8 * 4 * 4, 255)};
  const auto texture = cache_.addImage(image, "label:Score");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 8);
  // A key already in use returns its texture, and the count below shows that the pixels were not
  // uploaded again.
  EXPECT_EQ(cache_.addImage(image, "label:Score"), texture);
  EXPECT_EQ(cache_.textureForKey("label:Score"), texture);
  EXPECT_EQ(backend_->texturesCreated, 1);

  testsupport::EngineLogCapture log;
  // An image without pixels gives null and a message with the key.
  EXPECT_EQ(cache_.addImage(engine::Image{}, "empty"), nullptr);
  EXPECT_EQ(log.count("empty"), 1);
}

TEST_F(TextureCacheTest, AnotherBackendDropsTheTexturesOfTheOldOne) {
  cache_.addImage("cardsNew4096.png");
  // Setting the same backend again keeps the textures; only a different one makes them useless.
  cache_.setRenderBackend(backend_);
  EXPECT_EQ(cache_.textureCount(), 1u);
  auto other = std::make_shared<testsupport::FakeRenderBackend>();
  cache_.setRenderBackend(other);
  EXPECT_EQ(cache_.textureCount(), 0u);
  EXPECT_NE(cache_.addImage("cardsNew4096.png"), nullptr);
  // The image had been loaded through the old backend, so the new one has to load it itself.
  EXPECT_EQ(other->loadedPaths.size(), 1u);
}

TEST_F(TextureCacheTest, TheDefaultPixelFormatIsKeptAsSet) {
  EXPECT_EQ(cache_.defaultPixelFormat(), PixelFormat::RGBA8888);
  // Each change is only stored and read back here; the saved value is restored at the end.
  const PixelFormat saved = cache_.defaultPixelFormat();
  cache_.setDefaultPixelFormat(PixelFormat::RGBA4444);
  EXPECT_EQ(cache_.defaultPixelFormat(), PixelFormat::RGBA4444);
  cache_.setDefaultPixelFormat(PixelFormat::RGB565);
  EXPECT_EQ(cache_.defaultPixelFormat(), PixelFormat::RGB565);
  cache_.setDefaultPixelFormat(saved);
  EXPECT_EQ(cache_.defaultPixelFormat(), PixelFormat::RGBA8888);

  EXPECT_EQ(engine::pixelFormatName(PixelFormat::RGBA4444), "RGBA4444");
  EXPECT_EQ(engine::pixelFormatName(PixelFormat::RGB565), "RGB565");
  for (const PixelFormat format : {PixelFormat::RGBA8888, PixelFormat::RGB888, PixelFormat::RGBA4444,
                                   PixelFormat::RGB5A1, PixelFormat::RGB565, PixelFormat::A8, PixelFormat::I8,
                                   PixelFormat::AI88}) {
    // Name and format must convert both ways without loss for each listed format, while an unknown
    // name gives no value.
    EXPECT_EQ(engine::pixelFormatFromName(engine::pixelFormatName(format)), format);
  }
  EXPECT_EQ(engine::pixelFormatFromName("RGBA16"), std::nullopt);
}

}  // namespace
