// GenericDialog: the six dialogs. Every caption and button is centred on the
// panel's width; heights are fractions of the panel (w, h) and of the button
// size B. Buttons of one dialog share a group, so after the last one the
// group update gives all their captions the smallest size that fits.
#include "cardsLib/GenericDialog.h"

#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"

#include "platform/engine/Settings.h"

#include <string>

namespace {

constexpr const char* kCaptionFont = "fonts/Lato-Regular.ttf";
constexpr const char* kButtonFont = "fonts/Lato-Bold.ttf";
constexpr const char* kConfirmImage = "btn_green.png";
constexpr const char* kCancelImage = "btn_orange.png";
constexpr const char* kOptionImage = "btn_blue.png";

std::string localized(const char* key, const char* comment) { return vwLocalizedStringS(key, comment); }
std::string localized(const char* key) { return localized(key, key); }

// A null node counts as height 0, so a layout can still be computed when a caption could not be
// made.
float heightOf(const engine::Node* node) { return node ? node->boundingBox().size.height : 0.0f; }

}  // namespace

// Needs a dialog whose varMenuBack is set. The y is left at 0 because the caller places the
// caption by its measured height, known only once the label exists.
engine::Node* GenericDialog::addCaption(const std::string& text, engine::Size box) {
  vwLabel* caption = vwLabel::createWithTTF(text, kCaptionFont, engine::TextHAlignment::Center,
                                            engine::TextVAlignment::Center, box);
  if (!caption) return nullptr;
  caption->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  caption->setPosition(panelSize().width * 0.5f, 0.0f);
  varMenuBack->addChild(caption);
  return caption;
}

// Hands the dialog itself to the button, as initDialog does for the close button. Here y is the
// button's centre, as the anchor is its middle, and the same image is passed for both image
// arguments.
vwButton* GenericDialog::addTextButton(const std::string& text, int32_t tag, int32_t group, engine::Size size,
                                       const char* image, float wPadding, float hPadding, float y) {
  vwButton* button = vwButton::vkSCreateWithTTFIImage(this, text, kButtonFont, tag, group, size, image, image,
                                                      wPadding, hPadding);
  if (!button) return nullptr;
  button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  button->setPosition(panelSize().width * 0.5f, y);
  varMenuBack->addChild(button);
  return button;
}

// OK and the close button send the same code, so this dialog has a single answer. With w = 756 and
// h = 604.8 the button is 157.2 high and centred at 139.1, and its top edge is at 217.7.
GenericDialog* GenericDialog::createWarning(vwMenuBaseSelector* selector, const std::string& text, int32_t code) {
  const engine::RefPtr<GenericDialog> dialog = makeGenericDialog(selector, false, code);
  if (!dialog) return nullptr;
  const auto [w, h] = dialog->panelSize();
  const engine::Size b(0.8f * w, 0.208f * w);
  const float buttonY = b.height * 0.5f + 0.1f * h;
  dialog->addTextButton("OK", code, kWarningGroup, b, kConfirmImage, 0.6f, 0.5f, buttonY);
  if (engine::Node* caption = dialog->addCaption(text, engine::Size(0.88f * w, 0.3f * h))) {
    // Leaves 0.1 h between the button's top and the caption's bottom, whatever height the caption
    // turned out to have.
    caption->setPositionY(buttonY + b.height * 0.5f + heightOf(caption) * 0.5f + 0.1f * h);
  }
  return handOver(dialog);
}

// The receiver has to handle three codes: okCode, cancelCode and, from the close button or an
// outside tap, kDismissCode.
GenericDialog* GenericDialog::createWarningWithCancel(vwMenuBaseSelector* selector, const std::string& text,
                                                      int32_t okCode, int32_t cancelCode) {
  const engine::RefPtr<GenericDialog> dialog = makeGenericDialog(selector, true, kDismissCode);
  if (!dialog) return nullptr;
  const auto [w, h] = dialog->panelSize();
  if (engine::Node* caption = dialog->addCaption(text, engine::Size(0.8f * w, 0.2f * h))) {
    // Fixes the caption's top edge at 0.85 h, so a shorter text leaves more room below instead of
    // moving down.
    caption->setPositionY(0.85f * h - heightOf(caption) * 0.5f);
  }
  const engine::Size b(0.8f * w, 0.208f * w);
  const float cancelY = b.height * 0.5f + 0.1f * h;
  // Built from the bottom up. With w = h = 756 cancel is centred at 154.2 and confirm at 349.3,
  // whose top edge of 427.9 stays below 491.4, the lowest point of a caption that fills its box.
  const float confirmY = cancelY + b.height + 0.05f * h;
  dialog->addTextButton(localized("gdCONFIRMAR"), okCode, kConfirmGroup, b, kConfirmImage, 0.6f, 0.5f, confirmY);
  dialog->addTextButton(localized("gdCANCELAR"), cancelCode, kConfirmGroup, b, kCancelImage, 0.6f, 0.5f, cancelY);
  vwButton::smGroupUpdateFontSize(kConfirmGroup);
  return handOver(dialog);
}

