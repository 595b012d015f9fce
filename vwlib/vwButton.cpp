// vwButton: creation, images, captions and size. Touches and states are in
// vwButtonTouch.cpp, the group font size in vwButtonGroup.cpp.
#include "vwlib/vwButton.h"

#include "vwlib/vwUtil.h"

#include "platform/engine/EventDispatcher.h"

#include <algorithm>

namespace {

constexpr const char* kSourceFile = "vwButton";
constexpr float kCaptionFontSize = 40.0f;
constexpr int kCaptionZ = 10;
constexpr int kBitmapCaptionZ = 20;
constexpr uint8_t kShadowOpacity = 150;
// The shadow, and the normal image while pressed, sit 2 % right of and below the image.
constexpr engine::Vec2 kShadowAnchor{-0.02f, 0.02f};
constexpr engine::Color3B kWhite{255, 255, 255};
constexpr engine::Color3B kBlack{0, 0, 0};

void logError(const char* function, int line, const char* text) {
  vwUtil::vkuLogErrorL(function, kSourceFile, line, vwUtil::vkuFormat("%s", text).c_str());
}

// The smaller of the two factors that bring `content` into `box`; 1 for an empty content.
float fitScale(engine::Size box, engine::Size content) {
  if (content.width <= 0.0f || content.height <= 0.0f) return 1.0f;
  // Taking the smaller factor keeps the proportions and both sides inside: content 320 x 80 in a
  // box of 160 x 80 gives min(0.5, 1) = 0.5.
  return std::min(box.width / content.width, box.height / content.height);
}

}  // namespace

// The keys are raw pointers that smGroupUpdateFontSize calls through, so a button must be erased
// from here before it dies.
std::map<vwButton*, int32_t> vwButton::svarGroupList;
std::map<int32_t, float> vwButton::svarGroupListFontSize;
std::string vwButton::varFontBmName;

// --- creation ----------------------------------------------------------------

vwButton* vwButton::vkSCreate(vwButtonSelector* selector, const char* normal, const char* clicked,
                              const char* selected) {
  // A null selector is logged but does not stop creation; the touch handlers test varSelector
  // before each report.
  if (!selector) logError("vkSCreate", __LINE__, "Invalid input, delegate must be NON NULL VALUE");
  auto* button = new vwButton();
  if (!button->initButton(selector, normal, clicked, selected, true)) {
    logError("vkSCreate", __LINE__, "Error on Button init");
    // initButton fails only before it has attached a child or a listener, and the button is not
    // autoreleased yet, so a plain delete is enough.
    delete button;
    return nullptr;
  }
  return engine::autoreleased(button);
}

vwButton* vwButton::vkSCreateWithTTFBlack(vwButtonSelector* selector, const std::string& text, const char* font,
                                          int tag, int32_t group) {
  vwButton* button = vkSCreate(selector, "base_btn.png", "base_btn_clicado.png", nullptr);
  if (!button) return nullptr;
  button->setTag(tag);
  button->mSetLabelTTF(text, font, kWhite);
  // mSetGroup ignores numbers below 1, so a group of 0 leaves the button ungrouped.
  button->mSetGroup(group);
  return button;
}

vwButton* vwButton::vkSCreateWithTTFRed(vwButtonSelector* selector, const std::string& text, const char* font,
                                        int tag, int32_t group) {
  vwButton* button = vkSCreate(selector, "base_btn_red.png", "base_btn_red_clicado.png", nullptr);
  if (!button) return nullptr;
  button->setTag(tag);
  button->mSetLabelTTF(text, font, kWhite);
  if (group > 0) button->mSetGroup(group);
  return button;
}

vwButton* vwButton::vkSCreateWithTTFIImage(vwButtonSelector* selector, const std::string& text, const char* font,
                                           int tag, int32_t group, engine::Size size, const char* normal,
                                           const char* clicked, float wPadding, float hPadding) {
  vwButton* button = vkSCreate(selector, normal, clicked, nullptr);
  if (!button) return nullptr;
  button->setTag(tag);
  button->mSetLabelTTF(text, font, kWhite);
  button->mSetGroup(group);
  // The paddings must be in place before the two sizing steps below, which compute the caption's
  // box from them.
  button->mSetFontWPadding(wPadding);
  button->mSetFontHPadding(hPadding);
  // For a grouped button this draws the caption at the group's present size, centred on the normal
  // image. That result remains when a zero side skips mSetSize.
  button->mGroupUpdateMaxFontSize();
  if (size.width != 0.0f && size.height != 0.0f) button->mSetSize(size);
  return button;
}

