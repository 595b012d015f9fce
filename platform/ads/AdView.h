// The working part of one vxAdInterface: its configuration, its loading on the
// engine's scheduler, its node in the running scene, and the events it owes
// its receiver. Events are delivered on a later frame, never from inside a call
// into the ad, so a receiver may call back into the ad or delete it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/AdConfig.h"
#include "platform/ads/vxAdInterface.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/RefPtr.h"

namespace engine {
class EventListenerCustom;
class EventListenerTouchOneByOne;
class Node;
class Object;
class Scheduler;
}  // namespace engine

namespace ads {

// Drawing order of the ads in the running scene: above everything the game adds.
inline constexpr int kBannerZOrder = 30000;
inline constexpr int kHouseZOrder = 30001;
inline constexpr int kFullScreenZOrder = 30002;
// Touches reach a full-screen ad before any other listener.
inline constexpr int kFullScreenTouchPriority = -1000000;

class AdView {
 public:
  AdView(vxAdType type, const std::string& configName, vxAdSize size);
  ~AdView();
  AdView(const AdView&) = delete;
  AdView& operator=(const AdView&) = delete;

  void setTarget(vxAdEvents* target) { target_ = target; }
  void show(bool visible);
  [[nodiscard]] bool isLoaded() const { return state_ == State::Loaded; }
  [[nodiscard]] bool isShowing() const;
  void setPosition(vxAdPoint point);
  [[nodiscard]] int identifier() const { return identifier_; }
  // The node's name in the running scene while shown ("vxAd" and the identifier).
  [[nodiscard]] std::string nodeName() const;

 private:
  enum class State { Loading, Loaded, Off };
  struct Pending {
    bool close = false;  // vxAdOnCloseAd instead of an event
    vxAdEvent event = 0;
  };

  [[nodiscard]] bool isFullScreen() const { return type_ == vxAdTypeInterstitial || type_ == vxAdTypeReward; }
  [[nodiscard]] static engine::Scheduler* scheduler();

  // Loading (AdView.cpp).
  void finishLoading();
  void keepLoadableCreatives();
  // The creatives for one screen shape (banner and house: the same for both).
  [[nodiscard]] const std::vector<std::string>* creativeList(bool landscape) const;
  [[nodiscard]] std::vector<std::string>* creativeList(bool landscape);

  // On screen (AdViewScreen.cpp).
  void present();
  void dismiss(bool byPlayer);
  [[nodiscard]] engine::Size frameSize() const;
  [[nodiscard]] engine::Vec2 framePosition() const;
  [[nodiscard]] std::string currentCreative() const;
  [[nodiscard]] engine::Node* buildNode(engine::Size size) const;
  void placeNode();
  void refitAfterRotation();
  void armClose();
  void rotateCreative();
  void listenForTaps();
  void stopListeningForTaps();
  void listenForRotation();

  // Events (AdView.cpp).
  void post(Pending pending);
  void deliver();

  const vxAdType type_;
  const int identifier_;
  const vxAdSize requestedSize_;
  std::optional<AdConfig> config_;
  State state_ = State::Loading;
  vxAdEvents* target_ = nullptr;
  bool wanted_ = false;   // the owner asked for the ad to be on screen
  bool showing_ = false;  // the node is in a scene
  bool closeArmed_ = false;
  std::optional<vxAdPoint> position_;
  std::size_t creativeIndex_ = 0;
  engine::Size shownSize_;
  engine::RefPtr<engine::Object> clock_;  // target of this ad's scheduled calls
  engine::RefPtr<engine::Node> node_;
  engine::RefPtr<engine::EventListenerTouchOneByOne> tapListener_;
  engine::RefPtr<engine::EventListenerCustom> rotationListener_;
  std::vector<Pending> pending_;
  // Expires with the ad: scheduled calls and listeners check it first.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ads
