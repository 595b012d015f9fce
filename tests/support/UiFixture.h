// A headless engine for widget tests: an application object (so localized
// texts are looked up), a running scene of the given size, the baked sheets
// that hold the dialog, button and options-menu images, and a receiver that
// records what buttons and menus report to it.
//
//   testsupport::UiFixture ui(1920, 1080);
//   vwButton* b = vwButton::vkSCreate(&ui.receiver, "base_btn.png", nullptr, nullptr);
//   ui.scene()->addChild(b); ui.tap({10, 10});
#pragma once

#include "tests/support/HeadlessFixture.h"
#include "vwlib/vwButtonSelector.h"
#include "vwlib/vwMenuBaseSelector.h"

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"

#include <string>
#include <vector>

namespace testsupport {

// Records every report: "began 12", "moved 12", "ended 12", "cancelled 12"
// (button tags) and "code 665000" (menu codes).
class RecordingReceiver : public vwButtonSelector, public vwMenuBaseSelector {
 public:
  void vkWBTouchBegan(engine::Touch* touch, engine::Event* event, vwButton* button) override;
  void vkWBTouchMoved(engine::Touch* touch, engine::Event* event, vwButton* button) override;
  void vkWBTouchEnded(engine::Touch* touch, engine::Event* event, vwButton* button) override;
  void vkWBTouchCancelled(engine::Touch* touch, engine::Event* event, vwButton* button) override;
  void onMenuButtonPressed(int code) override;

  [[nodiscard]] std::vector<int> codes() const;
  std::vector<std::string> calls;
};

class UiFixture {
 public:
  // The sheet tier to load: 1024 is quick to decode; the screenshots use the
  // tier the game picks for the screen.
  explicit UiFixture(int width = 1920, int height = 1080, int tier = 1024);
  UiFixture(const UiFixture&) = delete;
  UiFixture& operator=(const UiFixture&) = delete;

  [[nodiscard]] HeadlessFixture& fx() { return fx_; }
  [[nodiscard]] engine::Scene* scene() const { return scene_; }
  // False when the sheets could not be loaded (the test should fail loudly).
  [[nodiscard]] bool sheetsLoaded() const { return sheetsLoaded_; }

  // A press and release at one point.
  void tap(engine::Vec2 at, int id = 1);
  void advance(float seconds) { fx_.advance(seconds); }

  RecordingReceiver receiver;

 private:
  // Never launched: it only makes the application object exist.
  class IdleApplication : public engine::Application {
   public:
    bool applicationDidFinishLaunching() override { return false; }
  };

  IdleApplication application_;
  HeadlessFixture fx_;
  engine::Scene* scene_ = nullptr;
  bool sheetsLoaded_ = false;
};

}  // namespace testsupport
