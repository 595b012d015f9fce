// A listener for the custom event of one name.
#pragma once

#include "platform/engine/EventListener.h"

#include <functional>
#include <string>

namespace engine {

class EventCustom;

class EventListenerCustom : public EventListener {
 public:
  // Autoreleased.
  static EventListenerCustom* create(const std::string& eventName, std::function<void(EventCustom*)> callback);

  [[nodiscard]] const std::string& eventName() const { return eventName_; }

 private:
  // callback_ has no accessor, so the dispatcher reaches it through this friendship; the one
  // granted by the base class is not inherited and would not cover it.
  friend class EventDispatcher;
  EventListenerCustom(std::string eventName, std::function<void(EventCustom*)> callback)
      : EventListener(Type::Custom), eventName_(std::move(eventName)), callback_(std::move(callback)) {}

  // There is no setter: listening for another name takes a new listener.
  std::string eventName_;
  std::function<void(EventCustom*)> callback_;
};

}  // namespace engine
