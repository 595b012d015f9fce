// A test fixture for the menus shown at the end of a game: a 1920 x 1080
// headless scene with the interface sheet, a game engine to fill in, and a
// way to open the menu on the scene and to store records.
//
//   class LossMenu : public testsupport::EndMenuFixture<perdeuMenu> { ... };
//   engine_.partidas = 3; perdeuMenu* menu = open();
#pragma once

#include "Classes/pmdEngine.h"
#include "tests/support/MenuFixture.h"
#include "tests/support/UiFixture.h"
#include "vwlib/vwMenuBaseSelector.h"

#include "platform/engine/Settings.h"

#include <gtest/gtest.h>

namespace testsupport {

template <class Menu>
class EndMenuFixture : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui_.sheetsLoaded());
    ASSERT_TRUE(loadInterfaceSheet(1024));
  }

  // The menu added to the scene; it reports to the fixture's receiver unless another is given.
  Menu* open(vwMenuBaseSelector* receiver = nullptr) {
    Menu* menu = Menu::create(receiver ? receiver : &ui_.receiver, &engine_);
    EXPECT_NE(menu, nullptr);
    if (menu) ui_.scene()->addChild(menu, 100);
    return menu;
  }

  static void store(const char* key, double value) { engine::Settings::instance()->setDoubleForKey(key, value); }

  UiFixture ui_{1920, 1080};
  pmdEngine engine_;
};

}  // namespace testsupport
