/*
 * Measures and sprite building for square panels, where null nodes, absent settings and missing
 * frames give an empty size, zero or null instead of failing.
 */
#include "Classes/menuPanelHelpers.h"

#include "vwlib/vkLib.h"

#include "platform/engine/Settings.h"

#include <algorithm>

namespace menuPanel {

float squareSide(float share) {
  // The edges include the area's offset: an origin of 40 and width of 800 give 840, so a share of
  // 0.85 allows 714.
  const engine::Rect& safe = vkLib::varScreenSafeArea;
  return std::min(share * safe.maxX(), share * safe.maxY());
}

engine::Size sizeOf(const engine::Node* node) { return node ? node->boundingBox().size : engine::Size(); }

double storedDouble(const std::string& key) {
  const engine::Settings* settings = engine::Settings::instance();
  return settings ? settings->getDoubleForKey(key, 0.0) : 0.0;
}

engine::Sprite* stretchedSprite(const char* frame, engine::Size size, engine::Vec2 centre) {
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
  if (!sprite) return nullptr;
  const engine::Size image = sprite->contentSize();
  // An image without area keeps its own scale, which avoids dividing by zero.
  if (image.width > 0.0f && image.height > 0.0f) sprite->setScale(size.width / image.width, size.height / image.height);
  sprite->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  sprite->setPosition(centre);
  return sprite;
}

}  // namespace menuPanel
