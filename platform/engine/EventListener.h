// Base of the listeners the event dispatcher calls. A listener is registered
// once, either for a node (scene-graph priority: the front-most node hears
// first, and only while the node is on stage and not paused) or with a fixed
// priority (lower first; negative ones before all scene-graph listeners,
// positive ones after).
#pragma once

#include "platform/engine/Object.h"

namespace engine {

class Node;

class EventListener : public Object {
 public:
  enum class Type { TouchOneByOne, Keyboard, Custom };

  [[nodiscard]] Type type() const { return type_; }
  // A disabled listener is skipped.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  [[nodiscard]] bool isEnabled() const { return enabled_; }
  // The node of a scene-graph listener; null for fixed priority.
  [[nodiscard]] Node* node() const { return node_; }
  [[nodiscard]] int fixedPriority() const { return fixedPriority_; }
  [[nodiscard]] bool isRegistered() const { return registered_; }

 protected:
  explicit EventListener(Type type) : type_(type) {}

 private:
  friend class EventDispatcher;
  Type type_;
  bool enabled_ = true;
  bool registered_ = false;
  Node* node_ = nullptr;
  int fixedPriority_ = 0;
};

}  // namespace engine
