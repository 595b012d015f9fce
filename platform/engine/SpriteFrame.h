// A named rectangle of a texture, as a sprite sheet describes it.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/Backend.h"
#include "platform/engine/Geometry.h"

namespace engine {

struct SpriteFrame {
  std::string name;
  std::shared_ptr<Texture> texture;
  // In texture pixels, origin top left. When rotated the image is stored
  // turned 90 degrees clockwise and rect holds the stored (turned) size.
  Rect rect;
  bool rotated = false;
  // Size of the untrimmed image and the trimmed rectangle's offset from its centre.
  Size originalSize;
  Vec2 offset;
};

}  // namespace engine
