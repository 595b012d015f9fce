// The panel shown after a game is won: the run's points, the player's
// records, a badge with the number of the game in the run and a button to go
// on. The whole menu is one continue button: any touch sends 5003, and the
// table scene then removes the menu and deals the next game of the run.
//
//   vitoriaMenu* menu = vitoriaMenu::create(scene, engine);  // autoreleased
//   if (menu) scene->addChild(menu, 100);
#pragma once

#include "vwlib/vwMenuBase.h"

#include "platform/engine/Geometry.h"
#include "platform/engine/LayerColor.h"

#include <cstdint>

class pmdEngine;
class vwButton;
class vwLabel;

class vitoriaMenu : public vwMenuBase {
 public:
  static constexpr int32_t kContinueCode = 5003;

  // A new menu, autoreleased; null when the base cannot be made or the engine is null.
  static vitoriaMenu* create(vwMenuBaseSelector* selector, pmdEngine* engine);
  // The badge image for the number of the game just won in the run.
  [[nodiscard]] static const char* badgeImageFor(int64_t partidas);

  bool initVictoryMenu(vwMenuBaseSelector* selector, pmdEngine* engine);

  // The base's rotation handling, then the panel centred again.
  void gmAdjustOnRotate() override;
  // The panel's lower-left corner; the house ad goes there.
  [[nodiscard]] engine::Vec2 gmGetAdPosition() const;

  void removeFromParentAndCleanup(bool cleanup) override;

  // The panel and everything on it; children of the menu, cleared when it is removed.
  engine::LayerColor* varPanel = nullptr;  // transparent square holding the rest
  engine::LayerColor* varInnerPanel = nullptr;
  vwLabel* varRecordsTitle = nullptr;
  vwLabel* varRunPointsCaption = nullptr;
  vwLabel* varPointsRecordCaption = nullptr;
  vwLabel* varRunPointsValue = nullptr;
  vwLabel* varPointsRecordValue = nullptr;
  vwLabel* varGamesCaption = nullptr;
  vwLabel* varBadgeNumber = nullptr;  // a child of the badge sprite
  vwLabel* varGamesRecordValue = nullptr;
  vwButton* varContinueButton = nullptr;
  pmdEngine* varEngine = nullptr;  // not owned

 private:
  // The square's side and where it lies, from the safe area.
  [[nodiscard]] static float panelSide();
  void centrePanel();

  void addArtwork();
  void addContinueButton();
  void addRunPoints();
  void addRecords();
  void addBadge();
  void addRibbon();
  void placeRecords();
  void placeRunPoints();
  void forgetChildren();
};
