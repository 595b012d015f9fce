// The ads of the games base scene: set-up, placement, visibility and the ad
// library's events.
#include "vxLibGames/vxGamesMainScene.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Settings.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwUtil.h"
#include "vxLibGames/vxGamesEvents.h"
#include "vxLibGames/vxGlobals.h"

namespace {

constexpr const char* kSourceFile = "vxLibGames/vxGamesMainScene";
// One key for both cancelling and scheduling, so at most one retry is pending.
constexpr const char* kHouseRetryKey = "mscSetupAdHouseHelper";
constexpr float kHouseRetryDelay = 0.01f;
constexpr double kHouseScreenShare = 0.85;

// value × 0.85 in double precision, rounded to float.
float houseShare(double value) { return static_cast<float>(value * kHouseScreenShare); }

// The two events after which vxAdOnEventAd applies the wanted visibility again and has the layout
// redone.
bool isVisibilityEvent(vxAdEvent event) { return event == 2 || event == 4; }

}  // namespace

// The ad gets the scene itself as its target, so it must not outlive the scene; each ad made here
// is kept in a member that the destructor resets.
std::unique_ptr<vxAdInterface> vxGamesMainScene::mscCreateAd(vxAdType type, vxAdSize size) {
  auto ad = std::make_unique<vxAdInterface>(type, kAdConfig, size);
  ad->setTarget(this);
  return ad;
}

void vxGamesMainScene::mscSetupAdBanner(float) {
  if (varAdBanner) return;
  varAdBanner = mscCreateAd(vxAdTypeBanner, vxAdSize(0.0f, 0.0f));
  // Records the wanted state, which vxAdOnEventAd applies when a visibility event arrives for the
  // banner.
  varAdBannerVisible = true;
}

void vxGamesMainScene::mscSetupAdInterstitial(float) {
  if (varAdInterstitial) return;
  varAdInterstitial = mscCreateAd(vxAdTypeInterstitial, vxAdSize(0.0f, 0.0f));
}

void vxGamesMainScene::mscSetupAdReward(float) { varAdReward = mscCreateAd(vxAdTypeReward, vxAdSize(0.0f, 0.0f)); }

void vxGamesMainScene::mscSetupAdHouse(float, vxAdSize size) {
  if (varAdHouse) return;
  // houseAdSize compares the scene with the reported sizeW and sizeH, so it has to wait for them.
  if (!globalScreenMetricsAvailable) {
    unschedule(kHouseRetryKey);
    scheduleOnce([this](float delta) { mscSetupAdHouseHelper(delta); }, kHouseRetryDelay, kHouseRetryKey);
    return;
  }
  // Kept because mscFitAdHouse compares later requests with it.
  varAdHouseSize = houseAdSize(size);
  varAdHouse = mscCreateAd(vxAdTypeHouse, varAdHouseSize);
}

void vxGamesMainScene::mscFitAdHouse(vxAdSize size) {
  if (!varAdHouse || size.width <= 0.0f || size.height <= 0.0f) return;
  // Differences below half a unit on both sides count as the same size: 300 to 300.4 keeps the ad,
  // while 300 to 300.5 makes a new one. This spares a reload for rounding noise.
  if (std::fabs(size.width - varAdHouseSize.width) < 0.5f && std::fabs(size.height - varAdHouseSize.height) < 0.5f)
    return;
  if (varAdHouse->isShowing()) {
    // Moving it here also releases an outgoing ad still waiting from an earlier change of size.
    varAdHouseOutgoing = std::move(varAdHouse);
  } else {
    varAdHouse.reset();
  }
  varAdHouseSize = size;
  varAdHouse = mscCreateAd(vxAdTypeHouse, size);
  // Passes on the wanted visibility, so a hidden ad stays hidden after the change. The position is
  // not carried over; mscSetAdPos sets it.
  varAdHouse->showAd(varAdHouseVisible);
}

vxAdSize vxGamesMainScene::houseAdSize(vxAdSize requested) {
  const float w = vkLib::varScreenSize.width;
  const float h = vkLib::varScreenSize.height;
  float ew = houseShare(w);
  float eh = houseShare(h);
  const int truncatedW = static_cast<int>(w);
  const int truncatedH = static_cast<int>(h);
  // Compares whole units, so a scene width of 1080.6 matches a reported 1080.
  if (sizeW != truncatedW || sizeH != truncatedH) {
    // Happens before the requested size is looked at, so a call with its own size records the real
    // one too.
    if (varSettingsStore) {
      varSettingsStore->setIntegerForKey("realW", sizeW);
      varSettingsStore->setIntegerForKey("realH", sizeH);
      varSettingsStore->flush();
    }
    // A real screen larger than the scene: leave the difference free.
    if (sizeW != truncatedW && static_cast<float>(sizeW) - w > 0.0f) {
      ew = houseShare(w);
      eh = houseShare(h - (static_cast<float>(sizeW) - w));
    }
    if (sizeH != truncatedH && static_cast<float>(sizeH) - h > 0.0f) {
      ew = houseShare(w - (static_cast<float>(sizeH) - h));
      eh = houseShare(h);
    }
  }
  // One side other than zero is enough to count as a request: (300, 0) is returned unchanged.
  if (requested.width != 0.0f || requested.height != 0.0f) return requested;
  // The smaller share limits the width. A 1080 × 1920 scene that matches the reported size gives
  // 918 and 1632, hence a panel of 918 × 459.
  const float side = std::min(ew, eh);
  return {side, side * 0.5f};
}

