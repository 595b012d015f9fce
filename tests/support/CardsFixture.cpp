/*
 * Puts a running scene and the card sheets in place for a test, then creates cards on that scene.
 * The sprite frame cache is shared by the whole process, so it is emptied both before loading and
 * on destruction; frames of one test or tier do not reach the next.
 */
#include "tests/support/CardsFixture.h"

#include "cardsLib/vkCardsController.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/sdl/HeadlessBackend.h"

namespace testsupport {

CardsFixture::CardsFixture(int width, int height, int tier, const std::string& faces)
    : fx_(width, height), tier_(tier) {
  engine::SpriteFrameCache::instance().removeSpriteFrames();
  // When the bases fail to load, the faces are not tried, and sheetsLoaded_ stays false.
  sheetsLoaded_ = engine::SpriteFrameCache::instance().addSpriteFramesWithFile("cardsBases" + std::to_string(tier) +
                                                                               ".plist") &&
                  loadFaces(faces);
  scene_ = engine::Scene::create();
  fx_.director().runWithScene(scene_);
  fx_.advance(0.0f);
}

CardsFixture::~CardsFixture() { engine::SpriteFrameCache::instance().removeSpriteFrames(); }

bool CardsFixture::loadFaces(const std::string& faces) {
  return engine::SpriteFrameCache::instance().addSpriteFramesWithFile(faces + std::to_string(tier_) + ".plist");
}

vkCardsController* CardsFixture::addCard(int suit, int value, int backDesign) {
  vkCardsController* card = vkCardsController::Create(suit, value, engine::Rect(0, 0, 50, 50), backDesign);
  if (card) scene_->addChild(card);
  return card;
}

bool CardsFixture::savePng(const std::string& path) { return sdl::savePng(fx_.screenshot(), path); }

}  // namespace testsupport
