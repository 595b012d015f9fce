// The small modal boxes of the game: a warning, a confirmation with cancel, a
// yes/no question, two options with cancel, the new-game choice and the
// new-game confirmation with a "don't ask again" check box. Each is a menu
// with a centred panel, a close button and buttons whose captions share one
// font size. A dialog only reports codes; its receiver removes it.
//
//   GenericDialog* d = GenericDialog::createWarning(scene, text, 665000);
//   if (d) { d->setPosition(0, 0); scene->addChild(d); }
#pragma once

#include "vwlib/vwButton.h"
#include "vwlib/vwMenuBase.h"
#include "vwlib/vwMenuBaseSelector.h"

#include "platform/engine/Geometry.h"
#include "platform/engine/RefPtr.h"

#include <cstdint>
#include <string>

class GenericDialog : public vwMenuBase {
 public:
  // Close button and outside tap of the dialogs that have a cancel code of their own.
  static constexpr int32_t kDismissCode = 665000;
  static constexpr int32_t kWarningGroup = 1;
  static constexpr int32_t kConfirmGroup = 665001;
  static constexpr int32_t kOptionsGroup = 665002;
  static constexpr int32_t kYesNoGroup = 665003;

  // All factories return the dialog autoreleased and not yet added, or null.
  static GenericDialog* create(vwMenuBaseSelector* selector, engine::Size size, const char* backgroundFrame,
                               int32_t code);
  // Sized by getGenericDialogSize; null when the screen has no size yet.
  static GenericDialog* createGenericDialog(vwMenuBaseSelector* selector, bool tall, int32_t code);
  // 0.7 of the smaller screen side wide; as high (tall) or 0.8 of that.
  [[nodiscard]] static engine::Size getGenericDialogSize(bool tall);

  static GenericDialog* createWarning(vwMenuBaseSelector* selector, const std::string& text, int32_t code);
  static GenericDialog* createWarningWithCancel(vwMenuBaseSelector* selector, const std::string& text,
                                                int32_t okCode, int32_t cancelCode);
  static GenericDialog* createYesNoDialog(vwMenuBaseSelector* selector, const std::string& text, int32_t yesCode,
                                          int32_t noCode);
  static GenericDialog* createTwoOptionsDialogWithCancel(vwMenuBaseSelector* selector, const std::string& text1,
                                                         int32_t code1, const std::string& text2, int32_t code2,
                                                         int32_t cancelCode);
  static GenericDialog* createNewGameDialog(vwMenuBaseSelector* selector, int32_t restartCode,
                                            int32_t newGameCode, int32_t cancelCode);
  // Null when the player asked not to be asked again (the stored bool under
  // checkKey's decimal text is false): the caller goes on as if confirmed.
  static GenericDialog* createNewGameConfirmDialog(vwMenuBaseSelector* selector, int32_t confirmCode,
                                                   int32_t checkKey);

  bool initDialog(vwMenuBaseSelector* selector, engine::Size size, const char* backgroundFrame, int32_t code);

  // Centres the panel on the screen.
  void gdSetMenuBackPosition();
  void gmAdjustOnRotate() override;
  // The check box toggles; the confirm button with the box ticked stores the
  // answer; every other button sends its tag.
  void vkWBTouchEnded(engine::Touch* touch, engine::Event* event, vwButton* button) override;

  bool varExtended = false;             // the tall (square) background
  vwButton* varCheckButton = nullptr;   // the "don't ask again" box, a child of the panel
  int32_t varConfirmCode = 0;           // pressed with the box ticked, it stores the answer

 private:
  // A dialog owned by the caller (not yet autoreleased), or null.
  static engine::RefPtr<GenericDialog> makeDialog(vwMenuBaseSelector* selector, engine::Size size,
                                                  const char* backgroundFrame, int32_t code);
  static engine::RefPtr<GenericDialog> makeGenericDialog(vwMenuBaseSelector* selector, bool tall, int32_t code);
  // The finished dialog handed to the autorelease pool.
  static GenericDialog* handOver(const engine::RefPtr<GenericDialog>& dialog);

  // A caption fitted to `box`, centred on the panel; placed by the caller.
  engine::Node* addCaption(const std::string& text, engine::Size box);
  // A text button of `group`, centred at x on the panel.
  vwButton* addTextButton(const std::string& text, int32_t tag, int32_t group, engine::Size size, const char* image,
                          float wPadding, float hPadding, float y);
  [[nodiscard]] engine::Size panelSize() const;
};
