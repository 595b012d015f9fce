// A card table base scene for tests: the game's hooks free and rebuild the
// card fronts as a game would, and note their names (with the face design in
// force when they ran); the screen-rotation hook is noted too.
#pragma once

#include <string>
#include <vector>

#include "cardsLib/vkCardsController.h"
#include "cardsLib/vkCardsMainScene.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"

namespace testsupport {

class RecordingCardsScene : public vkCardsMainScene {
 public:
  // Created with init(colourType, loadCardSheet); autoreleased; null on failure.
  static RecordingCardsScene* create(int colourType = 1, bool loadCardSheet = false) {
    auto* scene = new RecordingCardsScene();
    if (!scene->init(colourType, loadCardSheet)) {
      delete scene;
      return nullptr;
    }
    return engine::autoreleased(scene);
  }

  // The scene put on stage in a fresh engine scene, which the director runs.
  static RecordingCardsScene* createRunning(int colourType = 1, bool loadCardSheet = false) {
    RecordingCardsScene* layer = create(colourType, loadCardSheet);
    if (!layer) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    engine::Director::instance()->runWithScene(scene);
    return layer;
  }

  [[nodiscard]] int count(const std::string& hook) const {
    int n = 0;
    for (const auto& call : calls) n += call == hook ? 1 : 0;
    return n;
  }

  void msRemoveFrontCards() override {
    calls.push_back("removeFronts " + std::to_string(varCurrentCard));
    for (vkCardsController* card : varDeck) card->cdRemoveFrontCard();
  }
  void msReloadCards() override {
    calls.push_back("reload " + std::to_string(varCurrentCard));
    for (vkCardsController* card : varDeck) (void)card->cdReloadFrontCard();
  }
  void msDoMoveElements(float) override { calls.push_back("move"); }
  void mcsEvScreenRotate() override { calls.push_back("rotate"); }

  std::vector<std::string> calls;
};

}  // namespace testsupport
