// The root of what the director shows: a node as large as the visible area.
// The game builds its table or menus as children of one scene.
#pragma once

#include "platform/engine/Node.h"

namespace engine {

class Scene : public Node {
 public:
  // Autoreleased; null when init() fails.
  static Scene* create();

  // Sizes the scene to the director's visible size.
  bool init() override;
};

}  // namespace engine
