// Turns SDL events into the engine's InputEvents. The left mouse button is
// touch 0; SDL touch fingers get touch ids 1, 2, ... (the lowest free one);
// the mouse events SDL synthesises from touches, and the touches it
// synthesises from the mouse, are dropped so nothing arrives twice.
// Positions come out in drawable pixels (HiDPI: window points scaled by
// drawable / window size). Key repeats are dropped: keys report press and
// release once each.
#pragma once

#include "platform/engine/Backend.h"

#include <SDL.h>

#include <map>
#include <optional>
#include <set>
#include <utility>

namespace sdl {

class SdlEventTranslator {
 public:
  // Window size in points and its drawable size in pixels. The first call
  // sets the size Resized events compare against.
  void setSizes(engine::Size windowPoints, engine::Size drawablePixels);

  // nullopt for events the engine does not take (or that change nothing).
  [[nodiscard]] std::optional<engine::InputEvent> translate(const SDL_Event& event);

 private:
  [[nodiscard]] std::optional<engine::InputEvent> translateMouse(const SDL_Event& event);
  [[nodiscard]] std::optional<engine::InputEvent> translateFinger(const SDL_Event& event);
  [[nodiscard]] std::optional<engine::InputEvent> translateKey(const SDL_KeyboardEvent& key);
  [[nodiscard]] std::optional<engine::InputEvent> translateWindow(const SDL_WindowEvent& window);
  [[nodiscard]] std::optional<engine::InputEvent> enterBackground();
  [[nodiscard]] std::optional<engine::InputEvent> enterForeground();
  [[nodiscard]] engine::InputEvent touch(engine::InputEvent::Type type, int id, float x, float y) const;
  [[nodiscard]] int claimTouchId();

  engine::Size window_{1.0f, 1.0f};
  engine::Size drawable_{1.0f, 1.0f};
  std::optional<engine::Size> reportedDrawable_;  // last size told to the engine
  bool mousePressed_ = false;
  bool inBackground_ = false;
  bool quitJustReported_ = false;  // closing the window also brings an SDL_QUIT
  std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers_;
  std::set<int> usedTouchIds_;
};

}  // namespace sdl
