/*
 * Runs the turns of the frame loop and the change from one scene to the next. A turn swaps in the
 * pending scene, updates timers and then actions, draws if something asked for it, and ends with
 * housekeeping: settings, observers, the autorelease pool and unused texture pixels. Setters that
 * alter the picture only raise the redraw flag, which the next drawing step reads and clears. The
 * flag, the pending scene and the active actions also decide how long the loop may sleep.
 */
#include "platform/engine/Director.h"

#include "platform/engine/ActionManager.h"
#include "platform/engine/AudioEngine.h"
#include "platform/engine/AutoreleasePool.h"
#include "platform/engine/BitmapFont.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Log.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Settings.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"
#include "platform/engine/View.h"

namespace engine {
namespace {
Director* theDirector = nullptr;
// tan(30 degrees): a 60 degree field of view over the visible height.
constexpr float kHalfFieldTangent = 0.57735027f;
}  // namespace

Director* Director::instance() { return theDirector; }

Director& Director::createInstance() {
  if (!theDirector) theDirector = new Director();
  return *theDirector;
}

// The pointer is cleared after the delete, so code run by the destructor, such as a scene's
// onExit, still finds the director through instance().
void Director::destroyInstance() {
  delete theDirector;
  theDirector = nullptr;
}

Director::Director()
    : view_(std::make_unique<View>()),
      scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()),
      renderer_(std::make_unique<Renderer>()) {}

Director::~Director() {
  // Objects waiting in the pool may be nodes that talk to the managers.
  AutoreleasePool::instance().drain();
  // The pending scene goes first. It may not have been entered yet, hence the isRunning check
  // before onExit. Each slot is emptied before its scene is torn down, so runningScene() does not
  // return a scene that is on its way out.
  for (Scene** slot : {&pendingScene_, &runningScene_}) {
    Scene* scene = *slot;
    *slot = nullptr;
    if (!scene) continue;
    if (scene->isRunning()) scene->onExit();
    scene->cleanup();
    scene->release();
  }
  // Tearing down the scenes may have put more objects in the pool; they go while the managers
  // still exist.
  AutoreleasePool::instance().drain();
  eventDispatcher_->removeAllEventListeners();
  actionManager_->removeAllActions();
  scheduler_->unscheduleAll();
  // Textures belong to the backend, which goes with the director.
  BitmapFont::purgeCache();
  SpriteFrameCache::instance().removeSpriteFrames();
  TextureCache::instance().setRenderBackend(nullptr);
  AudioEngine::instance().setAudioBackend(nullptr);
}

Size Director::visibleSize() const { return view_->visibleSize(); }

Vec2 Director::visibleOrigin() const { return view_->visibleOrigin(); }

void Director::setVisibleSize(Size size) {
  view_->setDesignResolutionSize(size.width, size.height, ResolutionPolicy::ShowAll);
  setNeedsRedraw();
}

View& Director::view() { return *view_; }

const View& Director::view() const { return *view_; }

void Director::setBackend(Backend backend) {
  backend_ = std::move(backend);
  TextureCache::instance().setRenderBackend(backend_.render);
  AudioEngine::instance().setAudioBackend(backend_.audio);
  // Without a renderer the view keeps the frame size it had.
  if (backend_.render) view_->setFrameSize(backend_.render->drawableSize());
  setNeedsRedraw();
}

Backend& Director::backend() { return backend_; }

int Director::maxTextureSize() const { return backend_.render ? backend_.render->maxTextureSize() : 0; }

void Director::setProjection(Projection projection) {
  projection_ = projection;
  setNeedsRedraw();
}

void Director::setAnimationInterval(double seconds) {
  // Zero and negative intervals are ignored and the previous one stays.
  if (seconds > 0.0) animationInterval_ = seconds;
}

// The distance at which the visible height exactly fills the field of view: half the height over
// the tangent of half the angle. A height of 640 gives 320 / 0.577, about 554 units.
float Director::eyeDistance() const { return view_->visibleSize().height * 0.5f / kHalfFieldTangent; }

void Director::runWithScene(Scene* scene) {
  if (!scene) {
    log("runWithScene: null scene");
    return;
  }
  // Only a first scene enters at once. With one already running, the new scene waits for the next
  // step, so the old one is not torn down in the middle of its own callback.
  if (runningScene_) {
    replaceScene(scene);
    return;
  }
  scene->retain();
  runningScene_ = scene;
  scene->onEnter();
  setNeedsRedraw();
}

