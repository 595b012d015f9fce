// An image on screen: a rectangle of a texture, from a sprite-frame name (a
// sheet loaded in the sprite-frame cache), an image file (through the texture
// cache) or a texture. Its content size is the image's untrimmed size; colour
// tints it, opacity fades it; it can be flipped and show another frame later.
// A sprite that takes a texture starts its pixels decoding (a sheet nobody
// shows is never decoded), so they are ready, or nearly, by its first draw.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/engine/Node.h"
#include "platform/engine/SpriteFrame.h"

#include <memory>
#include <string>

namespace engine {

class Sprite : public Node {
 public:
  // All autoreleased; null (and one log line) when the image cannot be had.
  static Sprite* create();
  static Sprite* create(const std::string& imageFile);
  static Sprite* create(const std::string& imageFile, const Rect& rect);
  static Sprite* createWithSpriteFrameName(const std::string& frameName);
  static Sprite* createWithSpriteFrame(std::shared_ptr<SpriteFrame> frame);
  static Sprite* createWithTexture(std::shared_ptr<Texture> texture);
  static Sprite* createWithTexture(std::shared_ptr<Texture> texture, const Rect& rect, bool rotated = false);

  bool init() override;
  virtual bool initWithFile(const std::string& imageFile);
  virtual bool initWithFile(const std::string& imageFile, const Rect& rect);
  virtual bool initWithSpriteFrameName(const std::string& frameName);
  virtual bool initWithSpriteFrame(std::shared_ptr<SpriteFrame> frame);
  virtual bool initWithTexture(std::shared_ptr<Texture> texture, const Rect& rect, bool rotated);

  // Shows another frame; false (logged) when the name is unknown, and the
  // sprite keeps its image.
  bool setSpriteFrame(const std::string& frameName);
  void setSpriteFrame(std::shared_ptr<SpriteFrame> frame);
  // The frame shown; null when the sprite was made from a texture or file.
  [[nodiscard]] const std::shared_ptr<SpriteFrame>& spriteFrame() const { return frame_; }

  // The whole texture becomes the image.
  void setTexture(std::shared_ptr<Texture> texture);
  [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return texture_; }
  // The part of the texture shown, in texture pixels, origin top left
  // (rotated: stored turned 90 degrees clockwise). Sets the content size.
  void setTextureRect(const Rect& rect, bool rotated = false);
  [[nodiscard]] const Rect& textureRect() const { return rect_; }
  [[nodiscard]] bool isTextureRectRotated() const { return rotated_; }

  void setFlippedX(bool flipped);
  void setFlippedY(bool flipped);
  [[nodiscard]] bool isFlippedX() const { return flippedX_; }
  [[nodiscard]] bool isFlippedY() const { return flippedY_; }

  void setBlendMode(BlendMode blend);
  [[nodiscard]] BlendMode blendMode() const { return blend_; }

  void draw(Renderer& renderer, const Mat4& worldTransform, const DrawState& state) override;

 private:
  void applyFrame(const SpriteFrame& frame);

  std::shared_ptr<SpriteFrame> frame_;
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  bool rotated_ = false;
  Vec2 trimOffset_;
  bool flippedX_ = false;
  bool flippedY_ = false;
  BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
