// A headless engine for card tests: a running scene of the given size with
// the card bases and one face design of a tier loaded, so cards can be
// created, put on stage, animated by hand-advanced time and photographed.
//
//   testsupport::CardsFixture table(1920, 1080);
//   vkCardsController* card = table.addCard(1, 1);  // ace of hearts, on stage
//   table.advance(0.1f); table.savePng("/tmp/turn.png");
#pragma once

#include <string>

#include "platform/engine/Scene.h"
#include "tests/support/HeadlessFixture.h"

class vkCardsController;

namespace testsupport {

class CardsFixture {
 public:
  // faces: the sheet stem of a face design ("cardsClassic", "cardsNew", ...).
  explicit CardsFixture(int width = 480, int height = 320, int tier = 1024, const std::string& faces = "cardsClassic");
  ~CardsFixture();
  CardsFixture(const CardsFixture&) = delete;
  CardsFixture& operator=(const CardsFixture&) = delete;

  [[nodiscard]] HeadlessFixture& fx() { return fx_; }
  [[nodiscard]] engine::Scene* scene() const { return scene_; }
  // False when a sheet could not be loaded (the test should fail loudly).
  [[nodiscard]] bool sheetsLoaded() const { return sheetsLoaded_; }
  // Loads another face design of the fixture's tier on top.
  bool loadFaces(const std::string& faces);

  // A card created with vkCardsController::Create and added to the scene;
  // null when it could not be created.
  vkCardsController* addCard(int suit, int value, int backDesign = 1);
  void advance(float seconds) { fx_.advance(seconds); }
  // Draws a frame and writes it; false when it could not be written.
  bool savePng(const std::string& path);

 private:
  HeadlessFixture fx_;
  int tier_;
  engine::Scene* scene_ = nullptr;
  bool sheetsLoaded_ = false;
};

}  // namespace testsupport