void vwButton::vkSCSetBmName(const char* name) {
  if (name) varFontBmName = name;
}

// Leaves the group so that no group update reaches a destroyed button; the last member to go also
// resets the group's font size.
vwButton::~vwButton() { mGroupRemoveFromGroup(); }

engine::Sprite* vwButton::makeImage(const char* name, bool fromFrames) {
  if (!name) return nullptr;
  return fromFrames ? engine::Sprite::createWithSpriteFrameName(name) : engine::Sprite::create(name);
}

void vwButton::placeImage(engine::Sprite* image) {
  // With the anchor at the lower left corner, the image starts at the node's origin, like the box
  // that vkTouchBegan tests touches against.
  image->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  image->setPosition(0.0f, 0.0f);
  addChild(image, 0);
}

bool vwButton::initButton(vwButtonSelector* selector, const char* normal, const char* clicked, const char* selected,
                          bool fromFrames) {
  if (!Node::init() || !normal) return false;
  varSelector = selector;
  engine::Sprite* normalImage = makeImage(normal, fromFrames);
  engine::Sprite* clickedImage = makeImage(clicked, fromFrames);
  if (!normalImage) return false;

  // Either a pressed image or a shadow is set up, not both, and mSetSize relies on this when it
  // picks the one to stretch. This branch also runs when a name was given but its sprite could not
  // be made.
  if (!clickedImage) {
    vwUtil::vkuLogWarningL("initButton", kSourceFile, __LINE__, vwUtil::vkuFormat("No clicked image defined").c_str());
    // The shadow always comes from the frame cache.
    varShadowImage = engine::Sprite::createWithSpriteFrameName(normal);
    if (varShadowImage) {
      varShadowImage->setColor(kBlack);
      // The anchor shifts the sprite against its own size: at 100 x 50 it lies at (-2, 1), so the
      // lower left corner is drawn at (2, -1).
      varShadowImage->setAnchorPoint(kShadowAnchor);
      varShadowImage->setPosition(0.0f, 0.0f);
      varShadowImage->setOpacity(kShadowOpacity);
      addChild(varShadowImage, 0);
    }
  } else {
    varClickedImage = clickedImage;
    placeImage(varClickedImage);
  }

  if (selected) {
    // Comes from the frame cache even when fromFrames is false. Without this sprite, mSetSelected
    // shows the state through the caption's colour instead.
    varSelectedImage = engine::Sprite::createWithSpriteFrameName(selected);
    if (varSelectedImage) {
      placeImage(varSelectedImage);
      varSelectedImage->setVisible(false);
    }
  }

  varNormalImage = normalImage;
  placeImage(varNormalImage);
  varNormalImage->setVisible(true);
  if (varClickedImage) varClickedImage->setVisible(false);
  // The normal image defines the button's box for touches and captions until mSetSize sets
  // another.
  setContentSize(varNormalImage->contentSize());
  // The disabled look (opacity 155) reaches the images through the node.
  setCascadeOpacityEnabled(true);

  varTouchListener = engine::EventListenerTouchOneByOne::create();
  // A touch that vkTouchBegan accepts by returning true is kept from the listeners behind this
  // button.
  varTouchListener->setSwallowTouches(true);
  varTouchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return vkTouchBegan(t, e); };
  varTouchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { vkTouchMoved(t, e); };
  varTouchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { vkTouchEnded(t, e); };
  varTouchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { vkTouchCancelled(t, e); };
  if (engine::EventDispatcher* dispatcher = eventDispatcher()) {
    dispatcher->addEventListenerWithSceneGraphPriority(varTouchListener.get(), this);
  }
  return true;
}

// --- captions ----------------------------------------------------------------

void vwButton::mSetLabelTTF(const std::string& text, const char* font, engine::Color3B color) {
  // A button holds one caption, TTF or bitmap; a second request is refused and the first stays.
  if (varLabel || varBMLabel) {
    logError("mSetLabelTTF", __LINE__, "ERROR: LABEL ALREADY CREATED");
    return;
  }
  if (!font) {
    logError("mSetLabelTTF", __LINE__, "ERROR: INVALID FONT");
    return;
  }
  // The creation size is provisional: mSetSize and the group update choose another size and also
  // give the caption its position.
  engine::Label* label = engine::Label::createWithTTF(text, font, kCaptionFontSize, engine::Size(),
                                                      engine::TextHAlignment::Center, engine::TextVAlignment::Center);
  if (!label) {
    logError("mSetLabelTTF", __LINE__, "ERROR: INVALID FONT");
    return;
  }
  label->setColor(color);
  // Remembered so that mSetSelected(false) can bring the colour back after the selected colour was
  // shown.
  varLabelColor = color;
  label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  addChild(label, kCaptionZ);
  varLabel = label;
}

