// GenericDialog: the frame every dialog shares (panel, background, close
// button), its size and place, and its touch dispatcher. The six dialogs are
// built in GenericDialogFactories.cpp.
#include "cardsLib/GenericDialog.h"

#include "vwlib/vkLib.h"

#include "platform/engine/LayerColor.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Sprite.h"

namespace {

constexpr float kWidthOfSide = 0.7f;
constexpr float kSmallHeight = 0.8f;
constexpr float kCloseSide = 0.08f;
constexpr float kCloseMargin = 0.04f;
constexpr int kCloseZ = 10;
constexpr engine::Color4B kClearPanel{255, 255, 255, 0};
constexpr const char* kSmallBackground = "base_alert_small.png";
constexpr const char* kTallBackground = "base_alert_extended.png";

}  // namespace

// The side is the far edge of the safe area on the shorter axis, so an inset at the near edge
// isn't subtracted. On a 1920x1080 screen whose safe area ends at y 1080 the width is 0.7 * 1080 =
// 756, which makes a tall panel 756x756 and a small one 756x604.8. A square screen counts as
// portrait.
engine::Size GenericDialog::getGenericDialogSize(bool tall) {
  const engine::Rect& safe = vkLib::varScreenSafeArea;
  const bool landscape = vkLib::varScreenSize.width > vkLib::varScreenSize.height;
  const float side = landscape ? safe.maxY() : safe.maxX();
  const float width = kWidthOfSide * side;
  return {width, tall ? width : kSmallHeight * width};
}

engine::RefPtr<GenericDialog> GenericDialog::makeDialog(vwMenuBaseSelector* selector, engine::Size size,
                                                        const char* backgroundFrame, int32_t code) {
  // The RefPtr owns the dialog from the start, so a failed initDialog drops the half-built object
  // on return.
  auto dialog = engine::RefPtr<GenericDialog>::adopt(new GenericDialog());
  if (!dialog->initDialog(selector, size, backgroundFrame, code)) return nullptr;
  return dialog;
}

engine::RefPtr<GenericDialog> GenericDialog::makeGenericDialog(vwMenuBaseSelector* selector, bool tall,
                                                               int32_t code) {
  const engine::Size size = getGenericDialogSize(tall);
  // An unset screen yields exactly 0 here, as 0.7 * 0 involves no rounding, so the plain
  // comparison is enough.
  if (size.width == 0.0f || size.height == 0.0f) return nullptr;
  engine::RefPtr<GenericDialog> dialog = makeDialog(selector, size, tall ? kTallBackground : kSmallBackground, code);
  if (dialog) dialog->varExtended = tall;
  return dialog;
}

// The retain adds the reference that the autorelease pool later gives up, while the factory's
// RefPtr drops its own at the end of its scope. Without it, one reference would be released twice.
GenericDialog* GenericDialog::handOver(const engine::RefPtr<GenericDialog>& dialog) {
  if (!dialog) return nullptr;
  dialog->retain();
  return engine::autoreleased(dialog.get());
}

GenericDialog* GenericDialog::create(vwMenuBaseSelector* selector, engine::Size size, const char* backgroundFrame,
                                     int32_t code) {
  return handOver(makeDialog(selector, size, backgroundFrame, code));
}

GenericDialog* GenericDialog::createGenericDialog(vwMenuBaseSelector* selector, bool tall, int32_t code) {
  return handOver(makeGenericDialog(selector, tall, code));
}

bool GenericDialog::initDialog(vwMenuBaseSelector* selector, engine::Size size, const char* backgroundFrame,
                               int32_t code) {
  if (!initMenu(selector)) return false;
  varOutsideCode = code;
  engine::Sprite* background = backgroundFrame ? engine::Sprite::createWithSpriteFrameName(backgroundFrame) : nullptr;
  // A missing frame ends the setup before any panel exists, and makeDialog then returns null.
  if (!background) return false;

  engine::LayerColor* panel = engine::LayerColor::create(kClearPanel, size.width, size.height);
  if (!panel) return false;
  addChild(panel);
  // Must be set before the centring call, which does nothing while varMenuBack is null.
  varMenuBack = panel;
  gdSetMenuBackPosition();

  const engine::Size image = background->contentSize();
  // Guards the division. Each axis gets its own factor, so the image fills the panel exactly even
  // when its proportions differ.
  if (image.width > 0.0f && image.height > 0.0f) {
    background->setScale(size.width / image.width, size.height / image.height);
  }
  background->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  background->setPosition(0.0f, 0.0f);
  panel->addChild(background);

  vwButton* close = vwButton::vkSCreate(this, "btn_exit.png", "btn_exit.png", "btn_exit.png");
  if (!close) return false;
  close->mSetSize(engine::Size(kCloseSide * size.width, kCloseSide * size.width));
  // Read back after mSetSize, because the margins are counted from the size the button really has.
  const engine::Size closeBox = close->boundingBox().size;
  close->setPosition(size.width - closeBox.width - kCloseMargin * size.width,
                     size.height - closeBox.height - kCloseMargin * size.height);
  // The close button carries the same code as varOutsideCode, so the receiver can't tell the two
  // ways of dismissing apart.
  close->setTag(code);
  panel->addChild(close, kCloseZ);
  return true;
}

engine::Size GenericDialog::panelSize() const {
  return varMenuBack ? varMenuBack->boundingBox().size : engine::Size();
}

// Centres on the whole screen, not on the safe area: a 756x756 panel on 1920x1080 lands at (582,
// 162).
void GenericDialog::gdSetMenuBackPosition() {
  if (!varMenuBack) return;
  const engine::Size panel = panelSize();
  varMenuBack->setPosition((vkLib::varScreenSize.width - panel.width) * 0.5f,
                           (vkLib::varScreenSize.height - panel.height) * 0.5f);
}

// Only the position is worked out anew here. The panel isn't resized by getGenericDialogSize
// again, so fractions used to place its children stay valid.
void GenericDialog::gmAdjustOnRotate() {
  vwMenuBase::gmAdjustOnRotate();
  gdSetMenuBackPosition();
}

void GenericDialog::vkWBTouchEnded(engine::Touch* touch, engine::Event* event, vwButton* button) {
  if (!button) return;
  // The receiver usually removes the dialog on the code; finish first.
  const engine::RefPtr<GenericDialog> keepAlive(this);
  if (varCheckButton) {
    if (button == varCheckButton) {
      // A tap on the box ends here and never reaches the base class, so the receiver gets no code
      // for it.
      varCheckButton->mSetSelected(!varCheckButton->varSelected);
      return;
    }
    // The box's tag doubles as the settings key, the same one createNewGameConfirmDialog reads
    // before it builds the dialog. The answer is written and flushed before the press is passed
    // on, so it is stored by the time the receiver acts. Without settings the press is still
    // passed on.
    if (varCheckButton->varSelected && button->tag() == varConfirmCode) {
      if (engine::Settings* settings = engine::Settings::instance()) {
        settings->setBoolForKey(std::to_string(varCheckButton->tag()), false);
        settings->flush();
      }
    }
  }
  vwMenuBase::vkWBTouchEnded(touch, event, button);
  engine::log("--- generic dialog touch ended");
}
