/*
 * Builds the table scene and passes application events, button presses and notices on to hooks
 * that games override. After construction, init must create the colour layer, register listeners,
 * read the settings, choose a resource tier and run the game's own set-up; a timer then publishes
 * the scene through globalScene. Return to the foreground, activation and rotation meet in
 * mcsScreenRotatedEvent, which refreshes the vkLib measurements that the overlay and the notices
 * use. Listeners and timers call back into the scene, so the destructor detaches the listeners
 * before it releases the ads.
 */
#include "vxLibGames/vxGamesMainScene.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/engine/AudioEngine.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventCustom.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListenerCustom.h"
#include "platform/engine/EventListenerKeyboard.h"
#include "platform/engine/EventListenerTouchOneByOne.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/SpriteFrameCache.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"
#include "vwlib/vwUtil.h"
#include "vxLibGames/vxGamesEvents.h"
#include "vxLibGames/vxGlobals.h"
#include "vxLibGames/vxLibraryEntry.h"

namespace {

constexpr const char* kSourceFile = "vxLibGames/vxGamesMainScene";
// In seconds, counted from init, so the code that creates the scene gets it back before the host
// hears that loading finished.
constexpr float kLoadFinishDelay = 0.1f;
// A host notice: its font, the words' height as a share of the smaller screen side, its band and how long it stays.
constexpr const char* kNoticeFont = "fonts/Lato-Bold.ttf";
// With a smaller side of 1080 one line gets 54 units, and three lines get 162.
constexpr float kNoticeHeight = 0.05f;
const engine::Color4B kNoticeColour{20, 28, 36, 230};
constexpr float kNoticeSeconds = 3.5f;

// A value without a case, zero or negative included, takes the default, so an unknown colourType
// still gives an opaque table and init does not fail over it.
engine::Color4B tableColour(int colourType) {
  switch (colourType) {
    case 3:
      return {157, 48, 91, 255};
    case 2:
      return {74, 120, 173, 255};
    default:
      return {45, 144, 46, 255};
  }
}

// Plays whatever the sound setting says; the callers test varSoundEnabled first.
void playEffectOnce(const char* name) { engine::AudioEngine::instance().playEffect(name, false, 1.0f, 0.0f, 1.0f); }

}  // namespace

// The measurements must be fresh before init, because the tier choice reads them. The frame cache
// is a shared instance and is emptied here, ahead of the tier hooks, so frames that a hook loads
// are not wiped again.
vxGamesMainScene::vxGamesMainScene() {
  vkLib::mUpdadeMesurements();
  varDirector = engine::Director::instance();
  engine::SpriteFrameCache::instance().removeSpriteFrames();
}

// Listeners go first because their lambdas hold this scene's pointer. The ads have the scene as
// their target, so they are released here, while its members still exist.
vxGamesMainScene::~vxGamesMainScene() {
  removeListeners();
  varAdBanner.reset();
  varAdHouseOutgoing.reset();
  varAdHouse.reset();
  varAdReward.reset();
  varAdInterstitial.reset();
  // The host's calls must never reach a scene that is gone.
  if (globalScene == this) globalScene = nullptr;
}

// Accepts listeners that were never made, and drops the references even when there is no
// dispatcher left. A second call finds them empty and does nothing.
void vxGamesMainScene::removeListeners() {
  engine::EventDispatcher* dispatcher = eventDispatcher();
  const auto remove = [dispatcher](auto& listener) {
    if (dispatcher && listener) dispatcher->removeEventListener(listener.get());
    listener.reset();
  };
  remove(varTouchListener);
  remove(varKeyboardListener);
  remove(varBackgroundListener);
  remove(varRotationListener);
  remove(varForegroundListener);
  remove(varActiveListener);
}

