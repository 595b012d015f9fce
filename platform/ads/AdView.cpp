/*
 * Runs one ad's life apart from its drawing: configuration, delayed loading, show and hide
 * requests, and the queue of events. The constructor schedules finishLoading, which settles state_
 * as Loaded or Off; until then show only records the wish in wanted_. Whatever is reported goes
 * through post into pending_, and deliver hands it out from a scheduled call. Scheduled calls use
 * clock_ as their target, so the destructor can cancel them together.
 */
#include "platform/ads/AdView.h"

#include <algorithm>
#include <utility>

#include "platform/ads/vxAdEvents.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListenerCustom.h"
#include "platform/engine/EventListenerTouchOneByOne.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/TextureCache.h"

namespace ads {
namespace {

constexpr const char* kLoadKey = "vxAd.load";
constexpr const char* kDeliverKey = "vxAd.deliver";
// When loading is off or the configuration broken, the failure is reported after this.
constexpr float kDefaultLoadDelay = 0.3f;

// Counts up from 1; the counter is a plain static, so ads have to be created on one thread.
int nextIdentifier() {
  static int last = 0;
  return ++last;
}

const char* typeName(vxAdType type) {
  switch (type) {
    case vxAdTypeBanner:
      return "banner";
    case vxAdTypeInterstitial:
      return "interstitial";
    case vxAdTypeHouse:
      return "house";
    case vxAdTypeReward:
      return "reward";
  }
  return "unknown";
}

}  // namespace

// Each failing branch leaves config_ empty, which finishLoading reads as failure, so bad news
// takes the same delayed path as good news. Without a director nothing can be scheduled: the ad is
// Off at once and no event is posted.
AdView::AdView(vxAdType type, const std::string& configName, vxAdSize size)
    : type_(type),
      identifier_(nextIdentifier()),
      requestedSize_(size),
      clock_(engine::RefPtr<engine::Object>::adopt(new engine::Object())) {
  float delay = kDefaultLoadDelay;
  // Relies on the enum values being contiguous: 0 and 5 are both rejected. A new type has to move
  // this bound and gain a case in creativeList.
  if (type_ < vxAdTypeBanner || type_ > vxAdTypeReward) {
    engine::log("vxLibAds: ad %d has the unknown type %d; it stays off", identifier_, int(type_));
  } else if (AdConfigResult result = loadAdConfig(configName); !result.config) {
    engine::log("vxLibAds: configuration %s; ads are off", result.problem.c_str());
  } else if (!result.config->enabled) {
    engine::log("vxLibAds: ads are off in %s", configName.c_str());
  } else {
    config_ = std::move(result.config);
    delay = config_->loadDelay;
  }
  engine::Scheduler* clock = scheduler();
  if (!clock) {
    engine::log("vxLibAds: no director; the %s ad %d cannot load", typeName(type_), identifier_);
    state_ = State::Off;
    return;
  }
  const std::weak_ptr<bool> alive = alive_;
  clock->scheduleOnce(
      [this, alive](float) {
        if (!alive.expired()) finishLoading();
      },
      clock_.get(), kLoadKey, delay, false);
}

// alive_ goes first, so a callback that still runs during the teardown finds it expired and leaves
// the members alone. Events still queued are dropped with the ad.
AdView::~AdView() {
  alive_.reset();
  if (engine::Director* director = engine::Director::instance()) {
    director->scheduler().unscheduleAllForTarget(clock_.get());
    engine::EventDispatcher& dispatcher = director->eventDispatcher();
    if (tapListener_) dispatcher.removeEventListener(tapListener_.get());
    if (rotationListener_) dispatcher.removeEventListener(rotationListener_.get());
  }
  if (node_) node_->removeFromParent();
}

engine::Scheduler* AdView::scheduler() {
  engine::Director* director = engine::Director::instance();
  return director ? &director->scheduler() : nullptr;
}

std::string AdView::nodeName() const { return "vxAd" + std::to_string(identifier_); }

// showing_ alone is not enough: after a scene change it stays true while the node has stopped
// running. This then returns false, and show(true) presents the ad again in the new scene.
bool AdView::isShowing() const { return showing_ && node_ && node_->isRunning(); }

// Hiding tests showing_ and not isShowing(), so an ad whose scene has stopped running is dismissed
// too.
void AdView::show(bool visible) {
  wanted_ = visible;
  if (state_ != State::Loaded) return;
  if (visible && !isShowing()) {
    present();
  } else if (!visible && showing_) {
    dismiss(false);
  }
}

// --- loading -------------------------------------------------------------

void AdView::finishLoading() {
  if (!config_) {
    state_ = State::Off;
    post({false, vxAdEventFailed});
    return;
  }
  // The lists are filtered before the state becomes Loaded, because present() draws from them.
  keepLoadableCreatives();
  state_ = State::Loaded;
  listenForRotation();
  // Queued ahead of present(), so the receiver hears Loaded before Shown.
  post({false, vxAdEventLoaded});
  if (wanted_) present();
}

std::vector<std::string>* AdView::creativeList(bool landscape) {
  // as_const picks the const overload; without it this would call itself forever. Casting the
  // const away is sound because *this is not const here.
  return const_cast<std::vector<std::string>*>(std::as_const(*this).creativeList(landscape));
}

const std::vector<std::string>* AdView::creativeList(bool landscape) const {
  if (!config_) return nullptr;
  switch (type_) {
    case vxAdTypeBanner:
      return &config_->bannerCreatives;
    case vxAdTypeHouse:
      return &config_->houseCreatives;
    case vxAdTypeInterstitial:
      return landscape ? &config_->landscapeCreatives : &config_->portraitCreatives;
    case vxAdTypeReward:
      return landscape ? &config_->rewardLandscapeCreatives : &config_->rewardPortraitCreatives;
  }
  return nullptr;
}

// Loads every creative this ad may show; those that cannot be had are dropped
// (an ad without any shows the fallback panel).
void AdView::keepLoadableCreatives() {
  // Copied before the filtering below, so borrowed names are checked as well.
  if (type_ == vxAdTypeReward) {
    if (config_->rewardLandscapeCreatives.empty()) config_->rewardLandscapeCreatives = config_->landscapeCreatives;
    if (config_->rewardPortraitCreatives.empty()) config_->rewardPortraitCreatives = config_->portraitCreatives;
  }
  for (const bool landscape : {true, false}) {
    std::vector<std::string>* list = creativeList(landscape);
    if (!list) continue;
    std::erase_if(*list,
                  [](const std::string& name) { return engine::TextureCache::instance().addImage(name) == nullptr; });
    // Banner and house use one list for both shapes; a second pass would repeat the work.
    if (!isFullScreen()) break;
  }
  if (isFullScreen()) {
    // One shape may borrow the other's creatives.
    std::vector<std::string>& wide = *creativeList(true);
    std::vector<std::string>& tall = *creativeList(false);
    if (wide.empty()) wide = tall;
    if (tall.empty()) tall = wide;
  }
  // One shape is enough to test: after the borrowing above, a list is empty only if both are.
  if (creativeList(true)->empty()) {
    engine::log("vxLibAds: no creative for the %s ad %d; it shows a plain panel", typeName(type_), identifier_);
  }
}

// --- events ----------------------------------------------------------------

void AdView::post(Pending pending) {
  // A move on top of an undelivered show or move tells the receiver nothing new.
  const auto coversMove = [](const Pending& p) {
    return !p.close && (p.event == vxAdEventShown || p.event == vxAdEventMoved);
  };
  if (!pending.close && pending.event == vxAdEventMoved && std::any_of(pending_.begin(), pending_.end(), coversMove)) {
    return;
  }
  pending_.push_back(pending);
  engine::Scheduler* clock = scheduler();
  // One delivery empties the whole queue, so a call already waiting covers this event too.
  if (!clock || clock->isScheduled(kDeliverKey, clock_.get())) return;
  const std::weak_ptr<bool> alive = alive_;
  clock->scheduleOnce(
      [this, alive](float) {
        if (!alive.expired()) deliver();
      },
      clock_.get(), kDeliverKey, 0.0f, false);
}

void AdView::deliver() {
  // The queue is moved to a local first: events caused by the receiver go into a fresh pending_,
  // and the batch outlives an ad deleted during the loop.
  const std::vector<Pending> batch = std::exchange(pending_, {});
  const std::weak_ptr<bool> alive = alive_;
  for (const Pending& pending : batch) {
    // The receiver may have deleted this ad during the previous call.
    if (alive.expired()) return;
    // Read again for each event, so a receiver changed in the middle of a batch takes effect at
    // once; without one the event is dropped.
    vxAdEvents* target = target_;
    if (!target) continue;
    if (pending.close) {
      target->vxAdOnCloseAd(identifier_);
    } else {
      target->vxAdOnEventAd(pending.event, identifier_);
    }
  }
}

}  // namespace ads
