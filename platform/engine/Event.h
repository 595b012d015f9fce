// What listeners receive beside their own arguments: the kind of event, the
// node whose listener is being called, and a way to stop the event going to
// the listeners after this one.
#pragma once

namespace engine {

class Node;

class Event {
 public:
  enum class Type { Touch, Keyboard, Custom };

  explicit Event(Type type) : type_(type) {}
  virtual ~Event() = default;

  [[nodiscard]] Type type() const { return type_; }
  void stopPropagation() { stopped_ = true; }
  [[nodiscard]] bool isStopped() const { return stopped_; }
  // The node the current listener was registered for (null for fixed priority).
  [[nodiscard]] Node* currentTarget() const { return currentTarget_; }
  void setCurrentTarget(Node* node) { currentTarget_ = node; }

  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

 private:
  Type type_;
  bool stopped_ = false;
  Node* currentTarget_ = nullptr;
};

}  // namespace engine
