// What an ad looks like on screen, built with the engine: a creative fitted
// into a panel of the ad's size (a coloured panel with the game's name when no
// creative can be loaded), and the full-screen layer with its close badge.
#pragma once

#include <string>

#include "platform/engine/Geometry.h"

namespace engine {
class LayerColor;
class Node;
}  // namespace engine

namespace ads {

// Autoreleased; anchor (0, 0), content size `size`. creative may be empty.
[[nodiscard]] engine::LayerColor* buildPanel(const std::string& creative, engine::Size size);

// Autoreleased full-screen layer of `size` with the creative fitted in the
// middle and a close badge (child named kCloseBadgeName, hidden) at the top right.
[[nodiscard]] engine::LayerColor* buildFullScreen(const std::string& creative, engine::Size size);

inline constexpr const char* kCloseBadgeName = "close";

}  // namespace ads
