// Moves a node to a position over a duration; it lands exactly there unless
// another action moved it meanwhile.
#pragma once

#include "platform/engine/MoveBy.h"

namespace engine {

class MoveTo : public MoveBy {
 public:
  static MoveTo* create(float duration, Vec2 position);

  void startWithTarget(Node* target) override;
  [[nodiscard]] MoveTo* clone() const override;

 protected:
  MoveTo(float duration, Vec2 position) : MoveBy(duration, Vec2()), end_(position) {}
  [[nodiscard]] Vec2 endPosition() const override { return end_; }

 private:
  Vec2 end_;
};

}  // namespace engine
