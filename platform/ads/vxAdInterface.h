// One ad of the ad library: a banner, an interstitial, a house panel or a
// reward ad. Create it with new, give it a receiver with setTarget, show and
// hide it; it loads a little later on the engine's main thread. Deleting it
// takes it off the screen and cancels everything it still had pending.
#pragma once

#include <memory>
#include <string>

enum vxAdType : int {
  vxAdTypeBanner = 1,
  vxAdTypeInterstitial = 2,
  vxAdTypeHouse = 3,  // fixed-size panel that its owner places
  vxAdTypeReward = 4,
};

// Design units; (0, 0) lets the library choose.
struct vxAdSize {
  float width = 0.0f;
  float height = 0.0f;
  constexpr vxAdSize() = default;
  constexpr vxAdSize(float w, float h) : width(w), height(h) {}
};

struct vxAdPoint {
  float x = 0.0f;
  float y = 0.0f;
  constexpr vxAdPoint() = default;
  constexpr vxAdPoint(float px, float py) : x(px), y(py) {}
};

using vxAdEvent = int;

// Codes sent through vxAdEvents::vxAdOnEventAd.
inline constexpr vxAdEvent vxAdEventLoaded = 1;  // the ad can be shown
inline constexpr vxAdEvent vxAdEventShown = 2;   // the ad became visible
inline constexpr vxAdEvent vxAdEventHidden = 3;  // the ad left the screen
inline constexpr vxAdEvent vxAdEventMoved = 4;   // the ad's position or size changed
inline constexpr vxAdEvent vxAdEventFailed = 5;  // the ad cannot load (ads off, bad configuration)

class vxAdEvents;

namespace ads {
class AdView;
}

class vxAdInterface {
 public:
  // config: the configuration resource, e.g. "VXAd_and.cfg". Returns at once.
  vxAdInterface(vxAdType type, std::string config, vxAdSize size);
  ~vxAdInterface();
  vxAdInterface(const vxAdInterface&) = delete;
  vxAdInterface& operator=(const vxAdInterface&) = delete;

  void setTarget(vxAdEvents* target);
  // May come before loading: the ad then appears once it has loaded.
  void showAd(bool show);
  [[nodiscard]] bool isLoaded() const;
  [[nodiscard]] bool isShowing() const;
  void setPosition(vxAdPoint point);
  [[nodiscard]] int adIdentifier() const;

 private:
  std::unique_ptr<ads::AdView> view_;
};