GenericDialog* GenericDialog::createYesNoDialog(vwMenuBaseSelector* selector, const std::string& text,
                                                int32_t yesCode, int32_t noCode) {
  const engine::RefPtr<GenericDialog> dialog = makeGenericDialog(selector, true, kDismissCode);
  if (!dialog) return nullptr;
  const auto [w, h] = dialog->panelSize();
  engine::Node* caption = dialog->addCaption(text, engine::Size(0.8f * w, 0.2f * h));
  const float captionHeight = heightOf(caption);
  const float captionY = 0.9f * h - captionHeight * 0.5f;
  if (caption) caption->setPositionY(captionY);
  const engine::Size b(0.8f * w, 0.2f * h);
  // The room left under the caption once both buttons are counted.
  const float v = captionY - captionHeight * 0.5f - 2.0f * b.height;
  // The spare room is split 0.4 below the lower button, 0.2 between the two and 0.4 under the
  // caption. With h = 756 and a caption 151.2 high, v is 226.8, noY 166.3 and yesY 362.9. A
  // missing caption just makes v larger.
  const float noY = b.height * 0.5f + 0.4f * v;
  const float yesY = noY + b.height + 0.2f * v;
  dialog->addTextButton(localized("gdSIM"), yesCode, kYesNoGroup, b, kConfirmImage, 0.6f, 0.5f, yesY);
  dialog->addTextButton(localized("gdNAO"), noCode, kYesNoGroup, b, kCancelImage, 0.6f, 0.5f, noY);
  vwButton::smGroupUpdateFontSize(kYesNoGroup);
  return handOver(dialog);
}

// The option texts are shown as passed in, so the caller localizes them. The cancel button, the
// close button and an outside tap all send cancelCode.
GenericDialog* GenericDialog::createTwoOptionsDialogWithCancel(vwMenuBaseSelector* selector,
                                                               const std::string& text1, int32_t code1,
                                                               const std::string& text2, int32_t code2,
                                                               int32_t cancelCode) {
  const engine::RefPtr<GenericDialog> dialog = makeGenericDialog(selector, true, cancelCode);
  if (!dialog) return nullptr;
  const auto [w, h] = dialog->panelSize();
  const engine::Size b(0.8f * w, 0.2f * h);
  // The middle button sets the other two: the centres come out at 0.70 h, 0.46 h and 0.22 h, each
  // button 0.2 h high with 0.04 h between neighbours.
  const float option2Y = 0.46f * h;
  const float cancelY = option2Y - b.height - 0.04f * h;
  const float option1Y = option2Y + b.height + 0.04f * h;
  dialog->addTextButton(text1, code1, kOptionsGroup, b, kOptionImage, 0.7f, 0.5f, option1Y);
  dialog->addTextButton(text2, code2, kOptionsGroup, b, kOptionImage, 0.7f, 0.5f, option2Y);
  dialog->addTextButton(localized("gdCANCELAR"), cancelCode, kOptionsGroup, b, kCancelImage, 0.7f, 0.5f, cancelY);
  vwButton::smGroupUpdateFontSize(kOptionsGroup);
  return handOver(dialog);
}

