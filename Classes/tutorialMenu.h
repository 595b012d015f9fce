// The three-page picture tutorial over the table on the first start. The
// pages come from a tutorial sheet chosen by the texture limit and the screen
// size, their frame names from the strings file (each language has its own
// pictures). "Next" turns the pages; "ok" on the last one records that the
// tutorial was seen, sends 5825 and removes the menu 0.3 s later.
//
//   tutorialMenu* menu = tutorialMenu::create(scene);  // autoreleased
//   if (menu) scene->addChild(menu, 100);
#pragma once

#include "vwlib/vwMenuBase.h"

#include "platform/engine/Geometry.h"
#include "platform/engine/Sprite.h"

#include <array>
#include <cstdint>
#include <string>

class vwButton;

class tutorialMenu : public vwMenuBase {
 public:
  static constexpr int32_t kClosedCode = 5825;
  // Both buttons carry it; it is never forwarded.
  static constexpr int32_t kButtonCode = 9658;
  static constexpr int32_t kButtonGroup = 38;
  static constexpr float kRemoveDelay = 0.3f;

  // A new tutorial, autoreleased; null when the base cannot be made.
  static tutorialMenu* create(vwMenuBaseSelector* selector);
  // The tutorial sheet for a texture limit and the larger side of the screen.
  [[nodiscard]] static std::string tutorialSheetFor(int maxTextureSize, float screenMaxRes);

  bool initTutorial(vwMenuBaseSelector* selector);

  // Next turns the page; ok closes the tutorial.
  void vkWBTouchEnded(engine::Touch* touch, engine::Event* event, vwButton* button) override;
  // Removes the menu from its parent, with clean-up.
  void dbEndTouch(float dt);
  // The base's rotation handling, then the panel centred again.
  void gmAdjustOnRotate() override;

  void removeFromParentAndCleanup(bool cleanup) override;

  engine::Size varPanelSize;  // the panel is varMenuBack
  // Children of the panel, cleared when the menu is removed.
  vwButton* varOkButton = nullptr;
  vwButton* varNextButton = nullptr;
  std::array<engine::Sprite*, 3> varPages{};

 private:
  // Logs the texture limit and the choice, and loads the sheet.
  static void loadTutorialSheet();
  void centrePanel();
  void addPages();
  void addButtons();
  void turnPage();
  void close();
  // Shows that page alone.
  void showPage(size_t page);
  [[nodiscard]] bool isPageShown(size_t page) const;
  void forgetChildren();
};
