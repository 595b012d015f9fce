// A keyboard listener: key presses and releases with engine key codes
// (KeyCode::Back 6 is also Escape; KeyCode::Menu 18).
#pragma once

#include "platform/engine/EventListener.h"
#include "platform/engine/KeyCode.h"

#include <functional>

namespace engine {

class Event;

class EventListenerKeyboard : public EventListener {
 public:
  // Autoreleased.
  static EventListenerKeyboard* create();

  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;

 private:
  EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace engine