// Has no cancel button: cancelCode comes from the close button or an outside tap.
GenericDialog* GenericDialog::createNewGameDialog(vwMenuBaseSelector* selector, int32_t restartCode,
                                                  int32_t newGameCode, int32_t cancelCode) {
  const engine::RefPtr<GenericDialog> dialog = makeGenericDialog(selector, false, cancelCode);
  if (!dialog) return nullptr;
  const auto [w, h] = dialog->panelSize();
  const engine::Size b(0.84f * w, 0.21f * w);
  // The top 0.22 h stays free of buttons, which leaves the close button its corner. As h is 0.8 w
  // on the small panel, a button is 0.2625 h high, and the centres are near 0.649 h and 0.266 h.
  const float newGameY = h - 0.22f * h - b.height * 0.5f;
  const float restartY = newGameY - b.height - 0.12f * h;
  vwButton* newGame =
      dialog->addTextButton(localized("gdNOVOJOGO"), newGameCode, kOptionsGroup, b, kOptionImage, 0.7f, 0.5f, newGameY);
  vwButton* restart = dialog->addTextButton(localized("gdREINICIARPARTIDA"), restartCode, kOptionsGroup, b,
                                            kOptionImage, 0.7f, 0.5f, restartY);
  // Both buttons are required here, whereas the other factories hand over the dialog even if a
  // button could not be made.
  if (!newGame || !restart) return nullptr;
  vwButton::smGroupUpdateFontSize(kOptionsGroup);
  return handOver(dialog);
}

GenericDialog* GenericDialog::createNewGameConfirmDialog(vwMenuBaseSelector* selector, int32_t confirmCode,
                                                         int32_t checkKey) {
  const std::string key = std::to_string(checkKey);
  const engine::Settings* settings = engine::Settings::instance();
  // A key never stored reads as true, so the question is asked until the player opts out. It is
  // also asked when there are no settings.
  if (settings && !settings->getBoolForKey(key, true)) return nullptr;

  const engine::RefPtr<GenericDialog> dialog = makeGenericDialog(selector, true, kDismissCode);
  if (!dialog) return nullptr;
  // Must equal the tag of the confirm button added below, or vkWBTouchEnded would not store the
  // ticked box.
  dialog->varConfirmCode = confirmCode;
  const auto [w, h] = dialog->panelSize();
  if (engine::Node* caption = dialog->addCaption(localized("gdUMNOVOJOGO"), engine::Size(0.8f * w, 0.2f * h))) {
    caption->setPositionY(0.9f * h - heightOf(caption) * 0.5f);
  }
  const engine::Size b(0.8f * w, 0.2f * h);

  // The "don't ask again" box: 0.8 of 0.8 w wide, 0.15 of that high.
  const engine::Size boxSize(0.64f * w, 0.096f * w);
  // Starting values from the intended size, so the buttons above still get a sensible place if the
  // box can't be created.
  float boxY = boxSize.height * 0.5f + 0.05f * h;
  float boxHeight = boxSize.height;
  if (vwButton* box = vwButton::vkSCreate(dialog.get(), "btn_checkbox_disable.png", "btn_checkbox_enable.png",
                                          "btn_checkbox_enable.png")) {
    box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    box->setTag(checkKey);
    box->mSetSize(boxSize);
    // The measured height replaces the intended one, since the rows above are stacked on it.
    boxHeight = heightOf(box);
    boxY = boxHeight * 0.5f + 0.05f * h;
    box->setPosition(0.5f * w, boxY);
    dialog->varMenuBack->addChild(box);
    // From here on vkWBTouchEnded treats this button as the toggle.
    dialog->varCheckButton = box;
  }

  // Stacked upwards with gaps of 0.05 h. With w = h = 756 and a box 72.6 high, boxY is 74.1,
  // cancelY 223.8 and confirmY 412.8. The confirm button then ends at 488.4, below the caption's
  // lowest possible edge at 529.2.
  const float cancelY = boxY + 0.05f * h + b.height * 0.5f + boxHeight * 0.5f;
  const float confirmY = cancelY + 0.05f * h + b.height;
  dialog->addTextButton(localized("gdOKINICIAR", "OKINICIAR"), confirmCode, kOptionsGroup, b, kConfirmImage, 0.5f,
                        0.5f, confirmY);
  // Cancel sends the same code as the close button. As long as confirmCode differs from it, a
  // ticked box is not stored on cancel.
  dialog->addTextButton(localized("gdCANCELAR"), kDismissCode, kOptionsGroup, b, kCancelImage, 0.5f, 0.5f, cancelY);
  vwButton::smGroupUpdateFontSize(kOptionsGroup);
  return handOver(dialog);
}
