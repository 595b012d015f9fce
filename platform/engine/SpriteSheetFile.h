// What a .plist sprite sheet says (format in platform/engine/SHEETS.md),
// read with pugixml and checked for everything that needs no texture: a
// foreign or damaged sheet gives nullopt and the reason. SpriteFrameCache
// loads the texture and checks the rectangles against it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Geometry.h"

namespace engine {

struct SpriteSheetFile {
  static constexpr const char* kFormat = "pyramid-sheet-1";

  struct Frame {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool rotated = false;
    int sourceWidth = 0;
    int sourceHeight = 0;
    Vec2 offset;
  };

  std::string texture;  // relative to the folder of the .plist
  int width = 0;
  int height = 0;
  std::vector<Frame> frames;

  [[nodiscard]] static std::optional<SpriteSheetFile> parse(std::string_view xml, std::string& reason);
};

}  // namespace engine
