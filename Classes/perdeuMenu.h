// The modal panel shown when the game is lost: the points of the game, the
// run's points and the number of the game in the run, each under its stored
// record, and three ways on (undo, restart, new game) that report their codes
// to the table scene. A touch away from the buttons sends the default code.
//
//   perdeuMenu* menu = perdeuMenu::create(scene, engine);  // autoreleased
//   if (menu) scene->addChild(menu, 100);
#pragma once

#include "vwlib/vwMenuBase.h"

#include "platform/engine/Geometry.h"
#include "platform/engine/LayerColor.h"

#include <cstdint>
#include <optional>
#include <string>

class pmdEngine;
class vwButton;
class vwLabel;

class perdeuMenu : public vwMenuBase {
 public:
  static constexpr int32_t kNewGameCode = 21202;
  static constexpr int32_t kRestartCode = 21203;
  static constexpr int32_t kUndoCode = 21204;
  // The three buttons share one caption size.
  static constexpr int32_t kButtonGroup = 123654;

  // A new menu, autoreleased; null when the base cannot be made or the engine is null.
  static perdeuMenu* create(vwMenuBaseSelector* selector, pmdEngine* engine);
  // `format` with its one "%ld" replaced by `value` ("%%" gives "%"); nullopt
  // when the format holds no other conversion than that one, so a text from
  // the strings file can never read arguments that are not there.
  [[nodiscard]] static std::optional<std::string> formatCount(const std::string& format, long value);

  bool initLossMenu(vwMenuBaseSelector* selector, pmdEngine* engine);

  // The base's rotation handling, then the panel centred again.
  void gmAdjustOnRotate() override;
  // The panel's lower-left corner; the house ad goes there.
  [[nodiscard]] engine::Vec2 gmGetAdPosition() const;

  void removeFromParentAndCleanup(bool cleanup) override;

  // Children of the menu, cleared when it is removed.
  engine::LayerColor* varPanel = nullptr;
  engine::LayerColor* varTitleBar = nullptr;
  vwLabel* varTitle = nullptr;
  vwLabel* varGamePoints = nullptr;
  vwLabel* varGameRecord = nullptr;
  vwLabel* varRunPoints = nullptr;
  vwLabel* varRunRecord = nullptr;
  vwLabel* varGameCount = nullptr;
  vwLabel* varGameCountRecord = nullptr;
  vwButton* varNewGameButton = nullptr;
  vwButton* varRestartButton = nullptr;
  vwButton* varUndoButton = nullptr;
  pmdEngine* varEngine = nullptr;  // not owned

 private:
  void centrePanel();
  void addTitle();
  // Returns the run-points label's final font size.
  float addValues();
  void addButtons();
  void addRecords(float runPointsFontSize);
  void placeColumns();
  void addDecorations();
  void forgetChildren();
};
