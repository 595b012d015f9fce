#include "platform/engine/Application.h"

#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Log.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/TextureCache.h"
#include "platform/engine/View.h"

#include <algorithm>
#include <chrono>

namespace engine {
namespace {

Application* theApplication = nullptr;
SurfaceAttributes theSurfaceAttributes;
// Events handled in one go before the next step (a burst of moves is one frame).
constexpr int kMaxEventsPerStep = 256;
// Asleep this long with as long again to go, the textures trim.
constexpr double kTrimTexturesAfterSeconds = 1.0;

using Clock = std::chrono::steady_clock;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

}  // namespace

Application::Application() {
  if (theApplication) log("Application: a second application object replaces the first");
  theApplication = this;
}

Application::~Application() {
  if (theApplication == this) theApplication = nullptr;
}

Application* Application::instance() { return theApplication; }

void Application::setSurfaceAttributes(const SurfaceAttributes& attributes) { theSurfaceAttributes = attributes; }

SurfaceAttributes Application::surfaceAttributes() { return theSurfaceAttributes; }

void Application::handleEvent(const InputEvent& event) {
  Director* director = Director::instance();
  if (!director) return;
  EventDispatcher& dispatcher = director->eventDispatcher();
  const Vec2 location = director->view().pixelsToDesign(Vec2(event.x, event.y));
  switch (event.type) {
    case InputEvent::Type::TouchBegan:
      dispatcher.dispatchTouch(TouchPhase::Began, event.touchId, location);
      break;
    case InputEvent::Type::TouchMoved:
      dispatcher.dispatchTouch(TouchPhase::Moved, event.touchId, location);
      break;
    case InputEvent::Type::TouchEnded:
      dispatcher.dispatchTouch(TouchPhase::Ended, event.touchId, location);
      break;
    case InputEvent::Type::TouchCancelled:
      dispatcher.dispatchTouch(TouchPhase::Cancelled, event.touchId, location);
      break;
    case InputEvent::Type::KeyPressed:
      dispatcher.dispatchKey(static_cast<KeyCode>(event.keyCode), true);
      break;
    case InputEvent::Type::KeyReleased:
      dispatcher.dispatchKey(static_cast<KeyCode>(event.keyCode), false);
      break;
    case InputEvent::Type::Resized:
      if (event.width > 0 && event.height > 0) {
        director->view().setFrameSize(Size(static_cast<float>(event.width), static_cast<float>(event.height)));
        applicationScreenSizeChanged(event.width, event.height);
        director->setNeedsRedraw();
      }
      break;
    case InputEvent::Type::Exposed:
      // The picture shown again is enough: a frame is drawn only for what
      // changed meanwhile, if anything did.
      if (!director->backend().render || !director->backend().render->presentKeptPicture()) director->setNeedsRedraw();
      break;
    case InputEvent::Type::EnteredBackground:
      if (!inBackground_) {
        inBackground_ = true;
        applicationDidEnterBackground();
      }
      break;
    case InputEvent::Type::EnteredForeground:
      if (inBackground_) {
        inBackground_ = false;
        applicationWillEnterForeground();
      }
      break;
    case InputEvent::Type::Quit:
      // Closing goes through the background first, so the game saves.
      if (!inBackground_) {
        inBackground_ = true;
        applicationDidEnterBackground();
      }
      quitRequested_ = true;
      break;
  }
}

bool Application::launch() {
  launched_ = false;
  Director* director = Director::instance();
  if (!director) {
    log("Application::run: no director");
    return false;
  }
  if (!director->backend().events) {
    log("Application::run: the backend has no event source");
    return false;
  }
  initSurfaceAttributes();
  if (!applicationDidFinishLaunching()) {
    log("Application::run: launching failed");
    return false;
  }
  quitRequested_ = false;
  // Asleep a while, the textures let go of what only copies are drawn from,
  // and the renderer of its backdrop.
  director->backend().events->setIdleHandler(kTrimTexturesAfterSeconds, [] {
    TextureCache::instance().trimPixels();
    Director* asleep = Director::instance();
    if (asleep && asleep->backend().render) asleep->renderer().releaseBackdrop(*asleep->backend().render);
  });
  director->step(0.0f);
  lastStep_ = Clock::now();
  beat_ = FrameBeat(lastStep_);
  wasAnimating_ = director->isAnimating();
  launched_ = true;
  return true;
}

std::optional<double> Application::secondsToNextStep() const {
  const Director* director = Director::instance();
  if (!director) return std::nullopt;
  const std::optional<double> next = director->timeToNextStep();
  if (!next) return std::nullopt;
  return FrameBeat::secondsUntil(beat_.due(*next), Clock::now());
}

void Application::handleEventsAndStep(std::optional<InputEvent> event) {
  Director* director = Director::instance();
  if (!director) return;
  EventSource& events = *director->backend().events;
  const std::optional<double> next = director->timeToNextStep();
  const std::optional<Clock::time_point> due = next ? std::optional(beat_.due(*next)) : std::nullopt;
  const bool woken = event.has_value();
  if (event) {
    // Bring timers and actions up to the moment the input arrived, so that what
    // the input starts does not also run through the time the loop slept.
    const Clock::time_point woke = Clock::now();
    const double slept = secondsBetween(lastStep_, woke);
    lastStep_ = woke;
    director->catchUp(static_cast<float>(wasAnimating_ ? slept : 0.0));
  }
  for (int handled = 0; event && handled < kMaxEventsPerStep; ++handled) {
    handleEvent(*event);
    if (quitRequested_) break;
    event = events.waitEvent(0.0);
  }
  if (quitRequested_) return;
  const Clock::time_point now = Clock::now();
  double dt = secondsBetween(lastStep_, now);
  lastStep_ = now;
  // Time spent stopped (in the background) does not count.
  if (!wasAnimating_) dt = 0.0;
  wasAnimating_ = director->isAnimating();
  beat_.stepped(lastStep_, due, woken, director->animationInterval());
  director->step(static_cast<float>(dt));
}

int Application::run() {
  if (!launch()) return 1;
  const std::shared_ptr<EventSource> events = Director::instance()->backend().events;
  while (!quitRequested_) {
    // Sleep until the next step is due, or until an event when idle.
    const double timeout = secondsToNextStep().value_or(-1.0);
    handleEventsAndStep(events->waitEvent(timeout));
  }
  return 0;
}

std::optional<double> Application::runOnce() {
  Director* director = Director::instance();
  if (!launched_ || quitRequested_ || !director || !director->backend().events) return std::nullopt;
  handleEventsAndStep(director->backend().events->waitEvent(0.0));
  if (quitRequested_) return std::nullopt;
  return secondsToNextStep();
}

}  // namespace engine
