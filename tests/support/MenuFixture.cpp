/*
 * Measures nodes in world space, compares boxes with a tolerance and reads pixels from rendered
 * frames. Image rows are stored from the top down while callers count y upwards, so both pixel
 * readers flip the row before indexing four bytes per pixel. Neither checks its range: the caller
 * must pass a point inside a non-empty image.
 */
#include "tests/support/MenuFixture.h"

#include "vwlib/vkLib.h"
#include "vwlib/vwLocalizedString.h"

#include "platform/engine/SpriteFrameCache.h"
#include "platform/sdl/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>

namespace testsupport {

// Converts two opposite corners and subtracts them, so scaling by the node or its parents is
// included in the size.
engine::Rect worldBox(const engine::Node* node) {
  const engine::Vec2 low = node->convertToWorldSpace({0, 0});
  const engine::Vec2 high = node->convertToWorldSpace({node->contentSize().width, node->contentSize().height});
  return {low, engine::Size(high.x - low.x, high.y - low.y)};
}

engine::Vec2 middleOf(const engine::Node* node) {
  const engine::Rect box = worldBox(node);
  return {box.midX(), box.midY()};
}

bool inside(const engine::Rect& inner, const engine::Rect& outer) {
  // An inner left edge at 9.6 still counts as inside an outer edge at 10, while 9.4 does not.
  constexpr float slack = 0.5f;
  return inner.minX() >= outer.minX() - slack && inner.maxX() <= outer.maxX() + slack &&
         inner.minY() >= outer.minY() - slack && inner.maxY() <= outer.maxY() + slack;
}

void expectRect(const engine::Rect& actual, const engine::Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.origin.x, expected.origin.x, 0.01f) << what;
  EXPECT_NEAR(actual.origin.y, expected.origin.y, 0.01f) << what;
  EXPECT_NEAR(actual.size.width, expected.size.width, 0.01f) << what;
  EXPECT_NEAR(actual.size.height, expected.size.height, 0.01f) << what;
}

bool loadInterfaceSheet(int tier) {
  const std::string sheet = "interfaceImages" + std::to_string(tier) + ".plist";
  return engine::SpriteFrameCache::instance().addSpriteFramesWithFile(vwLocalizedStringS(sheet.c_str(), ""));
}

Pixel pixelAt(const engine::Image& image, int x, int y) {
  // In an image 320 rows high, y = 0 reads stored row 319 and y = 319 reads row 0.
  const std::size_t i = (std::size_t(image.height - 1 - y) * std::size_t(image.width) + std::size_t(x)) * 4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

std::pair<int, int> rowSpan(const engine::Image& image, int y, Pixel colour, bool unlike) {
  int first = -1, last = -1;
  for (int x = 0; x < image.width; ++x) {
    // Skips matching pixels when unlike is set and the others when it is not. Gaps between the
    // first and last hit are not reported.
    if ((pixelAt(image, x, y) == colour) == unlike) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

engine::Color4B pixelAt(const engine::Image& image, engine::Vec2 at) {
  // Scales scene points to image pixels: 960 columns over a screen 480 wide give 2, so x = 100.5
  // reads column 201. The screen size must be current and nonzero, and a point on the top or right
  // edge already falls outside.
  const float sx = static_cast<float>(image.width) / vkLib::varScreenSize.width;
  const float sy = static_cast<float>(image.height) / vkLib::varScreenSize.height;
  const int x = static_cast<int>(at.x * sx);
  const int y = image.height - 1 - static_cast<int>(at.y * sy);
  const size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
  return {image.rgba[offset], image.rgba[offset + 1], image.rgba[offset + 2], image.rgba[offset + 3]};
}

void keep(const engine::Image& image, const std::string& name) {
  if (const char* dir = std::getenv("PYRAMID_MENU_SHOT_DIR")) {
    EXPECT_TRUE(sdl::savePng(image, std::string(dir) + "/" + name));
  }
}

}  // namespace testsupport
