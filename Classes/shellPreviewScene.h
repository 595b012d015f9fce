// A stand-in first scene of the games base scene, shown until the table scene
// exists: the table colour, a few labels and a marker that answer taps (with
// the click), drags, double taps and two-finger taps, night mode (menu key or
// double tap), sound on/off (S), the house ad (A) and the interstitial (I),
// and a relayout on every rotation.
#pragma once

#include <string>

#include "vxLibGames/vxGamesMainScene.h"

namespace engine {
class Label;
class Scene;
}  // namespace engine

class shellPreviewScene : public vxGamesMainScene {
 public:
  // The scene with the preview layer in it, autoreleased; null on failure.
  static engine::Scene* createScene();
  // Autoreleased; null when creation fails.
  static shellPreviewScene* create();

  bool init(int colourType, bool flag) override;

  void msckeyBackClicked(float delta) override;
  void msckeyMenuClicked(float delta) override;
  void mcsEvScreenRotate() override;
  void mcsEvGoBackGround() override;
  void mcsForegroundEvent(engine::EventCustom* event) override;
  void mscLoad4096Resources() override;
  void mscLoad2048Resources() override;
  void mscLoad1024Resources() override;
  void mscLoad512Resources() override;
  bool mscOnTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void mscOnTouchMoved(engine::Touch* touch, engine::Event* event) override;
  bool mscOnTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void mscOnDoubleTap() override;
  void mscOnTwoFingerTap(float delta) override;
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

  // What the status line says now (tests read it).
  [[nodiscard]] const std::string& statusText() const { return varStatus; }
  [[nodiscard]] const std::string& tierName() const { return varTierName; }
  [[nodiscard]] bool isNightModeOn() const { return varNightOverlay != nullptr; }

 private:
  void buildLabels();
  void layout();
  void setStatus(const std::string& text);
  void moveMarker(engine::Vec2 at);
  void toggleNightMode(const char* reason);
  void toggleHouseAd();
  [[nodiscard]] std::string sizeLine() const;

  engine::Label* varTitle = nullptr;
  engine::Label* varHelp = nullptr;
  engine::Label* varStatusLabel = nullptr;
  engine::Label* varSizeLabel = nullptr;
  engine::LayerColor* varMarker = nullptr;
  engine::Size varLaidOutSize;
  std::string varStatus;
  std::string varTierName;
  int varBackgroundCount = 0;
};
