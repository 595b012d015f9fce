/*
 * Starts a game on the engine and reacts to the host's life-cycle and screen calls. Launching
 * needs an existing director; it prepares settings, projection, frame rate and the resource path,
 * then runs the scene that the derived class supplies and loads analytics. Going to the background
 * and coming back send events to listeners and stop or restart the frame loop, in mirrored order.
 */
#include "vxLibGames/vxGamesApplication.h"

#include "platform/analytics/vxAyInterface.h"
#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/View.h"
#include "vwlib/vwUtil.h"
#include "vxLibGames/vxGamesEvents.h"

namespace {

constexpr const char* kSourceFile = "vxLibGames/vxGamesApplication";
constexpr float kFrameInterval = 1.0f / 60.0f;

}  // namespace

vxGamesApplication::vxGamesApplication() = default;

vxGamesApplication::~vxGamesApplication() = default;

void vxGamesApplication::initSurfaceAttributes() {
  engine::SurfaceAttributes attributes;
  attributes.red = 8;
  attributes.green = 8;
  attributes.blue = 8;
  attributes.alpha = 8;
  // Depth and stencil together take 32 bits per pixel, as do the four color channels.
  attributes.depth = 24;
  attributes.stencil = 8;
  attributes.multisamples = 0;
  engine::Application::setSurfaceAttributes(attributes);
}

bool vxGamesApplication::applicationDidFinishLaunching() {
  vwUtil::vkuLogDebugL("applicationDidFinishLaunching", kSourceFile, 51,
                       vwUtil::vkuFormat("vxGamesApplication::applicationDidFinishLaunching begin").c_str());
  engine::Director* director = engine::Director::instance();
  if (!director) {
    vwUtil::vkuLogErrorL("applicationDidFinishLaunching", kSourceFile, __LINE__,
                         vwUtil::vkuFormat("no director: the host must create it before launching").c_str());
    return false;
  }
  // The store of the player's settings, read from the writable directory.
  engine::Settings::createInstance();
  director->setProjection(engine::Director::Projection::TwoD);
  director->setAnimationInterval(kFrameInterval);
  // Settings and search path are in place before the scene is requested, so a derived
  // getMainSceneInstance can use both while building it.
  engine::FileUtils::instance().addSearchPath("res");

  engine::Scene* scene = getMainSceneInstance();
  // Ends the launch before analytics are loaded; the settings store and the search path stay set
  // up.
  if (!scene) return false;
  director->runWithScene(scene);

  vwUtil::vkuLogDebugL("applicationDidFinishLaunching", kSourceFile, 121,
                       vwUtil::vkuFormat("vxGamesApplication::applicationDidFinishLaunching end").c_str());
  vwUtil::vkuLogL("applicationDidFinishLaunching", kSourceFile, 135,
                  vwUtil::vkuFormat("vxAyInterface::loadWithPlist dentro").c_str());
  vxAyInterface::loadWithPlist("VXAy_and.cfg");
  return true;
}

void vxGamesApplication::applicationDidEnterBackground() {
  // Sent while the frame loop is still running, so listeners can react before it stops.
  if (engine::EventDispatcher* dispatcher = eventDispatcher()) dispatcher->dispatchCustomEvent(EVENT_APP_BACKGROUND);
  if (engine::Director* director = engine::Director::instance()) director->stopAnimation();
}

void vxGamesApplication::applicationWillEnterForeground() {
  if (engine::Director* director = engine::Director::instance()) director->startAnimation();
  if (engine::EventDispatcher* dispatcher = eventDispatcher()) dispatcher->dispatchCustomEvent(EVENT_APP_FOREGROUND);
}

void vxGamesApplication::applicationScreenSizeChanged(int width, int height) {
  engine::Director* director = engine::Director::instance();
  if (!director) return;
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  director->view().setFrameSize(engine::Size(w, h));
  // The design size equals the frame size, so ShowAll scales by 1 and adds no borders: 1080 x 1920
  // pixels are 1080 x 1920 design units.
  director->view().setDesignResolutionSize(w, h, engine::ResolutionPolicy::ShowAll);
  director->setNeedsRedraw();
}

// With this result applicationDidFinishLaunching returns false, so a game has to override it to
// start.
engine::Scene* vxGamesApplication::getMainSceneInstance() { return nullptr; }
