// A games base scene for tests: every hook it fills notes its name, the
// touch filter reads a clock the test sets, and the ads it asks for are noted
// with their type and size before they are made.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "vxLibGames/vxGamesMainScene.h"

namespace testsupport {

class RecordingGamesScene : public vxGamesMainScene {
 public:
  // Created with init(colourType, false); autoreleased; null on failure.
  static RecordingGamesScene* create(int colourType = 1) {
    auto* scene = new RecordingGamesScene();
    if (!scene->init(colourType, false)) {
      delete scene;
      return nullptr;
    }
    return engine::autoreleased(scene);
  }

  // The scene put on stage in a fresh engine scene, which the director runs.
  static RecordingGamesScene* createRunning(int colourType = 1) {
    RecordingGamesScene* layer = create(colourType);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    engine::Director::instance()->runWithScene(scene);
    // Only what happens from now on.
    layer->calls.clear();
    return layer;
  }

  [[nodiscard]] int count(const std::string& hook) const {
    int n = 0;
    for (const auto& call : calls) n += call == hook ? 1 : 0;
    return n;
  }

  uint64_t now = 1'000'000;
  bool beganAnswer = true;
  bool endedAnswer = true;
  std::vector<std::string> calls;
  std::vector<std::pair<vxAdType, vxAdSize>> adsAsked;
  std::vector<vxAdEvent> adEvents;
  std::vector<int> menuCodes;

  void msckeyBackClicked(float) override { calls.push_back("back"); }
  void msckeyMenuClicked(float) override { calls.push_back("menu"); }
  void mcsEvScreenRotate() override { calls.push_back("rotate"); }
  void mcsEvGoBackGround() override { calls.push_back("background"); }
  void mscLoad4096Resources() override { calls.push_back("4096"); }
  void mscLoad2048Resources() override { calls.push_back("2048"); }
  void mscLoad1024Resources() override { calls.push_back("1024"); }
  void mscLoad512Resources() override { calls.push_back("512"); }
  void mscInitEngine() override { calls.push_back("initEngine"); }
  bool mscOnTouchBegan(engine::Touch*, engine::Event*) override {
    calls.push_back("began");
    return beganAnswer;
  }
  void mscOnTouchMoved(engine::Touch*, engine::Event*) override { calls.push_back("moved"); }
  bool mscOnTouchEnded(engine::Touch*, engine::Event*) override {
    calls.push_back("ended");
    return endedAnswer;
  }
  void mscOnTouchCancelled(engine::Touch*, engine::Event*) override { calls.push_back("cancelled"); }
  void mscOnDoubleTap() override { calls.push_back("double"); }
  void mscOnTwoFingerTap(float) override { calls.push_back("twoFinger"); }
  bool mscOnMenuButtonPressed(int code) override {
    menuCodes.push_back(code);
    return true;
  }
  void mscvkWBTouchEnded(engine::Touch*, engine::Event*, vwButton*) override { calls.push_back("button"); }
  void mscAdEvent(vxAdEvent event) override { adEvents.push_back(event); }
  void mscOnCloseAd() override { calls.push_back("closeAd"); }

  [[nodiscard]] uint64_t mscGetTimeTick() const override { return now; }
  [[nodiscard]] std::unique_ptr<vxAdInterface> mscCreateAd(vxAdType type, vxAdSize size) override {
    adsAsked.emplace_back(type, size);
    return vxGamesMainScene::mscCreateAd(type, size);
  }
};

}  // namespace testsupport
