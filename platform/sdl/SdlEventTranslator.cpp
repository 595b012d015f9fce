/*
 * Routes one SDL_Event at a time through a switch to a helper for its kind of input, which returns
 * an engine event or nothing. The helpers remember the mouse press, the fingers that are down,
 * whether the app is in the background and the last size reported, and use this to drop repeats.
 * Positions and Resized events read the sizes last given to setSizes, so it has to run with the
 * new sizes before a resize event is translated.
 */
#include "platform/sdl/SdlEventTranslator.h"

#include "platform/sdl/SdlKeyMap.h"

namespace sdl {

using Type = engine::InputEvent::Type;

namespace {

engine::InputEvent eventOf(Type type) {
  engine::InputEvent event;
  event.type = type;
  return event;
}

}  // namespace

void SdlEventTranslator::setSizes(engine::Size windowPoints, engine::Size drawablePixels) {
  // A size with a zero or negative side is ignored and the last good one stays, so translateMouse
  // never divides by a zero window_.
  if (windowPoints.width > 0 && windowPoints.height > 0) window_ = windowPoints;
  if (drawablePixels.width > 0 && drawablePixels.height > 0) drawable_ = drawablePixels;
  // Later calls leave the reported size alone: after 800x600 and then 1000x600, drawable_ is ahead
  // of it until translateWindow sends a Resized.
  if (!reportedDrawable_) reportedDrawable_ = drawable_;
}

std::optional<engine::InputEvent> SdlEventTranslator::translate(const SDL_Event& event) {
  std::optional<engine::InputEvent> result;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: result = translateMouse(event); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: result = translateFinger(event); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: result = translateKey(event.key); break;
    case SDL_WINDOWEVENT:
      result = translateWindow(event.window);
      // Returns before the common exit below, which would clear the flag because there is a
      // result; the SDL_QUIT that follows would then come out as a second Quit.
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        quitJustReported_ = true;
        return result;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND: result = enterBackground(); break;
    case SDL_APP_DIDENTERFOREGROUND: result = enterForeground(); break;
    case SDL_QUIT:
      if (quitJustReported_) {
        quitJustReported_ = false;
        return std::nullopt;
      }
      result = eventOf(Type::Quit);
      break;
    default: return std::nullopt;
  }
  // Another reported event ends the wait for that SDL_QUIT, so a close that never brought one does
  // not swallow a later, separate quit.
  if (result) quitJustReported_ = false;
  return result;
}

engine::InputEvent SdlEventTranslator::touch(Type type, int id, float x, float y) const {
  engine::InputEvent event = eventOf(type);
  event.touchId = id;
  event.x = x;
  event.y = y;
  return event;
}

std::optional<engine::InputEvent> SdlEventTranslator::translateMouse(const SDL_Event& event) {
  // With a window 800 points wide and a drawable of 1600 pixels the scale is 2, so a mouse at x
  // 100 is reported at 200.
  const float scaleX = drawable_.width / window_.width;
  const float scaleY = drawable_.height / window_.height;
  if (event.type == SDL_MOUSEMOTION) {
    const SDL_MouseMotionEvent& motion = event.motion;
    // Motion without a known press is mere hovering, which has no touch to belong to.
    if (motion.which == SDL_TOUCH_MOUSEID || !mousePressed_) return std::nullopt;
    const float x = static_cast<float>(motion.x) * scaleX;
    const float y = static_cast<float>(motion.y) * scaleY;
    if ((motion.state & SDL_BUTTON_LMASK) == 0) {
      // The release went elsewhere (e.g. the window lost the mouse mid-drag).
      mousePressed_ = false;
      return touch(Type::TouchCancelled, 0, x, y);
    }
    return touch(Type::TouchMoved, 0, x, y);
  }
  const SDL_MouseButtonEvent& button = event.button;
  if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) return std::nullopt;
  const float x = static_cast<float>(button.x) * scaleX;
  const float y = static_cast<float>(button.y) * scaleY;
  if (event.type == SDL_MOUSEBUTTONDOWN) {
    if (mousePressed_) return std::nullopt;
    mousePressed_ = true;
    return touch(Type::TouchBegan, 0, x, y);
  }
  // A release without a known press, such as one after the drag was cancelled above, is dropped,
  // so touch 0 finishes once for each TouchBegan.
  if (!mousePressed_) return std::nullopt;
  mousePressed_ = false;
  return touch(Type::TouchEnded, 0, x, y);
}