// Hooks called from here reach the game's overrides, which they would not do from the base
// constructor. When the layer fails, the return comes before any listener or timer is set up.
bool vxGamesMainScene::init(int colourType, bool flag) {
  (void)flag;
  vwUtil::vkuLogDebugL("init", kSourceFile, __LINE__, vwUtil::vkuFormat("vxGamesMainScene::init begin").c_str());
  if (!engine::LayerColor::initWithColor(tableColour(colourType))) return false;

  varAdBanner.reset();
  varAdInterstitial.reset();
  varAdReward.reset();
  varAdHouseOutgoing.reset();
  varAdHouse.reset();

  subscribeToEvents();
  createTouchListener();

  // Has to come before chooseResourceTier, which uses varSettingsStore without a null check.
  varSettingsStore = engine::Settings::instance();
  if (!varSettingsStore) varSettingsStore = &engine::Settings::createInstance();
  // Sound stays off until the setting has been stored as true. A game with its own key must change
  // varSoundKey before init runs.
  varSoundEnabled = varSettingsStore->getBoolForKey(varSoundKey, false);
  // Stores the name of the key, not the flag: by default "varKeySound" holds "flagSoundEnabled",
  // which leads a reader of the settings to the flag itself.
  varSettingsStore->setStringForKey("varKeySound", varSoundKey);

  // Without a director the limit is 0, which is below 2048 and so ends in the 1024 tier.
  const engine::Director* director = engine::Director::instance();
  varMaxTextureSize = director ? director->maxTextureSize() : 0;
  engine::log("MAX TEXTURE SIZE:%d", varMaxTextureSize);
  chooseResourceTier();

  // Runs after the tier hook, so a game's set-up can count on the resources which that hook
  // loaded.
  mscInitEngine();
  // Until this fires, globalScene keeps its earlier value.
  scheduleOnce([this](float delta) { mscLoadFinish(delta); }, kLoadFinishDelay, "mscLoadFinish");
  vwUtil::vkuLogDebugL("init", kSourceFile, __LINE__, vwUtil::vkuFormat("vxGamesMainScene::init end").c_str());
  return true;
}

// The listeners are kept in members because removeListeners needs the same pointers to take them
// off again. With no dispatcher the members stay null, which removeListeners accepts.
void vxGamesMainScene::subscribeToEvents() {
  engine::EventDispatcher* dispatcher = eventDispatcher();
  if (!dispatcher) {
    engine::log("vxGamesMainScene: no director, the scene hears no application events");
    return;
  }
  const auto subscribe = [dispatcher](const char* name, std::function<void(engine::EventCustom*)> handler) {
    engine::EventListenerCustom* listener = engine::EventListenerCustom::create(name, std::move(handler));
    dispatcher->addEventListenerWithFixedPriority(listener, 1);
    return engine::RefPtr<engine::EventListenerCustom>(listener);
  };
  varBackgroundListener = subscribe(EVENT_APP_BACKGROUND, [this](engine::EventCustom*) { mcsEvGoBackGround(); });
  varRotationListener =
      subscribe(EVENT_ORIENTATION_CHANGED, [this](engine::EventCustom* event) { mcsScreenRotatedEvent(event); });
  varForegroundListener =
      subscribe(EVENT_APP_FOREGROUND, [this](engine::EventCustom* event) { mcsForegroundEvent(event); });
  varActiveListener = subscribe(EVENT_APP_ACTIVE, [this](engine::EventCustom* event) { mcsBecameActiveEvent(event); });
}

// The lambdas call virtual methods, so a game that overrides onTouchBegan and its companions
// replaces the filter itself. Whether touches are swallowed is read once, here.
void vxGamesMainScene::createTouchListener() {
  engine::EventDispatcher* dispatcher = eventDispatcher();
  if (!dispatcher) return;
  engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(swallowsTouches());
  listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
  listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
  listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
  listener->onTouchCancelled = [this](engine::Touch* touch, engine::Event* event) { onTouchCancelled(touch, event); };
  dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
  varTouchListener = listener;
}

