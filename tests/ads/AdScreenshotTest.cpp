// The ads as the player sees them, drawn by the headless renderer: the house
// panel over a menu panel, and the full-screen ad over the whole table. Set
// PYRAMID_AD_SHOT_DIR to keep the pictures as PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/ads/vxAdInterface.h"
#include "platform/engine/Director.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Scene.h"
#include "platform/sdl/HeadlessBackend.h"
#include "tests/ads/AdTestSupport.h"
#include "tests/support/HeadlessFixture.h"

namespace {

constexpr engine::Color4B kTable{24, 44, 120, 255};
constexpr engine::Color4B kMenuPanel{74, 74, 74, 255};

struct Pixel {
  uint8_t r, g, b;
  bool operator==(const Pixel&) const = default;
};

// The pixel at a point of the design area (y up), on a view drawn at scale 1.
Pixel pixelAt(const engine::Image& image, float x, float y) {
  const int px = int(x);
  const int py = image.height - 1 - int(y);
  const std::size_t i = (std::size_t(py) * std::size_t(image.width) + std::size_t(px)) * 4;
  return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
}

int countPixels(const engine::Image& image, Pixel colour) {
  int count = 0;
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    if (Pixel{image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]} == colour) ++count;
  }
  return count;
}

void keep(const engine::Image& image, const std::string& name) {
  if (const char* dir = std::getenv("PYRAMID_AD_SHOT_DIR")) {
    EXPECT_TRUE(sdl::savePng(image, std::string(dir) + "/" + name));
  }
}

// A table with a menu panel in the middle, as the game's victory menu lays it out.
engine::Rect buildTable(engine::Scene& scene, engine::Size screen) {
  scene.addChild(engine::LayerColor::create(kTable, screen.width, screen.height));
  const float side = std::min(screen.width, screen.height) * 0.85f;
  const engine::Rect panel((screen.width - side) / 2.0f, (screen.height - side) / 2.0f, side, side);
  engine::LayerColor* menu = engine::LayerColor::create(kMenuPanel, side, side);
  menu->setPosition(panel.origin);
  scene.addChild(menu, 100);
  return panel;
}

TEST(AdPictures, HousePanelSitsOnTheMenuPanelsLowerLeftCorner) {
  testsupport::HeadlessFixture fx(800, 480);
  if (!fx.ready()) GTEST_SKIP() << "no software renderer";
  engine::Scene* scene = engine::Scene::create();
  fx.director().runWithScene(scene);
  const engine::Rect panel = buildTable(*scene, {800.0f, 480.0f});

  vxAdInterface house(vxAdTypeHouse, "VXAd_and.cfg", {panel.size.width, panel.size.width * 0.5f});
  house.showAd(true);
  house.setPosition({panel.origin.x, panel.origin.y});
  fx.advance(0.6f);
  ASSERT_TRUE(house.isShowing());
  const engine::Image shot = fx.screenshot();
  keep(shot, "house-ad.png");

  const Pixel grey{kMenuPanel.r, kMenuPanel.g, kMenuPanel.b};
  const float adTop = panel.origin.y + panel.size.width * 0.5f;
  // Inside the ad: its creative, not the menu; just above it: the menu again.
  EXPECT_NE(pixelAt(shot, panel.origin.x + 4, panel.origin.y + 4), grey);
  EXPECT_NE(pixelAt(shot, panel.origin.x + panel.size.width - 4, adTop - 4), grey);
  EXPECT_EQ(pixelAt(shot, panel.origin.x + 4, adTop + 4), grey);
  EXPECT_EQ(pixelAt(shot, panel.origin.x + panel.size.width / 2, panel.origin.y + panel.size.height - 4), grey);
}

TEST(AdPictures, FullScreenAdHidesTheWholeTableInBothShapes) {
  for (const auto& [width, height, name] :
       {std::tuple{800, 480, "interstitial-landscape.png"}, std::tuple{480, 800, "interstitial-portrait.png"}}) {
    testsupport::HeadlessFixture fx(width, height);
    if (!fx.ready()) GTEST_SKIP() << "no software renderer";
    engine::Scene* scene = engine::Scene::create();
    fx.director().runWithScene(scene);
    buildTable(*scene, {float(width), float(height)});

    vxAdInterface interstitial(vxAdTypeInterstitial, "VXAd_and.cfg", {});
    fx.advance(0.6f);
    const Pixel table{kTable.r, kTable.g, kTable.b};
    EXPECT_GT(countPixels(fx.screenshot(), table), 0);
    interstitial.showAd(true);
    fx.advance(2.0f);  // long enough for the close badge
    const engine::Image shot = fx.screenshot();
    keep(shot, name);
    EXPECT_EQ(countPixels(shot, table), 0) << name;

    fx.touchBegan(1, {10.0f, 10.0f});
    fx.touchEnded(1, {10.0f, 10.0f});
    fx.advance(0.0f);
    EXPECT_GT(countPixels(fx.screenshot(), table), 0) << name;
  }
}

}  // namespace
