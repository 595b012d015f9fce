// One finger on the screen, from touch began to ended or cancelled, in the
// running scene's space (design units, y up). Listeners get it with every
// phase; convert it with Node::convertTouchToNodeSpace.
#pragma once

#include "platform/engine/Geometry.h"
#include "platform/engine/Object.h"

namespace engine {

// The id of the touches a host makes to press the game's buttons for a key
// (the mouse is 0, fingers count from 1): a game tells them from the player's.
inline constexpr int kKeyTapTouchId = 1 << 20;

class Touch : public Object {
 public:
  Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}

  [[nodiscard]] int id() const { return id_; }
  [[nodiscard]] Vec2 location() const { return location_; }
  // Where the touch was before its last move.
  [[nodiscard]] Vec2 previousLocation() const { return previous_; }
  [[nodiscard]] Vec2 startLocation() const { return start_; }
  [[nodiscard]] Vec2 delta() const { return location_ - previous_; }

  void moveTo(Vec2 location) {
    previous_ = location_;
    location_ = location;
  }

 private:
  int id_;
  Vec2 location_;
  Vec2 previous_;
  Vec2 start_;
};

}  // namespace engine