// The first match wins, and both resolution limits are strict. Texture limit 4096 with resolution
// 2048 gives the 4096 tier; 4096 with exactly 1920 falls through to 2048; 2048 with 720 ends at
// 1024. The "lowmemory" setting overrides all of these.
void vxGamesMainScene::chooseResourceTier() {
  const engine::Size screen = vkLib::varScreenSize;
  const auto logTier = [&screen](const char* format) { engine::log(format, screen.width, screen.height); };
  const char* const lo = "LO DEFINITION CARD IN USE: %.0f x %.0f";
  if (varSettingsStore->getBoolForKey("lowmemory", false)) {
    logTier(lo);
    mscLoad1024Resources();
  } else if (varMaxTextureSize >= 4096 && vkLib::varScreenMaxRes > 1920.0f) {
    logTier("HI DEFINITION CARD IN USE: %.0f x %.0f");
    mscLoad4096Resources();
  } else if (varMaxTextureSize < 2048) {
    // A small texture limit decides alone, however high the resolution is.
    logTier(lo);
    mscLoad1024Resources();
  } else if (vkLib::varScreenMaxRes > 720.0f) {
    logTier("MED DEFINITION CARD IN USE: %.0f x %.0f");
    mscLoad2048Resources();
  } else {
    logTier(lo);
    mscLoad1024Resources();
  }
}

// The keyboard listener lives only between onEnter and onExit, unlike the others, which stay until
// destruction. The null test keeps a repeated entry from registering a second one, which would
// deliver each key twice.
void vxGamesMainScene::onEnter() {
  if (engine::EventDispatcher* dispatcher = eventDispatcher(); dispatcher && !varKeyboardListener) {
    engine::EventListenerKeyboard* listener = engine::EventListenerKeyboard::create();
    listener->onKeyReleased = [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); };
    listener->onKeyPressed = [this](engine::KeyCode key, engine::Event* event) { onKeyPressed(key, event); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    varKeyboardListener = listener;
  }
  engine::LayerColor::onEnter();
}

void vxGamesMainScene::onExit() {
  if (varKeyboardListener) {
    if (engine::EventDispatcher* dispatcher = eventDispatcher()) dispatcher->removeEventListener(varKeyboardListener.get());
    // Clearing the reference lets the next onEnter register a new listener.
    varKeyboardListener.reset();
  }
  engine::LayerColor::onExit();
}

// --- hooks -------------------------------------------------------------------

void vxGamesMainScene::msckeyBackClicked(float) { engine::log("must implement virtual method"); }

void vxGamesMainScene::msckeyMenuClicked(float) { engine::log("must implement virtual method"); }

void vxGamesMainScene::mscFixAdPos(float) { engine::log("must override"); }

void vxGamesMainScene::mscAdEvent(vxAdEvent) {}

void vxGamesMainScene::vxAdOnCloseAd(int) { mscOnCloseAd(); }

void vxGamesMainScene::mscOnCloseAd() {}

// An override replaces the applause too, unless it calls this version or mscPlayApplause.
void vxGamesMainScene::mscRunVictoryAnimation(float) { mscPlayApplause(); }

// A touch interrupted by leaving the application may never report its end. A drag flag left set
// would make vkWBTouchEnded ignore the next button. The screen may also have changed meanwhile, so
// the rotation steps run as well.
void vxGamesMainScene::mcsForegroundEvent(engine::EventCustom* event) {
  varTouchMoved = false;
  mcsScreenRotatedEvent(event);
}

void vxGamesMainScene::mcsBecameActiveEvent(engine::EventCustom* event) {
  varTouchMoved = false;
  mcsScreenRotatedEvent(event);
  vwUtil::vkuLogDebugL("mcsBecameActiveEvent", kSourceFile, __LINE__,
                       vwUtil::vkuFormat("vxGamesMainScene became active").c_str());
}

// The order matters: measure first, then resize the layer and the overlay, and call the game's
// hook last so that it lays out against the new size. The event is not read here.
void vxGamesMainScene::mcsScreenRotatedEvent(engine::EventCustom*) {
  vkLib::mUpdadeMesurements();
  // Only logs; the layout below runs either way. A stored width of 0, as before the first pass,
  // skips the test.
  if (varLastScreenSize.width != 0.0f && varLastScreenSize.width == vkLib::varScreenSize.width) {
    engine::log("ERROR!!!!! ON ROTATE!!!!!!!!!!!!");
  }
  varLastScreenSize = vkLib::varScreenSize;
  setContentSize(vkLib::varScreenSize);
  mscFitNightOverlay();
  mcsEvScreenRotate();
}

