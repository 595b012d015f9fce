// The one button widget of the game: toolbar buttons, menu and dialog
// buttons, check boxes, switches and tiles. It shows a normal image, a
// pressed image (or a drop shadow it moves onto), an optional selected image
// and caption, takes its own touches and reports them to a vwButtonSelector.
// Buttons that share a group number show their captions at one font size.
#pragma once

#include "vwlib/vwButtonSelector.h"

#include "platform/engine/EventListenerTouchOneByOne.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Label.h"
#include "platform/engine/Node.h"
#include "platform/engine/RefPtr.h"
#include "platform/engine/Sprite.h"

#include <cstdint>
#include <map>
#include <string>

class vwButton : public engine::Node {
 public:
  // The group font size that means "not set yet".
  static constexpr float kUnsetGroupFontSize = 200.0f;

  // From sprite-frame names; clicked and selected may be null. Autoreleased,
  // or null when the normal image cannot be made.
  static vwButton* vkSCreate(vwButtonSelector* selector, const char* normal, const char* clicked,
                             const char* selected);
  // The dark plate with a white caption.
  static vwButton* vkSCreateWithTTFBlack(vwButtonSelector* selector, const std::string& text, const char* font,
                                         int tag, int32_t group);
  // The red plate with a white caption.
  static vwButton* vkSCreateWithTTFRed(vwButtonSelector* selector, const std::string& text, const char* font,
                                       int tag, int32_t group);
  // Any images with a white caption fitted to `size` (when both sides are non-zero).
  static vwButton* vkSCreateWithTTFIImage(vwButtonSelector* selector, const std::string& text, const char* font,
                                          int tag, int32_t group, engine::Size size, const char* normal,
                                          const char* clicked, float wPadding, float hPadding);
  // A null name is ignored.
  static void vkSCSetBmName(const char* name);

  vwButton() = default;
  ~vwButton() override;

  // The creation step: fromFrames picks sprite-frame names (true) or image
  // files (false) for the normal and pressed images.
  bool initButton(vwButtonSelector* selector, const char* normal, const char* clicked, const char* selected,
                  bool fromFrames);

  // --- caption ---------------------------------------------------------
  void mSetLabelTTF(const std::string& text, const char* font, engine::Color3B color);
  void mSetBMLabel(const char* text, const char* bmFont);
  void mSetBMLabel(const char* text);
  void mSetFontWPadding(float padding);
  void mSetFontHPadding(float padding);
  void mSerHPosCorrection(float correction);
  void mSetLabelColor(engine::Color3B color);
  // The caption's font size, or -1 without a TTF caption.
  [[nodiscard]] float mGetFontSize() const;

  // --- images and states ---------------------------------------------------
  // Stretches the images to `size`, fits the caption in it and makes it the content size.
  void mSetSize(engine::Size size);
  void mSetImages(const char* normal, const char* clicked, const char* selected);
  void mSetSelected(bool selected);
  void mSetEnabled(bool enabled);
  void mSetOpacity(uint8_t opacity);
  // Tints the normal, pressed and selected images.
  void setColor(engine::Color3B color) override;
  // The look after a press ends.
  void mResetButtonState();
  // (x - w·ax, y - h·ay, w, h) from position, content size and anchor.
  [[nodiscard]] engine::Rect rect() const;

  // --- group font size -------------------------------------------------------
  void mSetGroup(int32_t group);
  void mGroupRemoveFromGroup();
  [[nodiscard]] float mGroupGetMaxFontSize() const;
  // Lowers the group's size to `size`; never raises it.
  void mGroupSetMaxFontSize(float size);
  // Redraws the caption at the group's size, centred on its natural size.
  void mGroupUpdateMaxFontSize();
  static void smGroupUpdateFontSize(int32_t group);
  static void smGroupResetFontSize(int32_t group);
  static void smGroupResetFontSizeAllGroups();

  // With cleanup the images and captions go first; the touch listener always goes.
  void removeFromParentAndCleanup(bool cleanup) override;

  // Plain member data, read and set by the menus and scenes that own buttons.
  int32_t varGroup = 0;  // 0 or less: no group
  engine::Sprite* varNormalImage = nullptr;
  engine::Sprite* varShadowImage = nullptr;  // only without a pressed image
  engine::Sprite* varClickedImage = nullptr;
  engine::Sprite* varSelectedImage = nullptr;
  engine::Label* varLabel = nullptr;
  engine::Color3B varSelectedLabelColor{255, 255, 0};  // selected caption without a selected image
  engine::Color3B varLabelColor;
  bool varKeepLabelOpacity = false;  // false: the caption fades to 152 while pressed
  float varFontHPadding = 0.8f;      // caption box height / button height
  float varFontWPadding = 0.8f;      // caption box width / button width
  float varHPosCorrection = 1.0f;    // factor on the caption's vertical centring offset
  vwButtonSelector* varSelector = nullptr;  // not owned
  engine::RefPtr<engine::EventListenerTouchOneByOne> varTouchListener;
  bool varScaleOnPress = true;
  float varSavedScaleX = 1.0f;
  float varSavedScaleY = 1.0f;
  float varPressScale = 1.0f;
  bool varEnabled = true;
  bool varSelected = false;
  engine::Label* varBMLabel = nullptr;

  // Every grouped button and its group; each group's shared font size.
  static std::map<vwButton*, int32_t> svarGroupList;
  static std::map<int32_t, float> svarGroupListFontSize;
  static std::string varFontBmName;  // default font of mSetBMLabel(text)

 private:
  bool vkTouchBegan(engine::Touch* touch, engine::Event* event);
  void vkTouchMoved(engine::Touch* touch, engine::Event* event);
  void vkTouchEnded(engine::Touch* touch, engine::Event* event);
  void vkTouchCancelled(engine::Touch* touch, engine::Event* event);
  void restoreSavedScale();
  // The sprite of a name, from the frame cache or an image file.
  [[nodiscard]] static engine::Sprite* makeImage(const char* name, bool fromFrames);
  void placeImage(engine::Sprite* image);
  [[nodiscard]] engine::Sprite* replaceImage(engine::Sprite* old, const char* name);
  void fitBitmapLabel(engine::Size box);
  void centreCaption(engine::Size box);
  void forgetChildren();
};