// Starts at 1 because 0 is the mouse. With 1 and 3 in use it gives 2, which stays taken until
// translateFinger releases it when the finger lifts.
int SdlEventTranslator::claimTouchId() {
  int id = 1;
  while (usedTouchIds_.contains(id)) ++id;
  usedTouchIds_.insert(id);
  return id;
}

std::optional<engine::InputEvent> SdlEventTranslator::translateFinger(const SDL_Event& event) {
  const SDL_TouchFingerEvent& finger = event.tfinger;
  if (finger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
  // SDL gives finger positions as fractions of the window, so they scale by the drawable alone:
  // 0.5 on 1920 pixels is 960.
  const float x = finger.x * drawable_.width;
  const float y = finger.y * drawable_.height;
  // A finger id is only meaningful within its touch device, hence the pair as key.
  const auto key = std::make_pair(finger.touchId, finger.fingerId);
  auto found = fingers_.find(key);
  if (event.type == SDL_FINGERDOWN) {
    // A second down for a finger already known keeps its id; claiming a new one would leave the
    // old one in usedTouchIds_ for good.
    const int id = found != fingers_.end() ? found->second : claimTouchId();
    fingers_[key] = id;
    return touch(Type::TouchBegan, id, x, y);
  }
  if (found == fingers_.end()) return std::nullopt;
  const int id = found->second;
  if (event.type == SDL_FINGERMOTION) return touch(Type::TouchMoved, id, x, y);
  // The id was copied out first because erasing invalidates found. Both containers must let go
  // together, or the id could not be given out again.
  fingers_.erase(found);
  usedTouchIds_.erase(id);
  return touch(Type::TouchEnded, id, x, y);
}

std::optional<engine::InputEvent> SdlEventTranslator::translateKey(const SDL_KeyboardEvent& key) {
  if (key.repeat != 0) return std::nullopt;
  const auto code = engineKeyFor(key.keysym.sym);
  if (!code) return std::nullopt;
  engine::InputEvent event = eventOf(key.type == SDL_KEYDOWN ? Type::KeyPressed : Type::KeyReleased);
  event.keyCode = engine::toInt(*code);
  event.modifiers = engineModifiersFor(key.keysym.mod);
  return event;
}

// Minimising the window and the system's own background event both end up here; whichever comes
// first is reported and the other gives nothing.
std::optional<engine::InputEvent> SdlEventTranslator::enterBackground() {
  if (inBackground_) return std::nullopt;
  inBackground_ = true;
  return eventOf(Type::EnteredBackground);
}

// Being shown, maximised or restored counts only after a background event, so a window first
// appearing reports nothing.
std::optional<engine::InputEvent> SdlEventTranslator::enterForeground() {
  if (!inBackground_) return std::nullopt;
  inBackground_ = false;
  return eventOf(Type::EnteredForeground);
}

std::optional<engine::InputEvent> SdlEventTranslator::translateWindow(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: {
      // Both arrive for one resize; the engine hears of each new size once.
      // A move to a display of another pixel density changes the drawable
      // size alone.
      if (reportedDrawable_ && *reportedDrawable_ == drawable_) return std::nullopt;
      reportedDrawable_ = drawable_;
      engine::InputEvent event = eventOf(Type::Resized);
      event.width = static_cast<int>(drawable_.width);
      event.height = static_cast<int>(drawable_.height);
      return event;
    }
    case SDL_WINDOWEVENT_EXPOSED: return eventOf(Type::Exposed);
    case SDL_WINDOWEVENT_MINIMIZED: return enterBackground();
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: return enterForeground();
    case SDL_WINDOWEVENT_CLOSE: return eventOf(Type::Quit);
    default: return std::nullopt;
  }
}

}  // namespace sdl