void Director::replaceScene(Scene* scene) {
  if (!scene) {
    log("replaceScene: null scene");
    return;
  }
  if (!runningScene_) {
    runWithScene(scene);
    return;
  }
  // Retained before the earlier pending scene is released, so asking twice for the same scene
  // cannot free it in between. The last scene asked for before the step wins; one it displaces is
  // released without having been entered.
  scene->retain();
  if (pendingScene_) pendingScene_->release();
  pendingScene_ = scene;
}

Scene* Director::runningScene() const { return runningScene_; }

// The reference taken by replaceScene passes to runningScene_ here. The pending slot is emptied
// before onExit and onEnter run, so a replaceScene called from either is kept for the following
// step.
void Director::swapPendingScene() {
  if (!pendingScene_) return;
  Scene* old = runningScene_;
  runningScene_ = pendingScene_;
  pendingScene_ = nullptr;
  if (old) {
    old->onExit();
    old->cleanup();
    old->release();
  }
  runningScene_->onEnter();
  setNeedsRedraw();
}

void Director::stopAnimation() { animating_ = false; }

void Director::startAnimation() {
  animating_ = true;
  setNeedsRedraw();
}

void Director::step(float dt) { runStep(dt, true); }

void Director::catchUp(float dt) { runStep(dt, false); }

// A stopped loop skips the scene swap, timers, actions and drawing, but a step still does the
// housekeeping below.
void Director::runStep(float dt, bool draw) {
  if (animating_) {
    swapPendingScene();
    // With nothing moving, dt is the time the loop slept until a timer was
    // due; what that timer starts begins now rather than that long ago.
    const bool wasMoving = actionManager_->hasActiveActions();
    // Timers run before actions and drawing, so what they change or start shows in this turn's
    // picture.
    scheduler_->update(dt);
    actionManager_->update(wasMoving ? dt : 0.0f);
    if (draw && needsRedraw_) drawFrame();
  }
  // The turn's own step does the housekeeping; a catch-up only brings time up.
  if (!draw) return;
  if (Settings* settings = Settings::instance()) settings->writeSoonIfChanged();
  // Indexed, with the size read again on each pass, because an observer may add or remove entries
  // and so move the vector's storage.
  for (size_t k = 0; k < stepObservers_.size(); ++k) {
    const std::function<void()> observer = stepObservers_[k].second;  // it may remove itself
    observer();
  }
  // Drained after the observers, so autoreleased objects made during the turn last until its end.
  // The texture check follows because the drain may drop references to textures.
  AutoreleasePool::instance().drain();
  releaseUnusedTexturePixels();
}

void Director::releaseUnusedTexturePixels() {
  const SpriteFrameCache& frames = SpriteFrameCache::instance();
  TextureCache::instance().releaseUnusedPixels(
      [&frames](const Texture& texture, long references) { return frames.holdsOnly(texture, references); });
}

void Director::addStepObserver(const std::string& key, std::function<void()> observer) {
  // Adding under a key already in use replaces that observer and moves it to the end of the order.
  removeStepObserver(key);
  stepObservers_.emplace_back(key, std::move(observer));
}

void Director::removeStepObserver(const std::string& key) {
  std::erase_if(stepObservers_, [&key](const auto& entry) { return entry.first == key; });
}

void Director::drawFrame() {
  // Without a scene or a renderer there is nothing to wait for either.
  needsRedraw_ = false;
  if (!runningScene_ || !backend_.render) return;
  renderer_->render(*runningScene_, *backend_.render, *view_, clearColor_);
  ++framesDrawn_;
}

std::optional<double> Director::timeToNextStep() const {
  if (!animating_) return std::nullopt;
  // A pending scene counts as movement because only a step can swap it in; sleeping until an event
  // could leave it waiting.
  if (needsRedraw_ || pendingScene_ || actionManager_->hasActiveActions()) return animationInterval_;
  return scheduler_->timeToNextCall();
}

Scheduler& Director::scheduler() { return *scheduler_; }

ActionManager& Director::actionManager() { return *actionManager_; }

EventDispatcher& Director::eventDispatcher() { return *eventDispatcher_; }

Renderer& Director::renderer() { return *renderer_; }

}  // namespace engine
