/*
 * Writes small sheets and images to a temporary folder and loads them through the shared frame
 * cache, with a fake backend that records which images are asked for. A sheet name is resolved
 * through the search paths, its texture is taken from the folder of the plist, and its frames are
 * then found by name alone. The tests follow what happens when sheets share names, are dropped or
 * are damaged, and when pixels may be released. The frame and texture caches outlive a test, so
 * the fixture empties the one and takes the backend from the other at the end.
 */
#include "platform/engine/SpriteFrameCache.h"

#include "platform/engine/AutoreleasePool.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/RefPtr.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/TextureCache.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/FakeRenderBackend.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::FileUtils;
using engine::SpriteFrameCache;
using engine::TextureCache;
using engine::AutoreleasePool;
using engine::RefPtr;
using engine::Sprite;

// One entry of a generated sheet. The rectangle is the area as stored, so for a rotated frame
// width and height are already swapped against the upright image.
struct TestFrame {
  std::string name;
  int x, y, width, height;
  bool rotated = false;
};

std::string frameXml(const TestFrame& f) {
  const auto integer = [](const char* key, int value) {
    return std::string("<key>") + key + "</key><integer>" + std::to_string(value) + "</integer>";
  };
  // The source size is that of the upright image: a rotated frame stored as 30x20 gets sourceWidth
  // 20 and sourceHeight 30. The vertical offset of 0.5 shows that fractions survive the parsing.
  return "<key>" + f.name + "</key>\n<dict>" + integer("x", f.x) + integer("y", f.y) + integer("width", f.width) +
         integer("height", f.height) + "<key>rotated</key>" + (f.rotated ? "<true/>" : "<false/>") +
         integer("sourceWidth", f.rotated ? f.height : f.width) +
         integer("sourceHeight", f.rotated ? f.width : f.height) +
         "<key>offsetX</key><real>0</real><key>offsetY</key><real>0.5</real></dict>\n";
}

// The default 64x64 matches the card images the fixture writes; the menu sheet passes its own
// 32x16.
std::string sheetXml(const std::string& texture, const std::vector<TestFrame>& frames, int width = 64,
                     int height = 64) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
  for (const auto& frame : frames) xml += frameXml(frame);
  xml += "</dict>\n<key>metadata</key>\n<dict><key>format</key><string>pyramid-sheet-1</string>"
         "<key>texture</key><string>" + texture + "</string><key>width</key><integer>" + std::to_string(width) +
         "</integer><key>height</key><integer>" + std::to_string(height) + "</integer></dict>\n</dict>\n</plist>\n";
  return xml;
}

// Changes the first match only, which decides the frame a damaged case hits. A pattern that is not
// found fails the test, so a case can't pass unnoticed with an undamaged sheet.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Sets up two card sheets that share h1.png and h2.png, plus a menu sheet with a name of its own,
// and points the shared caches at them.
class SpriteFrameCacheTest : public ::testing::Test {
 protected:
  SpriteFrameCacheTest() : savedPaths_(FileUtils::instance().searchPaths()) {
    FileUtils::instance().setResourceRoot(res_.path());
    // Because of the "res" entry, "faces/cardsNew.plist" finds res/faces/cardsNew.plist, while
    // menu.plist lies directly in the root.
    FileUtils::instance().setSearchPaths({"", "res"});
    // An ofstream makes no folders, so these must exist before the sheets are written.
    std::filesystem::create_directories(res_.file("res/faces"));
    EXPECT_TRUE(testsupport::writeTestPng(res_.file("res/faces/cardsNew.png"), 64, 64));
    EXPECT_TRUE(testsupport::writeTestPng(res_.file("res/faces/cardsTraditional.png"), 64, 64));
    EXPECT_TRUE(testsupport::writeTestPng(res_.file("menu.png"), 32, 16));
    write("res/faces/cardsNew.plist",
          sheetXml("cardsNew.png", {{"h1.png", 0, 0, 20, 30}, {"h2.png", 20, 0, 20, 30}, {"new.png", 40, 0, 24, 64}}));
    // h1.png starts at (2, 2) here and at (0, 0) in the other sheet, which lets a test tell whose
    // frame it got. h2.png is stored turned, 30x20 for an upright 20x30.
    write("res/faces/cardsTraditional.plist",
          sheetXml("cardsTraditional.png", {{"h1.png", 2, 2, 20, 30}, {"h2.png", 22, 2, 30, 20, true}}));
    write("menu.plist", sheetXml("menu.png", {{"button.png", 0, 0, 32, 16}}, 32, 16));
    TextureCache::instance().setRenderBackend(backend_);
  }
  ~SpriteFrameCacheTest() override {
    // Frames hold their textures, so they are dropped before the backend is taken away.
    cache_.removeSpriteFrames();
    TextureCache::instance().setRenderBackend(nullptr);
    FileUtils::instance().setResourceRoot("");
    FileUtils::instance().setSearchPaths(savedPaths_);
  }
  void write(const std::string& name, const std::string& text) { std::ofstream(res_.file(name)) << text; }
  // Gives the full path of the sheet that currently supplies the name, or "none" when no loaded
  // sheet has it.
  [[nodiscard]] std::string frameSheet(const std::string& frame) const {
    return cache_.sheetOfFrame(frame).value_or("none");
  }

