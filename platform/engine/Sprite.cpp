/*
 * Creates sprites and turns the image they show into a textured quad. Each create function passes
 * an init variant to makeSprite(). Sprite frames then go through applyFrame() and plain textures
 * through setTextureRect(); both keep the rectangle, rotation, trim offset and content size in
 * step and mark the node dirty. draw() works out texture coordinates and quad from those fields at
 * each call, and draws nothing while there is no texture.
 */
#include "platform/engine/Sprite.h"

#include "platform/engine/Log.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"

#include <utility>

namespace engine {
namespace {

// Runs init exactly once, which is what lets the callers' lambdas move their captured texture or
// frame into it. A sprite that fails is deleted here and never reaches the autorelease step.
template <class Init>
Sprite* makeSprite(Init init) {
  auto* sprite = new Sprite();
  if (!init(*sprite)) {
    delete sprite;
    return nullptr;
  }
  return autoreleased(sprite);
}

Rect wholeTexture(const Texture& texture) {
  return Rect(0.0f, 0.0f, static_cast<float>(texture.width()), static_cast<float>(texture.height()));
}

// The size a stored rectangle shows at.
Size shownSize(const Rect& rect, bool rotated) {
  // A rotated rectangle has its sides exchanged in the texture: one stored as 40 by 100 shows as
  // 100 by 40.
  return rotated ? Size(rect.size.height, rect.size.width) : rect.size;
}

}  // namespace

Sprite* Sprite::create() {
  return makeSprite([](Sprite& s) { return s.init(); });
}

Sprite* Sprite::create(const std::string& imageFile) {
  return makeSprite([&](Sprite& s) { return s.initWithFile(imageFile); });
}

Sprite* Sprite::create(const std::string& imageFile, const Rect& rect) {
  return makeSprite([&](Sprite& s) { return s.initWithFile(imageFile, rect); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
  return makeSprite([&](Sprite& s) { return s.initWithSpriteFrameName(frameName); });
}

Sprite* Sprite::createWithSpriteFrame(std::shared_ptr<SpriteFrame> frame) {
  return makeSprite([&](Sprite& s) { return s.initWithSpriteFrame(std::move(frame)); });
}

Sprite* Sprite::createWithTexture(std::shared_ptr<Texture> texture) {
  if (!texture) {
    log("Sprite: null texture");
    return nullptr;
  }
  // Measured before the move below, which leaves texture empty.
  const Rect rect = wholeTexture(*texture);
  return createWithTexture(std::move(texture), rect, false);
}

Sprite* Sprite::createWithTexture(std::shared_ptr<Texture> texture, const Rect& rect, bool rotated) {
  return makeSprite([&](Sprite& s) { return s.initWithTexture(std::move(texture), rect, rotated); });
}

bool Sprite::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool Sprite::initWithFile(const std::string& imageFile) {
  std::shared_ptr<Texture> texture = TextureCache::instance().addImage(imageFile);
  if (!texture) return false;
  const Rect rect = wholeTexture(*texture);
  return initWithTexture(std::move(texture), rect, false);
}

bool Sprite::initWithFile(const std::string& imageFile, const Rect& rect) {
  std::shared_ptr<Texture> texture = TextureCache::instance().addImage(imageFile);
  if (!texture) return false;
  return initWithTexture(std::move(texture), rect, false);
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
  std::shared_ptr<SpriteFrame> frame = SpriteFrameCache::instance().spriteFrameByName(frameName);
  if (!frame) {
    log("Sprite: no sprite frame named %s", frameName.c_str());
    return false;
  }
  return initWithSpriteFrame(std::move(frame));
}

bool Sprite::initWithSpriteFrame(std::shared_ptr<SpriteFrame> frame) {
  if (!frame || !frame->texture) {
    log("Sprite: null sprite frame or frame without texture");
    return false;
  }
  // The qualified name keeps a subclass override of init() from running here. It comes before the
  // frame is applied, so the content size is set on an initialised node.
  if (!Sprite::init()) return false;
  setSpriteFrame(std::move(frame));
  return true;
}

bool Sprite::initWithTexture(std::shared_ptr<Texture> texture, const Rect& rect, bool rotated) {
  if (!texture) {
    log("Sprite: null texture");
    return false;
  }
  if (!Sprite::init()) return false;
  texture_ = std::move(texture);
  texture_->prefetchPixels();
  setTextureRect(rect, rotated);
  return true;
}

bool Sprite::setSpriteFrame(const std::string& frameName) {
  std::shared_ptr<SpriteFrame> frame = SpriteFrameCache::instance().spriteFrameByName(frameName);
  if (!frame) {
    log("Sprite: no sprite frame named %s", frameName.c_str());
    return false;
  }
  setSpriteFrame(std::move(frame));
  return true;
}

void Sprite::setSpriteFrame(std::shared_ptr<SpriteFrame> frame) {
  // A null frame leaves the current image in place.
  if (!frame) return;
  frame_ = std::move(frame);
  // The frame's fields are copied into the sprite, so editing the frame afterwards shows only once
  // it is set again.
  applyFrame(*frame_);
}

void Sprite::applyFrame(const SpriteFrame& frame) {
  texture_ = frame.texture;
  if (texture_) texture_->prefetchPixels();
  rect_ = frame.rect;
  rotated_ = frame.rotated;
  trimOffset_ = frame.offset;
  const Size shown = shownSize(rect_, rotated_);
  const bool untrimmedKnown = frame.originalSize.width > 0.0f && frame.originalSize.height > 0.0f;
  // A frame trimmed from 100 by 80 to 60 by 50 still reports 100 by 80, so trimming does not
  // disturb layout. Without a known original size the shown size, 60 by 50, is used.
  setContentSize(untrimmedKnown ? frame.originalSize : shown);
  markDirty();
}

void Sprite::setTexture(std::shared_ptr<Texture> texture) {
  if (!texture) return;
  // setTextureRect() does not touch frame_, so it is dropped here; otherwise spriteFrame() would
  // go on reporting a frame that is no longer shown.
  frame_.reset();
  texture_ = std::move(texture);
  texture_->prefetchPixels();
  setTextureRect(wholeTexture(*texture_), false);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated) {
  rect_ = rect;
  rotated_ = rotated;
  // A rectangle given directly carries no trim, so an offset left by an earlier frame must not
  // shift it.
  trimOffset_ = Vec2();
  setContentSize(shownSize(rect, rotated));
  markDirty();
}

void Sprite::setFlippedX(bool flipped) {
  flippedX_ = flipped;
  markDirty();
}

void Sprite::setFlippedY(bool flipped) {
  flippedY_ = flipped;
  markDirty();
}

void Sprite::setBlendMode(BlendMode blend) {
  blend_ = blend;
  markDirty();
}

void Sprite::draw(Renderer& renderer, const Mat4& worldTransform, const DrawState& state) {
  if (!texture_ || state.opacity == 0) return;
  const float tw = static_cast<float>(texture_->width());
  const float th = static_cast<float>(texture_->height());
  // Guards the divisions below against a texture without size.
  if (tw <= 0.0f || th <= 0.0f) return;
  // Pixels become fractions of the texture: x 32 and width 64 in a texture 256 wide give u from
  // 0.125 to 0.375.
  const float u0 = rect_.minX() / tw;
  const float u1 = rect_.maxX() / tw;
  // The rectangle's origin is top left, so v0 is its upper edge and v1 its lower. An image stored
  // turned clockwise has its bottom left corner at the stored top left, hence the rotated order
  // starting at (u0, v0).
  const float v0 = rect_.minY() / th;
  const float v1 = rect_.maxY() / th;
  // Corners: bottom left, bottom right, top left, top right of the shown image.
  Renderer::QuadUV uv = rotated_ ? Renderer::QuadUV{Vec2(u0, v0), Vec2(u0, v1), Vec2(u1, v0), Vec2(u1, v1)}
                                 : Renderer::QuadUV{Vec2(u0, v1), Vec2(u1, v1), Vec2(u0, v0), Vec2(u1, v0)};
  // The swaps work on corners of the shown image, after rotation is accounted for, so they serve
  // rotated and upright frames alike. The quad itself does not move.
  if (flippedX_) {
    std::swap(uv[0], uv[1]);
    std::swap(uv[2], uv[3]);
  }
  if (flippedY_) {
    std::swap(uv[0], uv[2]);
    std::swap(uv[1], uv[3]);
  }
  const Size shown = shownSize(rect_, rotated_);
  const Size size = contentSize();
  // Centres the trimmed image in the content size, then shifts it by the trim offset: 60 by 50
  // within 100 by 80 with offset (5, -3) starts at (25, 12).
  const Rect quad((size.width - shown.width) * 0.5f + trimOffset_.x, (size.height - shown.height) * 0.5f + trimOffset_.y,
                  shown.width, shown.height);
  // Alpha comes from the state's opacity; only red, green and blue are taken from its colour.
  renderer.drawQuad(texture_.get(), worldTransform, quad, uv,
                    Color4B{state.color.r, state.color.g, state.color.b, state.opacity}, blend_);
}

}  // namespace engine
