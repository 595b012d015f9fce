// Makes a node hop: `jumps` parabolic hops of `height` while it moves by
// `offset` over the duration (offset (0, 0): it ends where it started). Adds
// up with other moves like MoveBy.
#pragma once

#include "platform/engine/ActionInterval.h"
#include "platform/engine/Geometry.h"

namespace engine {

class JumpBy : public ActionInterval {
 public:
  static JumpBy* create(float duration, Vec2 offset, float height, int jumps);

  void startWithTarget(Node* target) override;
  void update(float progress) override;
  [[nodiscard]] JumpBy* clone() const override;

 private:
  JumpBy(float duration, Vec2 offset, float height, int jumps)
      : ActionInterval(duration), offset_(offset), height_(height), jumps_(jumps) {}

  Vec2 offset_;
  float height_;
  int jumps_;
  Vec2 start_;
  Vec2 previous_;
  Vec2 drift_;
};

}  // namespace engine