// Goes back through mscSetupAdHouse, which schedules the next retry itself while the metrics are
// still missing.
void vxGamesMainScene::mscSetupAdHouseHelper(float delta) { mscSetupAdHouse(delta, vxAdSize(0.0f, 0.0f)); }

void vxGamesMainScene::mscUpdateAdSize(float) {
  vwUtil::vkuLogWarningL(
      "mscUpdateAdSize", kSourceFile, __LINE__,
      vwUtil::vkuFormat("Esse método não deve mais ser usado, porque o tamanho do ad native não pode ser alterado")
          .c_str());
}

void vxGamesMainScene::mscSetAdHouseSize(engine::Size) {}

void vxGamesMainScene::mscAdSimulatorStart() {}

void vxGamesMainScene::mscSetAdBannerPos(engine::Vec2 point) { mscSetAdBannerPos(point.x, point.y); }

void vxGamesMainScene::mscSetAdBannerPos(float x, float y) {
  // Negative coordinates become 0, so (-5, 20) places the banner at (0, 20). mscSetAdPos passes
  // its point on unclamped.
  if (varAdBanner) varAdBanner->setPosition(vxAdPoint(std::max(0.0f, x), std::max(0.0f, y)));
}

void vxGamesMainScene::mscSetAdBannerVisible(bool visible) {
  // Without a banner the wish is not remembered, and mscSetupAdBanner starts with visible.
  if (!varAdBanner) return;
  varAdBannerVisible = visible;
  varAdBanner->showAd(visible);
}

void vxGamesMainScene::mscSetAdPos(engine::Vec2 point) {
  if (varAdHouse) varAdHouse->setPosition(vxAdPoint(point.x, point.y));
  // Moves the old panel as well, so that it stays in the same slot while its replacement loads.
  if (varAdHouseOutgoing) varAdHouseOutgoing->setPosition(vxAdPoint(point.x, point.y));
}

void vxGamesMainScene::mscShowHouseAd() {
  if (!varAdHouse) return;
  varAdHouse->showAd(true);
  varAdHouseVisible = true;
}

void vxGamesMainScene::mscHideHouseAd() {
  // Comes before the null check and the hide, because the old panel may still be the one on
  // screen.
  varAdHouseOutgoing.reset();
  if (!varAdHouse) return;
  varAdHouse->showAd(false);
  varAdHouseVisible = false;
}

bool vxGamesMainScene::mscIsShowingHouseAd() const { return varAdHouse && varAdHouse->isShowing(); }

bool vxGamesMainScene::mscIsLoadedHouseAd() const { return varAdHouse && varAdHouse->isLoaded(); }

void vxGamesMainScene::mscShowInterstitialAd() {
  if (varAdInterstitial) varAdInterstitial->showAd(true);
}

void vxGamesMainScene::mscHideInterstitialAd() {
  if (varAdInterstitial) varAdInterstitial->showAd(false);
}

void vxGamesMainScene::ADCEVOnCloseAdInterstitial() {}

void vxGamesMainScene::mscShowRewardAd() {
  if (varAdReward) varAdReward->showAd(true);
}

bool vxGamesMainScene::mscIsLoadedRewardAd() const { return varAdReward && varAdReward->isLoaded(); }

void vxGamesMainScene::vxAdOnEventAd(vxAdEvent event, int adIdentifier) {
  // The outgoing house ad has nothing more to say; its replacement on
  // screen (or failed) ends it.
  if (varAdHouseOutgoing && varAdHouseOutgoing->adIdentifier() == adIdentifier) return;
  if (varAdHouseOutgoing && varAdHouse && varAdHouse->adIdentifier() == adIdentifier &&
      (event == vxAdEventShown || event == vxAdEventFailed))
    varAdHouseOutgoing.reset();
  // Holds for an event of any ad except the outgoing one; the two lines below then touch only the
  // ad that sent it.
  if (isVisibilityEvent(event)) {
    if (varAdBanner && varAdBanner->adIdentifier() == adIdentifier) varAdBanner->showAd(varAdBannerVisible);
    if (varAdHouse && varAdHouse->adIdentifier() == adIdentifier) varAdHouse->showAd(varAdHouseVisible);
    if (engine::EventDispatcher* dispatcher = eventDispatcher()) {
      // The scene subscribes to this same event, so it comes back to mcsScreenRotatedEvent, which
      // measures and lays out again.
      dispatcher->dispatchCustomEvent(EVENT_ORIENTATION_CHANGED);
    }
  }
  // The game's hook gets the event without the identifier, so it cannot tell from the argument
  // which ad sent it.
  mscAdEvent(event);
}
