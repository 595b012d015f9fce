// Base of every action: something that changes a node over time. A node runs
// it (Node::runAction); the action manager steps it each frame until it is
// done, then stops and drops it. One action runs on one node at a time; run
// clone() to animate a second node the same way.
#pragma once

#include "platform/engine/Object.h"

namespace engine {

class Node;

class Action : public Object {
 public:
  static constexpr int kInvalidTag = -1;

  // Called when the action starts running on target.
  virtual void startWithTarget(Node* target);
  // Called when the action finishes or is stopped; the node keeps its state
  // as it is (Blink restores the node's visibility).
  virtual void stop();
  // Advances by dt seconds.
  virtual void step(float dt) = 0;
  // Applies the state at progress 0..1.
  virtual void update(float progress) = 0;
  [[nodiscard]] virtual bool isDone() const = 0;
  // A fresh, autoreleased copy that has not started.
  [[nodiscard]] virtual Action* clone() const = 0;

  // The node it runs on; null when not running.
  [[nodiscard]] Node* target() const { return target_; }
  [[nodiscard]] int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Node* target_ = nullptr;

 private:
  int tag_ = kInvalidTag;
};

}  // namespace engine