void vwButton::mSetBMLabel(const char* text, const char* bmFont) {
  if (!text || !bmFont || varLabel || varBMLabel) return;
  engine::Label* label = engine::Label::createWithBMFont(bmFont, text, engine::TextHAlignment::Center);
  if (!label) return;
  // Must be assigned before fitBitmapLabel, which works on the member and expects it to be
  // non-null.
  varBMLabel = label;
  fitBitmapLabel(contentSize());
  addChild(label, kBitmapCaptionZ);
}

void vwButton::mSetBMLabel(const char* text) { mSetBMLabel(text, varFontBmName.c_str()); }

void vwButton::fitBitmapLabel(engine::Size box) {
  varBMLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  // Padding shrinks the box on both axes: a 200 x 100 button at 0.8 leaves 160 x 80 for the
  // caption. The scale may exceed 1, so a small caption is enlarged to fill it.
  const engine::Size captionBox(box.width * varFontWPadding, box.height * varFontHPadding);
  varBMLabel->setScale(fitScale(captionBox, varBMLabel->contentSize()));
  varBMLabel->setPosition(box.width * 0.5f, box.height * 0.5f);
}

void vwButton::mSetFontWPadding(float padding) {
  if (padding < 0.0f || padding > 1.0f) {
    logError("mSetFontWPadding", __LINE__, "Invalid font W padding");
    return;
  }
  // Only stored: the caption changes at the next mSetSize or group update. A rejected value leaves
  // the old one in force.
  varFontWPadding = padding;
}

void vwButton::mSetFontHPadding(float padding) {
  if (padding < 0.0f || padding > 1.0f) {
    logError("mSetFontHPadding", __LINE__, "Invalid font H padding");
    return;
  }
  // Only stored, and read when mSetSize or fitBitmapLabel next fits a caption; the group update
  // uses the width padding alone.
  varFontHPadding = padding;
}

void vwButton::mSerHPosCorrection(float correction) {
  if (correction < 0.0f || correction > 1.0f) {
    logError("mSerHPosCorrection", __LINE__, "Invalid font H position correction");
    return;
  }
  // Acts on the vertical offset in centreCaption, hence on TTF captions only: 1 centres the
  // caption, 0 puts it on the button's lower edge.
  varHPosCorrection = correction;
}

void vwButton::mSetLabelColor(engine::Color3B color) {
  varLabelColor = color;
  if (varLabel) varLabel->setColor(color);
}

float vwButton::mGetFontSize() const { return varLabel ? varLabel->renderingFontSize() : -1.0f; }

// Lower left corner of the caption so that it is centred in `box`, the
// vertical offset scaled by the correction factor.
void vwButton::centreCaption(engine::Size box) {
  // Measured after the caption was drawn at its final size, so callers run updateContent first. A
  // 120 x 40 caption in a 200 x 100 box with correction 0.5 lands at x = 40, y = 30 * 0.5 = 15.
  const engine::Size caption = varLabel->boundingBox().size;
  varLabel->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  varLabel->setPosition((box.width - caption.width) * 0.5f, (box.height - caption.height) * 0.5f * varHPosCorrection);
}

// --- images and size -----------------------------------------------------------

