// The base of a game's table scene: a full-screen colour layer that listens
// to the application's and the host's events, filters single touches into
// taps, drags, double taps and two-finger taps, picks the card-resource tier,
// owns the night-mode overlay, the three sounds and the ad objects, and
// receives button, menu and ad events. Games derive from it and fill the
// virtual hooks; create it through a factory that calls init(colourType, flag).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ads/vxAdEvents.h"
#include "platform/ads/vxAdInterface.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/RefPtr.h"
#include "vwlib/vwButtonSelector.h"
#include "vwlib/vwMenuBaseSelector.h"

namespace engine {
class Director;
class Event;
class EventCustom;
class EventListenerCustom;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Settings;
class Touch;
}  // namespace engine

class vxGamesMainScene : public engine::LayerColor,
                         public vwButtonSelector,
                         public vwMenuBaseSelector,
                         public vxAdEvents {
 public:
  // Touch-filter thresholds: a drag needs this long and a move beyond
  // kDragDistance × the smaller screen side; a double tap ends 91..259 ms
  // after the previous tap with the finger still (kDoubleTapDistance).
  static constexpr uint64_t kDragMinMs = 151;
  static constexpr float kDragDistance = 0.015f;
  static constexpr int64_t kDoubleTapMinMs = 91;
  static constexpr int64_t kDoubleTapMaxMs = 259;
  static constexpr float kDoubleTapDistance = 0.03f;
  static constexpr int kNightOverlayZOrder = 1000;

  vxGamesMainScene();
  ~vxGamesMainScene() override;

  using engine::LayerColor::init;
  // Creation: colourType 3 wine, 2 blue, anything else green; the flag is the
  // subclasses'. False when the layer cannot be initialised.
  virtual bool init(int colourType, bool flag);

  // --- hooks (games override what they need) --------------------------------
  virtual void msckeyBackClicked(float delta);
  virtual void msckeyMenuClicked(float delta);
  virtual void mscSetAdBannerVisible(bool visible);
  virtual void mscFixAdPos(float delta);
  virtual void ADCEVOnCloseAdInterstitial();
  void vxAdOnEventAd(vxAdEvent event, int adIdentifier) override;
  virtual void mscAdEvent(vxAdEvent event);
  void vxAdOnCloseAd(int adIdentifier) override;
  virtual void mscOnCloseAd();
  virtual void mscRunVictoryAnimation(float delta);
  virtual void mcsForegroundEvent(engine::EventCustom* event);
  virtual void mcsBecameActiveEvent(engine::EventCustom* event);
  virtual void mcsScreenRotatedEvent(engine::EventCustom* event);
  virtual bool mscWebViewCanClose();
  virtual void mcsEvScreenRotate();
  virtual void mcsEvGoBackGround();
  virtual void mscLoad4096Resources();
  virtual void mscLoad2048Resources();
  virtual void mscLoad1024Resources();
  virtual void mscLoad512Resources();
  virtual void mscInitEngine();
  virtual bool mscOnTouchBegan(engine::Touch* touch, engine::Event* event);
  virtual void mscOnTouchMoved(engine::Touch* touch, engine::Event* event);
  virtual bool mscOnTouchEnded(engine::Touch* touch, engine::Event* event);
  virtual void mscOnTouchCancelled(engine::Touch* touch, engine::Event* event);
  virtual void mscOnDoubleTap();
  void onMenuButtonBlockedPressed(int code) override;
  // Plays the click, then mscOnMenuButtonPressed(code).
  void onMenuButtonPressed(int code) override;
  virtual bool mscOnMenuButtonPressed(int code);
  // Ignored during a drag; else the click, then mscvkWBTouchEnded.
  void vkWBTouchEnded(engine::Touch* touch, engine::Event* event, vwButton* button) override;
  virtual void mscvkWBTouchEnded(engine::Touch* touch, engine::Event* event, vwButton* button);
  virtual void mscOnTwoFingerTap(float delta);

  // --- engine steps -----------------------------------------------------------
  void onEnter() override;
  void onExit() override;
  // The touch filter (the scene's touch listener calls these).
  virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
  virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
  virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
  // Back (6) and menu (18).
  virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);
  // Any key going down; the games' own keys (none here).
  virtual void onKeyPressed(engine::KeyCode key, engine::Event* event);

  // --- sounds, night mode, helpers ---------------------------------------------
  // Each plays once, and only while sound is on.
  void mscPlayMenuClick();
  void mscPlayApplause();
  void mscPlayError();
  void mscSetNightMode(bool on);
  // The night overlay (if shown) covers the screen as it is now: after every change of size.
  void mscFitNightOverlay();
  // Host notices: a command had nowhere to go. Shown for a moment at the top of the screen.
  static constexpr int kNoticeNoGamesSite = 1;
  static constexpr int kNoticeNoEmail = 2;
  static constexpr int kNoticeCannotOpen = 3;
  static constexpr int kNoticeZOrder = 2000;  // above the night overlay and every menu
  static constexpr const char* kNoticeName = "hostNotice";
  void mscShowNotice(int code);
  // A notice of the game's own words, its lines in one band, for that long.
  void mscShowNoticeText(const std::string& words, float seconds);
  // The overlap of a and b, not clamped: rectangles that do not meet give a
  // negative width or height.
  [[nodiscard]] static engine::Rect mscAuxRectIntersection(engine::Rect a, engine::Rect b);
  // Publishes the scene as globalScene and tells the host that loading finished.
  void mscLoadFinish(float delta);
  void onCloseGamesMenu();

  // --- ads ----------------------------------------------------------------------
  void mscSetupAdBanner(float delta);
  void mscSetupAdInterstitial(float delta);
  // NOTE: no existence check; call it at most once.
  void mscSetupAdReward(float delta);
  // Waits (retrying every 0.01 s with size (0, 0)) until the host has reported
  // the real screen size; (0, 0) asks for a 2:1 panel fitting the screen.
  void mscSetupAdHouse(float delta, vxAdSize size);
  void mscSetupAdHouseHelper(float delta);
  void mscUpdateAdSize(float delta);
  void mscSetAdHouseSize(engine::Size size);
  void mscAdSimulatorStart();
  void mscSetAdBannerPos(engine::Vec2 point);
  void mscSetAdBannerPos(float x, float y);
  void mscSetAdPos(engine::Vec2 point);
  // The house ad made again at `size` when it has another (its size is fixed
  // at creation), shown as it was: a panel that holds it keeps it at its width.
  void mscFitAdHouse(vxAdSize size);
  void mscShowHouseAd();
  void mscHideHouseAd();
  [[nodiscard]] bool mscIsShowingHouseAd() const;
  [[nodiscard]] bool mscIsLoadedHouseAd() const;
  void mscShowInterstitialAd();
  void mscHideInterstitialAd();
  void mscShowRewardAd();
  [[nodiscard]] bool mscIsLoadedRewardAd() const;

  // --- state the games read --------------------------------------------------------
  std::string varSoundKey = "flagSoundEnabled";
  bool varSoundEnabled = false;
  engine::Settings* varSettingsStore = nullptr;
  int32_t varMaxTextureSize = 0;
  int32_t varTouchCount = 0;
  // The current touch is a drag.
  bool varTouchMoved = false;
  uint64_t varTouchBeganTick = 0;
  uint64_t varLastTapTick = 0;
  engine::Vec2 varLastTouchLocation;
  // Screen size at the last rotation handling.
  engine::Size varLastScreenSize;
  // Child of the scene while night mode is on.
  engine::LayerColor* varNightOverlay = nullptr;
  engine::Director* varDirector = nullptr;

  std::unique_ptr<vxAdInterface> varAdBanner;
  std::unique_ptr<vxAdInterface> varAdInterstitial;
  std::unique_ptr<vxAdInterface> varAdReward;
  std::unique_ptr<vxAdInterface> varAdHouse;
  // The house ad of the size before, kept on screen while its replacement
  // loads (no blank slot meanwhile); dropped once the new one shows or fails.
  std::unique_ptr<vxAdInterface> varAdHouseOutgoing;
  vxAdSize varAdHouseSize;  // the size it was made with
  bool varAdBannerVisible = false;
  bool varAdHouseVisible = false;

  static constexpr const char* kAdConfig = "VXAd_and.cfg";

 protected:
  // The millisecond clock of the touch filter (tests replace it).
  [[nodiscard]] virtual uint64_t mscGetTimeTick() const;
  // Makes one ad with the scene as its receiver (tests look at what is asked).
  [[nodiscard]] virtual std::unique_ptr<vxAdInterface> mscCreateAd(vxAdType type, vxAdSize size);

 private:
  void subscribeToEvents();
  void createTouchListener();
  void chooseResourceTier();
  [[nodiscard]] vxAdSize houseAdSize(vxAdSize requested);
  void removeListeners();

  engine::RefPtr<engine::EventListenerTouchOneByOne> varTouchListener;
  engine::RefPtr<engine::EventListenerKeyboard> varKeyboardListener;
  engine::RefPtr<engine::EventListenerCustom> varBackgroundListener;
  engine::RefPtr<engine::EventListenerCustom> varRotationListener;
  engine::RefPtr<engine::EventListenerCustom> varForegroundListener;
  engine::RefPtr<engine::EventListenerCustom> varActiveListener;
};
