/*
 * Builds rectangles of one colour and draws each as a single quad. The create overloads share one
 * construct-init-autorelease path, and the default inits funnel into the one that takes a colour
 * and a size. Colour and opacity are stored in the node, so the only drawing state kept here is
 * the blend mode.
 */
#include "platform/engine/LayerColor.h"

#include "platform/engine/Director.h"
#include "platform/engine/Renderer.h"

namespace engine {
namespace {

Size visibleSizeOrZero() {
  // Without a director the layer is still made, with size zero.
  const Director* director = Director::instance();
  return director ? director->visibleSize() : Size();
}

template <class Init>
LayerColor* makeLayer(Init init) {
  auto* layer = new LayerColor();
  if (!init(*layer)) {
    // Not yet autoreleased, so a failed layer has no other owner and is deleted directly.
    delete layer;
    return nullptr;
  }
  return autoreleased(layer);
}

}  // namespace

LayerColor* LayerColor::create() {
  return makeLayer([](LayerColor& layer) { return layer.init(); });
}

LayerColor* LayerColor::create(Color4B color) {
  return makeLayer([color](LayerColor& layer) { return layer.initWithColor(color); });
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
  return makeLayer([=](LayerColor& layer) { return layer.initWithColor(color, width, height); });
}

// Transparent black: draw skips it until its opacity is raised.
bool LayerColor::init() { return initWithColor(Color4B{0, 0, 0, 0}); }

bool LayerColor::initWithColor(Color4B color) {
  const Size size = visibleSizeOrZero();
  return initWithColor(color, size.width, size.height);
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
  if (!Node::init()) return false;
  setColor4B(color);
  setContentSize(Size(width, height));
  return true;
}

void LayerColor::setColor4B(Color4B color) {
  setColor(Color3B{color.r, color.g, color.b});
  setOpacity(color.a);
}

Color4B LayerColor::color4B() const {
  const Color3B rgb = color();
  return {rgb.r, rgb.g, rgb.b, opacity()};
}

void LayerColor::setBlendMode(BlendMode blend) {
  blend_ = blend;
  markDirty();
}

void LayerColor::draw(Renderer& renderer, const Mat4& worldTransform, const DrawState& state) {
  // The state's opacity is tested, not the layer's own, and the quad below uses the state's colour
  // too.
  if (state.opacity == 0) return;
  const Size size = contentSize();
  renderer.drawQuad(nullptr, worldTransform, Rect(0.0f, 0.0f, size.width, size.height), Renderer::QuadUV{},
                    Color4B{state.color.r, state.color.g, state.color.b, state.opacity}, blend_);
}

}  // namespace engine
