/*
 * Builds the node trees that put an ad on screen: a coloured layer holding the scaled creative or
 * a text label, and a near-black variant with a close badge on top. Both builders take the same
 * path: create the layer, try the creative, and write the text when that returns false. Null comes
 * back only when the layer itself cannot be created; a label or badge that fails is left out.
 */
#include "platform/ads/AdNodes.h"

#include <algorithm>

#include "platform/engine/Label.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Sprite.h"

namespace ads {
namespace {

constexpr engine::Color4B kPanelColor{18, 64, 44, 255};
constexpr engine::Color4B kFullScreenColor{8, 12, 10, 255};
constexpr engine::Color4B kBadgeColor{0, 0, 0, 170};
constexpr const char* kFont = "fonts/Lato-Bold.ttf";
constexpr const char* kFallbackText = "Pyramid";

// The creative scaled uniformly to fit the box, centred in it; false when it cannot be loaded.
bool addFittedCreative(engine::Node& parent, const std::string& creative, engine::Size box) {
  if (creative.empty()) return false;
  engine::Sprite* sprite = engine::Sprite::create(creative);
  if (!sprite) return false;
  const engine::Size image = sprite->contentSize();
  // Keeps the divisions below away from zero.
  if (image.width <= 0.0f || image.height <= 0.0f) return false;
  // The smaller ratio keeps both sides inside the box: 1280x200 in a box of 640x200 gives min(0.5,
  // 1.0) = 0.5, drawn as 640x100.
  const float scale = std::min(box.width / image.width, box.height / image.height);
  sprite->setAnchorPoint({0.5f, 0.5f});
  sprite->setScale(scale);
  sprite->setPosition(box.width / 2.0f, box.height / 2.0f);
  parent.addChild(sprite);
  return true;
}

// The game's name across the panel, for a creative that is missing.
void addFallbackText(engine::Node& parent, engine::Size box) {
  // 35% of the height, but at least 6: a box 100 high gives 35, one 10 high gives 3.5, raised to
  // 6.
  const float fontSize = std::max(6.0f, box.height * 0.35f);
  engine::Label* label = engine::Label::createWithTTF(kFallbackText, kFont, fontSize, box,
                                                      engine::TextHAlignment::Center, engine::TextVAlignment::Center);
  if (!label) return;
  label->setOverflow(engine::Label::Overflow::Shrink);
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition(box.width / 2.0f, box.height / 2.0f);
  parent.addChild(label);
}

// A dark square with a white cross in it.
engine::Node* buildCloseBadge(float side) {
  engine::LayerColor* badge = engine::LayerColor::create(kBadgeColor, side, side);
  if (!badge) return nullptr;
  badge->setName(kCloseBadgeName);
  if (engine::Label* cross =
          engine::Label::createWithTTF("\u00d7", kFont, side * 0.9f, engine::Size(side, side),
                                       engine::TextHAlignment::Center, engine::TextVAlignment::Center)) {
    cross->setOverflow(engine::Label::Overflow::Shrink);
    cross->setAnchorPoint({0.5f, 0.5f});
    cross->setPosition(side / 2.0f, side / 2.0f);
    badge->addChild(cross);
  }
  return badge;
}

}  // namespace

engine::LayerColor* buildPanel(const std::string& creative, engine::Size size) {
  engine::LayerColor* panel = engine::LayerColor::create(kPanelColor, size.width, size.height);
  if (!panel) return nullptr;
  if (!addFittedCreative(*panel, creative, size)) addFallbackText(*panel, size);
  return panel;
}

engine::LayerColor* buildFullScreen(const std::string& creative, engine::Size size) {
  engine::LayerColor* layer = engine::LayerColor::create(kFullScreenColor, size.width, size.height);
  if (!layer) return nullptr;
  if (!addFittedCreative(*layer, creative, size)) addFallbackText(*layer, size);
  // On 1280x720 the side is 720 * 0.08 = 57.6 and the margin 23.04.
  const float side = std::max(16.0f, std::min(size.width, size.height) * 0.08f);
  const float margin = side * 0.4f;
  if (engine::Node* badge = buildCloseBadge(side)) {
    // The position is the badge's lower left corner, so its own side comes off as well as the
    // margin.
    badge->setPosition(size.width - side - margin, size.height - side - margin);
    // AdView::armClose finds the badge by name and reveals it.
    badge->setVisible(false);
    layer->addChild(badge, 1);
  }
  return layer;
}

}  // namespace ads
