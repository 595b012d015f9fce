/*
 * Turns widget callbacks into short text lines and sets up the running scene they happen in. The
 * fixture loads two image sheets, puts an empty scene on the director and feeds touches through
 * the headless fixture. Tests add widgets to that scene, tap, then compare the receiver's call
 * list, which keeps the order of arrival.
 */
#include "tests/support/UiFixture.h"

#include "vwlib/vwButton.h"

#include "platform/engine/SpriteFrameCache.h"

namespace testsupport {

namespace {

std::string tagOf(vwButton* button) { return button ? std::to_string(button->tag()) : "null"; }

}  // namespace

void RecordingReceiver::vkWBTouchBegan(engine::Touch*, engine::Event*, vwButton* button) {
  calls.push_back("began " + tagOf(button));
}

void RecordingReceiver::vkWBTouchMoved(engine::Touch*, engine::Event*, vwButton* button) {
  calls.push_back("moved " + tagOf(button));
}

void RecordingReceiver::vkWBTouchEnded(engine::Touch*, engine::Event*, vwButton* button) {
  calls.push_back("ended " + tagOf(button));
}

void RecordingReceiver::vkWBTouchCancelled(engine::Touch*, engine::Event*, vwButton* button) {
  calls.push_back("cancelled " + tagOf(button));
}

void RecordingReceiver::onMenuButtonPressed(int code) { calls.push_back("code " + std::to_string(code)); }

std::vector<int> RecordingReceiver::codes() const {
  std::vector<int> result;
  for (const std::string& call : calls) {
    // Only menu reports start with "code "; the number follows those five characters, so "code
    // 665000" gives 665000.
    if (call.rfind("code ", 0) == 0) result.push_back(std::stoi(call.substr(5)));
  }
  return result;
}

UiFixture::UiFixture(int width, int height, int tier) : fx_(width, height) {
  const std::string suffix = std::to_string(tier) + ".plist";
  auto& frames = engine::SpriteFrameCache::instance();
  // A tier of 1024 asks for genericComponents1024.plist first; if that fails, the menu sheet is
  // not tried and sheetsLoaded() stays false.
  sheetsLoaded_ = frames.addSpriteFramesWithFile("genericComponents" + suffix) &&
                  frames.addSpriteFramesWithFile("menuImages" + suffix);
  scene_ = engine::Scene::create();
  fx_.director().runWithScene(scene_);
  fx_.advance(0.0f);
}

void UiFixture::tap(engine::Vec2 at, int id) {
  fx_.touchBegan(id, at);
  fx_.touchEnded(id, at);
}

}  // namespace testsupport
