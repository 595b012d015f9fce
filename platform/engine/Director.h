// The director: owner of the running scene, the view's sizes and the frame
// loop's managers (scheduler, actions, events, renderer). Exists once per
// process, from createInstance() to destroyInstance(). Each frame is one
// step(dt): scheduled calls, actions, the autorelease pool, and a draw only
// when something on stage changed. Application::run drives it from real time;
// tests call step() by hand.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/engine/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class View;

class Director {
 public:
  enum class Projection { TwoD };

  // The director, or null before createInstance() (the game checks this).
  [[nodiscard]] static Director* instance();
  static Director& createInstance();
  // Ends the running scene and frees everything the director owns.
  static void destroyInstance();

  // Visible part of the view in design units.
  [[nodiscard]] Size visibleSize() const;
  [[nodiscard]] Vec2 visibleOrigin() const;
  // Sets the design resolution to this size (show-all).
  void setVisibleSize(Size size);
  [[nodiscard]] View& view();
  [[nodiscard]] const View& view() const;

  // The backend the frames are drawn with; also hands its renderer to the
  // texture cache and its audio to the audio engine. The view's frame size
  // becomes the drawable size.
  void setBackend(Backend backend);
  [[nodiscard]] Backend& backend();
  // The renderer's largest texture side; 0 without a backend.
  [[nodiscard]] int maxTextureSize() const;

  void setProjection(Projection projection);
  [[nodiscard]] Projection projection() const { return projection_; }
  // Seconds between frames while something moves (1/60 by default).
  void setAnimationInterval(double seconds);
  [[nodiscard]] double animationInterval() const { return animationInterval_; }
  // Distance of the eye from the view, in design units, for 3D turns.
  [[nodiscard]] float eyeDistance() const;

  // Makes the scene the running one at once.
  void runWithScene(Scene* scene);
  // Swaps the running scene at the start of the next step.
  void replaceScene(Scene* scene);
  [[nodiscard]] Scene* runningScene() const;

  // A stopped frame loop runs no calls or actions and draws nothing.
  void stopAnimation();
  void startAnimation();
  [[nodiscard]] bool isAnimating() const { return animating_; }

  // One frame of dt seconds: scene swap, scheduled calls, actions, a draw
  // when needed, then the autorelease pool is drained.
  void step(float dt);
  // Timers and actions brought up to a moment (input arriving), nothing
  // else: the step that follows draws that turn's picture and tidies up.
  void catchUp(float dt);
  // Draws now when there is a scene and a renderer, needed or not.
  // The pixels of textures nothing shows any more go (a menu closed).
  void releaseUnusedTexturePixels();
  void drawFrame();
  [[nodiscard]] long framesDrawn() const { return framesDrawn_; }
  // Something on stage changed: the next step draws.
  void setNeedsRedraw() { needsRedraw_ = true; }
  [[nodiscard]] bool needsRedraw() const { return needsRedraw_; }
  // How long the frame loop may sleep before the next step: the frame
  // interval while something moves or waits to be drawn, the time to the next
  // scheduled call, or nullopt (sleep until an event) when idle or stopped.
  [[nodiscard]] std::optional<double> timeToNextStep() const;

  [[nodiscard]] Scheduler& scheduler();
  [[nodiscard]] ActionManager& actionManager();
  [[nodiscard]] EventDispatcher& eventDispatcher();
  [[nodiscard]] Renderer& renderer();

  // Called at the end of every step, after the frame is drawn, in the order
  // added (the game keeps its files up to date from here); a key names one.
  void addStepObserver(const std::string& key, std::function<void()> observer);
  void removeStepObserver(const std::string& key);

  // Frame background (and the bars around the design area).
  void setClearColor(Color4B color) { clearColor_ = color; }

  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

 private:
  void runStep(float dt, bool draw);
  Director();
  ~Director();
  void swapPendingScene();

  std::unique_ptr<View> view_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<ActionManager> actionManager_;
  std::unique_ptr<EventDispatcher> eventDispatcher_;
  std::unique_ptr<Renderer> renderer_;
  Backend backend_;
  Scene* runningScene_ = nullptr;  // retained
  Scene* pendingScene_ = nullptr;  // retained
  Projection projection_ = Projection::TwoD;
  double animationInterval_ = 1.0 / 60.0;
  bool animating_ = true;
  bool needsRedraw_ = true;
  std::vector<std::pair<std::string, std::function<void()>>> stepObservers_;
  long framesDrawn_ = 0;
  Color4B clearColor_{0, 0, 0, 255};
};

}  // namespace engine