  // Declared first and filled in the initializer list, so the old paths are copied before the
  // constructor body replaces them.
  std::vector<std::string> savedPaths_;
  testsupport::TempDir res_;
  std::shared_ptr<testsupport::FakeRenderBackend> backend_ = std::make_shared<testsupport::FakeRenderBackend>();
  // A reference to the one shared cache, not a cache of this test; what is loaded stays until it
  // is removed.
  SpriteFrameCache& cache_ = SpriteFrameCache::instance();
};

TEST_F(SpriteFrameCacheTest, ASheetGivesItsFramesOnTheTextureBesideIt) {
  ASSERT_TRUE(cache_.addSpriteFramesWithFile("faces/cardsTraditional.plist"));
  EXPECT_TRUE(cache_.isSpriteFramesWithFileLoaded("faces/cardsTraditional.plist"));
  EXPECT_EQ(cache_.frameCount(), 2u);

  const auto straight = cache_.spriteFrameByName("h1.png");
  ASSERT_NE(straight, nullptr);
  EXPECT_EQ(straight->name, "h1.png");
  EXPECT_EQ(straight->rect, engine::Rect(2, 2, 20, 30));
  EXPECT_FALSE(straight->rotated);
  EXPECT_EQ(straight->originalSize, engine::Size(20, 30));
  EXPECT_EQ(straight->offset, engine::Vec2(0, 0.5f));

  const auto turned = cache_.spriteFrameByName("h2.png");
  ASSERT_NE(turned, nullptr);
  EXPECT_TRUE(turned->rotated);
  // The rectangle stays as stored in the sheet, 30x20, while originalSize gives the upright 20x30.
  EXPECT_EQ(turned->rect, engine::Rect(22, 2, 30, 20));
  EXPECT_EQ(turned->originalSize, engine::Size(20, 30));

  EXPECT_EQ(straight->texture, turned->texture);
  // The sheet names its texture without a folder, yet the texture is cached under the full path
  // beside the plist.
  EXPECT_EQ(straight->texture, TextureCache::instance().textureForKey(res_.file("res/faces/cardsTraditional.png")));
  EXPECT_EQ(frameSheet("h1.png"), res_.file("res/faces/cardsTraditional.plist"));
  EXPECT_EQ(cache_.spriteFrameByName("h3.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, AMissingSheetIsOneLineNamingIt) {
  testsupport::EngineLogCapture log;
  EXPECT_FALSE(cache_.addSpriteFramesWithFile("cardsBlack4096.plist"));
  // The count of all lines guards against a second message from a deeper layer, and the next check
  // against one that leaves out the name.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.count("cardsBlack4096.plist"), 1);
  EXPECT_FALSE(cache_.isSpriteFramesWithFileLoaded("cardsBlack4096.plist"));
}

TEST_F(SpriteFrameCacheTest, LoadingASheetTwiceChangesNothing) {
  ASSERT_TRUE(cache_.addSpriteFramesWithFile("faces/cardsNew.plist"));
  // Holding the frame makes the later comparison one of identity: a reload would have put a new
  // object under the name.
  const auto frame = cache_.spriteFrameByName("h1.png");
  EXPECT_TRUE(cache_.addSpriteFramesWithFile("faces/cardsNew.plist"));
  // The full path counts as the same sheet as the name found through the search paths.
  EXPECT_TRUE(cache_.addSpriteFramesWithFile(res_.file("res/faces/cardsNew.plist")));
  EXPECT_EQ(cache_.frameCount(), 3u);
  EXPECT_EQ(cache_.spriteFrameByName("h1.png"), frame);
  EXPECT_EQ(backend_->loadedPaths.size(), 1u);
}

TEST_F(SpriteFrameCacheTest, DroppingASheetRemovesOnlyItsFrames) {
  ASSERT_TRUE(cache_.addSpriteFramesWithFile("faces/cardsNew.plist"));
  ASSERT_TRUE(cache_.addSpriteFramesWithFile("menu.plist"));
  // Keeps a share in the frame beyond the removal of its sheet, as a sprite on screen would.
  const auto held = cache_.spriteFrameByName("new.png");

  cache_.removeSpriteFramesFromFile("faces/cardsNew.plist");
  EXPECT_FALSE(cache_.isSpriteFramesWithFileLoaded("faces/cardsNew.plist"));
  EXPECT_EQ(cache_.spriteFrameByName("h1.png"), nullptr);
  EXPECT_EQ(cache_.spriteFrameByName("new.png"), nullptr);
  EXPECT_NE(cache_.spriteFrameByName("button.png"), nullptr);
  EXPECT_EQ(held->rect.size, engine::Size(24, 64));  // a sprite's frame outlives the cache entry

  cache_.removeSpriteFramesFromFile(res_.file("menu.plist"));  // by full path
  EXPECT_EQ(cache_.frameCount(), 0u);
  cache_.removeSpriteFramesFromFile("menu.plist");  // not loaded: nothing happens

  ASSERT_TRUE(cache_.addSpriteFramesWithFile("faces/cardsNew.plist"));
  ASSERT_TRUE(cache_.addSpriteFramesWithFile("menu.plist"));
  cache_.removeSpriteFrames();
  EXPECT_EQ(cache_.frameCount(), 0u);
  EXPECT_FALSE(cache_.isSpriteFramesWithFileLoaded("menu.plist"));
}

// Face designs share frame names: the sheet loaded last is the one seen, and
// dropping it shows the other again (a design switch drops some sheets only).
TEST_F(SpriteFrameCacheTest, TheLastSheetLoadedWinsASharedNameAndDroppingItUncoversTheOther) {
  // The order of loading matters: the traditional sheet goes underneath, and the new one covers
  // its h1.png and h2.png.
  ASSERT_TRUE(cache_.addSpriteFramesWithFile("faces/cardsTraditional.plist"));
  ASSERT_TRUE(cache_.addSpriteFramesWithFile("faces/cardsNew.plist"));
  const std::string traditional = res_.file("res/faces/cardsTraditional.plist");
  const std::string fresh = res_.file("res/faces/cardsNew.plist");
  EXPECT_EQ(frameSheet("h1.png"), fresh);
  ASSERT_NE(cache_.spriteFrameByName("h1.png"), nullptr);
  EXPECT_EQ(cache_.spriteFrameByName("h1.png")->rect.origin, engine::Vec2(0, 0));

  cache_.removeSpriteFramesFromFile("faces/cardsNew.plist");
  EXPECT_EQ(frameSheet("h1.png"), traditional);
  EXPECT_EQ(frameSheet("h2.png"), traditional);
  ASSERT_NE(cache_.spriteFrameByName("h1.png"), nullptr);
  EXPECT_EQ(cache_.spriteFrameByName("h1.png")->rect.origin, engine::Vec2(2, 2));
  // This name was only in the dropped sheet, so nothing lies beneath it to be uncovered.
  EXPECT_EQ(cache_.spriteFrameByName("new.png"), nullptr);

  // Adding a sheet already loaded puts it back on top.
  ASSERT_TRUE(cache_.addSpriteFramesWithFile("faces/cardsNew.plist"));
  EXPECT_EQ(frameSheet("h1.png"), fresh);
  // The repeated add only moves the sheet to the top. new.png has no rival there, so it still
  // comes from the other sheet.
  EXPECT_TRUE(cache_.addSpriteFramesWithFile("faces/cardsTraditional.plist"));
  EXPECT_EQ(frameSheet("h1.png"), traditional);
  EXPECT_EQ(frameSheet("new.png"), fresh);

  cache_.removeSpriteFramesFromFile("faces/cardsTraditional.plist");
  EXPECT_EQ(frameSheet("h1.png"), fresh);
  EXPECT_EQ(frameSheet("h2.png"), fresh);
  // The three names of cardsNew are left; the covered entries went with the traditional sheet.
  EXPECT_EQ(cache_.frameCount(), 3u);
}

TEST_F(SpriteFrameCacheTest, ADamagedOrForeignSheetIsRefusedWhole) {
  // b.png fills the sheet to its limits, 20 + 44 = 64 across and 64 down, so moving or growing it
  // by one pixel already takes it outside. a.png comes first in the text, so patterns found in
  // both frames damage that one.
  const std::string good = sheetXml("cardsNew.png", {{"a.png", 0, 0, 20, 30}, {"b.png", 20, 0, 44, 64}});
  // Each case spoils one thing in an otherwise valid sheet, apart from the few that replace the
  // text or its form altogether. With x at 21 the right edge becomes 65. The huge width added to x
  // 20 would exceed a 32-bit int, so a plain sum could not be relied on to catch it. The last two
  // texture cases name an image that does exist, menu.png in the root, and are refused for where
  // it lies.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"not XML at all", "frames = a.png"},
      {"another root", replaced(replaced(good, "<plist version=\"1.0\">", "<array>"), "</plist>", "</array>")},
      {"another format", replaced(good, "pyramid-sheet-1", "pyramid-sheet-2")},
      {"no format", replaced(good, "<key>format</key><string>pyramid-sheet-1</string>", "")},
      {"foreign plist",
       "<plist version=\"1.0\"><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key>"
       "<string>{{0,0},{20,30}}</string></dict></dict><key>metadata</key><dict><key>format</key>"
       "<integer>2</integer><key>textureFileName</key><string>cardsNew.png</string></dict></dict></plist>"},
      {"no metadata", replaced(good, "<key>metadata</key>", "<key>other</key>")},
      {"a frame key missing", replaced(good, "<key>rotated</key><false/>", "")},
      {"a key without a value", replaced(good, "</dict>\n</dict>\n</plist>", "<key>extra</key></dict>\n</dict>\n</plist>")},
      {"a frame twice", replaced(good, "<key>b.png</key>", "<key>a.png</key>")},
      {"a negative width", replaced(good, "<key>width</key><integer>44</integer>", "<key>width</key><integer>-44</integer>")},
      {"a negative source size",
       replaced(good, "<key>sourceHeight</key><integer>30</integer>", "<key>sourceHeight</key><integer>-30</integer>")},
      {"an integer as a string", replaced(good, "<key>x</key><integer>20</integer>", "<key>x</key><string>20</string>")},
      {"an integer with junk", replaced(good, "<key>x</key><integer>20</integer>", "<key>x</key><integer>20px</integer>")},
      {"a bad real", replaced(good, "<real>0.5</real>", "<real>half</real>")},
      {"rotated not a bool", replaced(good, "<key>rotated</key><false/>", "<key>rotated</key><string>no</string>")},
      {"a frame past the right edge", replaced(good, "<key>x</key><integer>20</integer>", "<key>x</key><integer>21</integer>")},
      {"a frame above the top", replaced(good, "<key>y</key><integer>0</integer>", "<key>y</key><integer>-1</integer>")},
      {"a frame past the bottom", replaced(good, "<key>height</key><integer>64</integer>", "<key>height</key><integer>65</integer>")},
      {"a huge frame", replaced(good, "<key>width</key><integer>44</integer>", "<key>width</key><integer>2147483647</integer>")},
      {"a missing texture", replaced(good, "<string>cardsNew.png</string>", "<string>cardsGone.png</string>")},
      {"an absolute texture", replaced(good, "<string>cardsNew.png</string>", "<string>" + res_.file("menu.png") + "</string>")},
      {"a texture outside the folder", replaced(good, "<string>cardsNew.png</string>", "<string>../../menu.png</string>")},
  };
  // A good sheet stays loaded throughout, to show that a refusal leaves the frames of others
  // alone.
  ASSERT_TRUE(cache_.addSpriteFramesWithFile("menu.plist"));
  const auto menuButton = cache_.spriteFrameByName("button.png");
  for (const auto& damaged : cases) {
    SCOPED_TRACE(damaged.what);
    // All cases use the same path, so a refusal must not be remembered for the file.
    write("res/faces/damaged.plist", damaged.text);
    // A new capture for each case keeps the count below at one message per refusal.
    testsupport::EngineLogCapture log;
    EXPECT_FALSE(cache_.addSpriteFramesWithFile("faces/damaged.plist"));
    EXPECT_EQ(log.count("sheet " + res_.file("res/faces/damaged.plist") + " refused"), 1);
    EXPECT_FALSE(cache_.isSpriteFramesWithFileLoaded("faces/damaged.plist"));
    // a.png is intact in many of the cases, yet it must not appear: no part of a refused sheet is
    // added.
    EXPECT_EQ(cache_.spriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(cache_.frameCount(), 1u);
    EXPECT_EQ(cache_.spriteFrameByName("button.png"), menuButton);
    // A refused sheet leaves no texture of its own behind.
    EXPECT_EQ(TextureCache::instance().textureCount(), 1u);
  }
  // The undamaged text loads from the path refused so often before, which also shows that the
  // cases failed through their changes alone. The count is then a.png, b.png and button.png.
  write("res/faces/damaged.plist", good);
  EXPECT_TRUE(cache_.addSpriteFramesWithFile("faces/damaged.plist"));
  EXPECT_EQ(cache_.frameCount(), 3u);
}

}  // namespace

namespace {

// What the director does after every step.
int releaseUnusedPixels() {
  const SpriteFrameCache& frames = SpriteFrameCache::instance();
  return TextureCache::instance().releaseUnusedPixels(
      [&frames](const engine::Texture& texture, long references) { return frames.holdsOnly(texture, references); });
}

}  // namespace

TEST_F(SpriteFrameCacheTest, ASheetsPixelsStayWhileAnythingHoldsItsFramesOrTextureAndGoAfter) {
  ASSERT_TRUE(cache_.addSpriteFramesWithFile("faces/cardsNew.plist"));
  ASSERT_TRUE(cache_.addSpriteFramesWithFile("menu.plist"));
  // Raw pointers are kept on purpose: a shared pointer here would count as a holder and keep the
  // pixels. The texture cache keeps the objects alive.
  const engine::Texture* faces = TextureCache::instance().textureForKey(res_.file("res/faces/cardsNew.png")).get();
  const engine::Texture* menu = TextureCache::instance().textureForKey(res_.file("menu.png")).get();
  ASSERT_TRUE(faces && menu);
  // One reference for each cached frame nobody else holds: three in the card sheet, one in the
  // menu sheet.
  EXPECT_EQ(cache_.unusedFrameReferences(*faces), 3);
  EXPECT_EQ(cache_.unusedFrameReferences(*menu), 1);
  // Loading a sheet decodes nothing; a sprite that takes one of its frames
  // starts its pixels (and a draw of the other would).
  EXPECT_FALSE(faces->holdsPixels());
  EXPECT_FALSE(menu->holdsPixels());
  {
    const RefPtr<Sprite> sprite(Sprite::createWithSpriteFrameName("h1.png"));
    // Draining drops the pool's reference, leaving the RefPtr as the sprite's owner, so the sprite
    // and its hold on the frame end with this block.
    AutoreleasePool::instance().drain();
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(faces->holdsPixels());
    EXPECT_FALSE(menu->holdsPixels());
  }
  // Gives the menu sheet pixels as well, so that the next release has one texture to clear and one
  // to keep.
  menu->prefetchPixels();

  // A frame held (by a sprite, say) keeps its sheet's pixels; the other sheet's go.
  auto shown = cache_.spriteFrameByName("h2.png");
  // Only the menu's pixels go; the one held frame is enough to keep the whole card texture.
  EXPECT_EQ(releaseUnusedPixels(), 1);
  EXPECT_TRUE(faces->holdsPixels());
  EXPECT_FALSE(menu->holdsPixels());
  // So does the texture held on its own.
  auto texture = shown->texture;
  shown.reset();
  // Zero, because the menu has no pixels left and the card texture is still held.
  EXPECT_EQ(releaseUnusedPixels(), 0);
  EXPECT_TRUE(faces->holdsPixels());

  // Nothing but the caches left: the pixels go, the sheet and its frames stay.
  texture.reset();
  EXPECT_EQ(releaseUnusedPixels(), 1);
  EXPECT_FALSE(faces->holdsPixels());
  EXPECT_EQ(cache_.spriteFrameByName("h1.png")->texture.get(), faces);
  // A texture already without pixels is not counted again.
  EXPECT_EQ(releaseUnusedPixels(), 0);
}
