// The pieces the victory and loss menus build their square panels from: the
// panel's side in the safe area, node sizes, stored records, font sizes and
// sprites stretched to a box.
//
//   const float side = menuPanel::squareSide(0.85f);
//   if (engine::Sprite* s = menuPanel::stretchedSprite("winner_bg.png", size, centre)) panel->addChild(s, 1);
#pragma once

#include "platform/engine/Geometry.h"
#include "platform/engine/Node.h"
#include "platform/engine/Sprite.h"

#include <string>


namespace menuPanel {

// The side of a square panel: share of the safe area's right or top edge, whichever is less.
[[nodiscard]] float squareSide(float share);
// The node's box size; empty for null.
[[nodiscard]] engine::Size sizeOf(const engine::Node* node);
// The stored number under key, 0 when there is none or no settings.
[[nodiscard]] double storedDouble(const std::string& key);
// A sprite of the sheet stretched to size, centred at centre; null when the frame is missing.
[[nodiscard]] engine::Sprite* stretchedSprite(const char* frame, engine::Size size, engine::Vec2 centre);

}  // namespace menuPanel