// By default the close is allowed; a game that must hold the web view open returns false from its
// override.
bool vxGamesMainScene::mscWebViewCanClose() {
  vwUtil::vkuLogWarningL("mscWebViewCanClose", kSourceFile, __LINE__,
                         vwUtil::vkuFormat("mscWebViewCanClose deve ser implementado na classe filha!!!!").c_str());
  return true;
}

void vxGamesMainScene::mcsEvScreenRotate() {}

void vxGamesMainScene::mcsEvGoBackGround() {}

// The tier defaults load nothing, so a game overrides each tier that chooseResourceTier can pick
// on its devices.
void vxGamesMainScene::mscLoad4096Resources() { engine::log("Resources 4096 loading not implemented"); }

void vxGamesMainScene::mscLoad2048Resources() { engine::log("Resources 2048 loading not implemented"); }

void vxGamesMainScene::mscLoad1024Resources() { engine::log("Resources 1024 loading not implemented"); }

void vxGamesMainScene::mscLoad512Resources() { engine::log("Resources 512 loading not implemented"); }

void vxGamesMainScene::mscInitEngine() {}

bool vxGamesMainScene::mscOnTouchBegan(engine::Touch*, engine::Event*) { return true; }

void vxGamesMainScene::mscOnTouchMoved(engine::Touch*, engine::Event*) {}

bool vxGamesMainScene::mscOnTouchEnded(engine::Touch*, engine::Event*) { return true; }

void vxGamesMainScene::mscOnTouchCancelled(engine::Touch*, engine::Event*) {}

void vxGamesMainScene::mscOnDoubleTap() {}

void vxGamesMainScene::onMenuButtonBlockedPressed(int) {}

// The hook's result is not used, so returning false does not undo or silence the press.
void vxGamesMainScene::onMenuButtonPressed(int code) {
  mscPlayMenuClick();
  mscOnMenuButtonPressed(code);
}

bool vxGamesMainScene::mscOnMenuButtonPressed(int) { return false; }

// varTouchMoved is shared with the touch filter: a finger that dragged and lifts over a button
// does not press it.
void vxGamesMainScene::vkWBTouchEnded(engine::Touch* touch, engine::Event* event, vwButton* button) {
  if (varTouchMoved) return;
  mscPlayMenuClick();
  mscvkWBTouchEnded(touch, event, button);
}

void vxGamesMainScene::mscvkWBTouchEnded(engine::Touch*, engine::Event*, vwButton*) {}

void vxGamesMainScene::mscOnTwoFingerTap(float) {}

// --- sounds, night mode, helpers ------------------------------------------------

void vxGamesMainScene::mscPlayMenuClick() {
  // Tests the member, not the settings store, so code that changes the stored setting must set
  // varSoundEnabled too.
  if (varSoundEnabled) playEffectOnce("menuclick.mp3");
}

void vxGamesMainScene::mscPlayApplause() {
  if (varSoundEnabled) playEffectOnce("applause.mp3");
}

void vxGamesMainScene::mscPlayError() {
  if (varSoundEnabled) playEffectOnce("error.mp3");
}

// The overlay pointer doubles as the on/off state, so asking twice for the same mode changes
// nothing. The scene's child list holds the layer; this pointer only refers to it.
void vxGamesMainScene::mscSetNightMode(bool on) {
  if (on) {
    if (varNightOverlay) return;
    // A square needs no swap of sides on rotation, as long as varScreenMaxRes is at least the
    // longer side.
    const float side = vkLib::varScreenMaxRes;
    varNightOverlay = engine::LayerColor::create(engine::Color4B{0, 0, 0, 70}, side, side);
    // If creation fails the pointer stays null, and the next call with true tries again.
    if (varNightOverlay) addChild(varNightOverlay, kNightOverlayZOrder);
    return;
  }
  if (!varNightOverlay) return;
  varNightOverlay->removeFromParentAndCleanup(true);
  // Must follow the removal, or mscFitNightOverlay would resize a layer that has left the scene.
  varNightOverlay = nullptr;
}