void vwButton::mSetSize(engine::Size size) {
  // Read before setContentSize below, so that the comparisons see the old size.
  const engine::Rect box = boundingBox();
  // The pressed image, or the shadow standing in for it.
  engine::Sprite* under = varClickedImage ? varClickedImage : varShadowImage;
  engine::Sprite* images[] = {varNormalImage, under, varSelectedImage};
  if (box.size.width != size.width) {
    for (engine::Sprite* image : images) {
      // The factor comes from the image's own width, so images of different widths end up equally
      // wide and repeated calls do not add up: 100 to 250 gives 2.5. An empty image is skipped to
      // avoid dividing by zero.
      if (image && image->contentSize().width > 0.0f) image->setScaleX(size.width / image->contentSize().width);
    }
  }
  if (box.size.height != size.height) {
    for (engine::Sprite* image : images) {
      if (image && image->contentSize().height > 0.0f) image->setScaleY(size.height / image->contentSize().height);
    }
  }

  if (varLabel) {
    engine::TTFConfig config = varLabel->ttfConfig();
    // The fit starts from the largest size, and Shrink then reduces it until the text fits the
    // padded box. Starting from the last result would keep a caption small after the button has
    // grown.
    config.fontSize = kUnsetGroupFontSize;
    varLabel->setTTFConfig(config);
    varLabel->setOverflow(engine::Label::Overflow::Shrink);
    varLabel->setDimensions(size.width * varFontWPadding, size.height * varFontHPadding);
    varLabel->updateContent();
    // Read after updateContent, when the shrunk size is known. If the group stands at 40, a
    // caption that came out at 34 lowers it to 34, while one at 46 changes nothing. The other
    // members are not redrawn until smGroupUpdateFontSize runs.
    mGroupSetMaxFontSize(varLabel->renderingFontSize());
    // Takes the new size as an argument because the content size is still the old one here.
    centreCaption(size);
  }
  if (varBMLabel) fitBitmapLabel(size);
  setContentSize(size);
}

engine::Sprite* vwButton::replaceImage(engine::Sprite* old, const char* name) {
  // An empty slot stays empty, so a button built with a shadow does not gain a pressed image this
  // way.
  if (!name || !old) return old;
  engine::Sprite* image = engine::Sprite::createWithSpriteFrameName(name);
  if (!image) return old;  // the engine logged the unknown frame; the old image stays
  // Taken before removeChild, after which the old sprite may no longer exist. Callers must store
  // the returned pointer for the same reason.
  const bool visible = old->isVisible();
  removeChild(old, true);
  placeImage(image);
  image->setVisible(visible);
  return image;
}

void vwButton::mSetImages(const char* normal, const char* clicked, const char* selected) {
  // Kept for comparison only and not to be dereferenced, since replaceImage may have released the
  // sprite.
  engine::Sprite* oldNormal = varNormalImage;
  varNormalImage = replaceImage(varNormalImage, normal);
  // A new normal image brings its natural size and an unstretched sprite, so a button stretched
  // earlier needs mSetSize again.
  if (varNormalImage && varNormalImage != oldNormal) setContentSize(varNormalImage->contentSize());
  varClickedImage = replaceImage(varClickedImage, clicked);
  varSelectedImage = replaceImage(varSelectedImage, selected);
}

void vwButton::mSetOpacity(uint8_t opacity) {
  for (engine::Sprite* image : {varNormalImage, varShadowImage, varClickedImage, varSelectedImage}) {
    if (image) image->setOpacity(opacity);
  }
}

void vwButton::setColor(engine::Color3B color) {
  Node::setColor(color);
  // The shadow is left out so that it stays black under a tinted button.
  for (engine::Sprite* image : {varNormalImage, varClickedImage, varSelectedImage}) {
    if (image) image->setColor(color);
  }
}

engine::Rect vwButton::rect() const {
  const engine::Size size = contentSize();
  const engine::Vec2 anchor = anchorPoint();
  // The node's scale is not applied. Position (100, 50), size 40 x 20 and anchor (0.5, 0.5) give
  // (80, 40, 40, 20).
  return {position().x - size.width * anchor.x, position().y - size.height * anchor.y, size.width, size.height};
}

// --- removal -----------------------------------------------------------------------

void vwButton::forgetChildren() {
  // The other methods test these pointers for null, so the button can still be called afterwards.
  // It stays in its group until destruction, and group updates skip it because varLabel is null.
  varNormalImage = nullptr;
  varShadowImage = nullptr;
  varClickedImage = nullptr;
  varSelectedImage = nullptr;
  varLabel = nullptr;
  varBMLabel = nullptr;
}

void vwButton::removeFromParentAndCleanup(bool cleanup) {
  if (cleanup) {
    removeAllChildrenWithCleanup(true);
    // The children are gone: no pointer may outlive them.
    forgetChildren();
  }
  if (engine::EventDispatcher* dispatcher = eventDispatcher(); dispatcher && varTouchListener) {
    dispatcher->removeEventListener(varTouchListener.get());
  }
  // Comes last because leaving the parent may drop the final reference and destroy the button; no
  // member may be used after it.
  Node::removeFromParentAndCleanup(cleanup);
}
