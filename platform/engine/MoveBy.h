// Moves a node by an offset over a duration. Moves add up: changes made to
// the position by other actions meanwhile (a JumpBy in the same Spawn) are kept.
#pragma once

#include "platform/engine/ActionInterval.h"
#include "platform/engine/Geometry.h"

namespace engine {

class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, Vec2 offset);

  void startWithTarget(Node* target) override;
  void update(float progress) override;
  [[nodiscard]] MoveBy* clone() const override;

 protected:
  MoveBy(float duration, Vec2 offset) : ActionInterval(duration), offset_(offset) {}
  // Where progress 1 puts the node, before the drift of other actions.
  [[nodiscard]] virtual Vec2 endPosition() const { return start_ + offset_; }

  Vec2 offset_;
  Vec2 start_;

 private:
  Vec2 previous_;
  Vec2 drift_;
};

}  // namespace engine