// An unknown code, such as 4, is logged and returns early, so a notice already on screen stays.
void vxGamesMainScene::mscShowNotice(int code) {
  const char* key = code == kNoticeNoGamesSite ? "avisoSEMJOGOS"
                    : code == kNoticeNoEmail   ? "avisoSEMEMAIL"
                    : code == kNoticeCannotOpen ? "avisoSEMPROGRAMA"
                                                : nullptr;
  if (!key) {
    vwUtil::vkuLogWarningL("mscShowNotice", kSourceFile, __LINE__, vwUtil::vkuFormat("unknown notice %d", code).c_str());
    return;
  }
  mscShowNoticeText(vwLocalizedStringS(key, key), kNoticeSeconds);
}

// At most one notice is up at a time, found by its name. The old one goes first, so it disappears
// even if the new label or band cannot be created.
void vxGamesMainScene::mscShowNoticeText(const std::string& words, float seconds) {
  if (engine::Node* shown = childByName(kNoticeName)) shown->removeFromParentAndCleanup(true);
  const engine::Size screen = vkLib::varScreenSize;
  const float smaller = std::min(screen.width, screen.height);
  // Line breaks plus one: "a\nb" counts 2, and empty text counts 1. On a 1080 × 1920 screen two
  // lines get a box of 864 × 108.
  const auto lines = static_cast<float>(1 + std::count(words.begin(), words.end(), '\n'));
  vwLabel* text = vwLabel::createWithTTF(words, kNoticeFont, engine::TextHAlignment::Center,
                                         engine::TextVAlignment::Center,
                                         engine::Size(0.8f * screen.width, lines * kNoticeHeight * smaller));
  if (!text) return;
  // A dark band just wider than the words, at the top of the screen.
  const engine::Size textSize = text->boundingBox().size;
  // With a smaller side of 1080 the pad is 16.2, so words measuring 600 × 54 get a band of 664.8 ×
  // 70.2.
  const float pad = 0.3f * kNoticeHeight * smaller;
  engine::LayerColor* band =
      engine::LayerColor::create(kNoticeColour, textSize.width + 4.0f * pad, textSize.height + pad);
  if (!band) return;
  band->setName(kNoticeName);
  // Centred across the screen, with 0.12 of the smaller side left free above the band: 129.6 units
  // for 1080.
  band->setPosition(0.5f * (screen.width - band->contentSize().width),
                    screen.height - band->contentSize().height - 0.12f * smaller);
  text->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  text->setPosition(0.5f * band->contentSize().width, 0.5f * band->contentSize().height);
  band->addChild(text);
  addChild(band, kNoticeZOrder);
  // Cancels the timer of the notice before. Otherwise a notice shown at 0 s for 3.5 s would take
  // down one shown at 3 s after only half a second.
  unschedule(kNoticeName);
  scheduleOnce(
      [this](float) {
        // Looks the band up by name instead of capturing it, because it may have been removed
        // before the timer fires.
        if (engine::Node* shown = childByName(kNoticeName)) shown->removeFromParentAndCleanup(true);
      },
      seconds, kNoticeName);
}

// Reads the measurements as they stand, so mUpdadeMesurements must have run first, as it has in
// mcsScreenRotatedEvent.
void vxGamesMainScene::mscFitNightOverlay() {
  if (!varNightOverlay) return;
  const float side = vkLib::varScreenMaxRes;
  varNightOverlay->setContentSize(engine::Size(side, side));
}

// Spans 0 to 10 and 15 to 20 give x = 15 and width 10 - 15 = -5; edges that just touch give 0.
// Callers must check that both width and height are above zero before treating the result as an
// overlap.
engine::Rect vxGamesMainScene::mscAuxRectIntersection(engine::Rect a, engine::Rect b) {
  const float x = std::max(a.minX(), b.minX());
  const float y = std::max(a.minY(), b.minY());
  return {x, y, std::min(a.maxX(), b.maxX()) - x, std::min(a.maxY(), b.maxY()) - y};
}

void vxGamesMainScene::mscLoadFinish(float) {
  // Set before the host is told, so whatever the host does in answer already finds the scene.
  globalScene = this;
  onNativeFinishLoading();
}

// Shows the banner even if it was hidden before the menu opened; without a banner the base version
// does nothing.
void vxGamesMainScene::onCloseGamesMenu() { mscSetAdBannerVisible(true); }

uint64_t vxGamesMainScene::mscGetTimeTick() const { return vwUtil::vkuGetTimeTick(); }
