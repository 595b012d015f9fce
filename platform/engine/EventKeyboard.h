// A key pressed or released, with the engine's key code.
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/KeyCode.h"

namespace engine {

class EventKeyboard : public Event {
 public:
  EventKeyboard(KeyCode key, bool pressed) : Event(Type::Keyboard), key_(key), pressed_(pressed) {}
  [[nodiscard]] KeyCode keyCode() const { return key_; }
  [[nodiscard]] bool isPressed() const { return pressed_; }

 private:
  KeyCode key_;
  bool pressed_;
};

}  // namespace engine
