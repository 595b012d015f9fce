// The receiver of an ad's callbacks. The object that owns an ad implements it
// and hands itself to vxAdInterface::setTarget; every call arrives on the
// engine's main thread, never from inside a call into the ad.
#pragma once

#include "platform/ads/vxAdInterface.h"

class vxAdEvents {
 public:
  // The ad with this identifier was closed by the player (interstitial, reward).
  virtual void vxAdOnCloseAd(int adIdentifier) = 0;
  // Something happened to the ad with this identifier: one of the vxAdEvent* codes.
  virtual void vxAdOnEventAd(vxAdEvent event, int adIdentifier) = 0;

 protected:
  ~vxAdEvents() = default;
};
