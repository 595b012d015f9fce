// A rectangle of one colour: table backgrounds, menu dimmers, panels and
// rows. Its colour is the node's colour and its alpha the node's opacity.
// Layers that take touches ask swallowsTouches() for their listener.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/engine/Node.h"

namespace engine {

class LayerColor : public Node {
 public:
  // Autoreleased; null when init fails. Without a size: the visible size.
  static LayerColor* create();
  static LayerColor* create(Color4B color);
  static LayerColor* create(Color4B color, float width, float height);

  bool init() override;
  virtual bool initWithColor(Color4B color);
  virtual bool initWithColor(Color4B color, float width, float height);

  // Sets colour and opacity together.
  void setColor4B(Color4B color);
  [[nodiscard]] Color4B color4B() const;
  // The layer's size (its content size).
  void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

  void setSwallowsTouches(bool swallows) { swallowsTouches_ = swallows; }
  [[nodiscard]] bool swallowsTouches() const { return swallowsTouches_; }

  void setBlendMode(BlendMode blend);
  [[nodiscard]] BlendMode blendMode() const { return blend_; }

  void draw(Renderer& renderer, const Mat4& worldTransform, const DrawState& state) override;

 private:
  bool swallowsTouches_ = true;
  BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
