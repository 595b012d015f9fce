// Label: turning the laid-out text into a texture (TrueType) or glyph quads
// (bitmap font), and drawing it.
#include <algorithm>
#include <cmath>

#include "platform/engine/BitmapFont.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Utf8.h"

namespace engine {
namespace {

uint8_t multiply(uint8_t a, uint8_t b) { return static_cast<uint8_t>(static_cast<unsigned>(a) * b / 255); }

// Copies a line of white text into the label's image at (left, top), keeping
// the stronger alpha where lines touch.
void blit(const Image& line, Image& target, int left, int top) {
  for (int y = 0; y < line.height; ++y) {
    const int ty = top + y;
    if (ty < 0 || ty >= target.height) continue;
    for (int x = 0; x < line.width; ++x) {
      const int tx = left + x;
      if (tx < 0 || tx >= target.width) continue;
      const std::size_t from = (static_cast<std::size_t>(y) * line.width + x) * 4;
      const std::size_t to = (static_cast<std::size_t>(ty) * target.width + tx) * 4;
      if (line.rgba[from + 3] <= target.rgba[to + 3]) continue;
      std::copy_n(line.rgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                  target.rgba.begin() + static_cast<std::ptrdiff_t>(to));
    }
  }
}

}  // namespace

void Label::rasterise(float scale) {
  textureDirty_ = false;
  textureScale_ = scale;
  texture_.reset();
  Director* director = Director::instance();
  if (!director || !director->backend().fonts || !director->backend().render || lines_.empty()) return;
  FontBackend& fonts = *director->backend().fonts;

  textureArea_ = textArea();
  Image image;
  image.width = static_cast<int>(std::ceil(textureArea_.size.width * scale));
  image.height = static_cast<int>(std::ceil(textureArea_.size.height * scale));
  if (image.width <= 0 || image.height <= 0) return;
  image.rgba.assign(static_cast<std::size_t>(image.width) * image.height * 4, 0);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].text.empty()) continue;
    const Image line = fonts.renderLine(fontFullPath_, renderingFontSize_ * scale, lines_[i].text);
    if (line.width <= 0 || line.height <= 0 || line.rgba.size() < static_cast<std::size_t>(line.width) * line.height * 4) {
      continue;
    }
    const Vec2 origin = lineOrigin(i);
    blit(line, image, static_cast<int>(std::lround((origin.x - textureArea_.minX()) * scale)),
         static_cast<int>(std::lround((textureArea_.maxY() - origin.y) * scale)));
  }
  texture_ = director->backend().render->createTexture(image);
}

void Label::draw(Renderer& renderer, const Mat4& worldTransform, const DrawState& state) {
  if (lines_.empty() || state.opacity == 0) return;
  const Color4B color{multiply(textColor_.r, state.color.r), multiply(textColor_.g, state.color.g),
                      multiply(textColor_.b, state.color.b), multiply(textColor_.a, state.opacity)};
  if (bitmapFont_) {
    drawBitmapText(renderer, worldTransform, color);
    return;
  }
  if (textureDirty_ || textureScale_ != renderer.contentScale()) rasterise(renderer.contentScale());
  if (!texture_) return;
  renderer.drawQuad(texture_.get(), worldTransform, textureArea_,
                    Renderer::QuadUV{Vec2(0, 1), Vec2(1, 1), Vec2(0, 0), Vec2(1, 0)}, color);
}

void Label::drawBitmapText(Renderer& renderer, const Mat4& worldTransform, Color4B color) const {
  const Texture* atlas = bitmapFont_->texture().get();
  const float tw = static_cast<float>(atlas->width());
  const float th = static_cast<float>(atlas->height());
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Vec2 origin = lineOrigin(i);
    float pen = origin.x;
    for (const char32_t c : decodeUtf8(lines_[i].text)) {
      const BitmapFont::Glyph* glyph = bitmapFont_->glyph(c);
      if (!glyph) continue;
      const Rect& r = glyph->rect;
      if (r.size.width > 0.0f && r.size.height > 0.0f) {
        const Rect quad(pen + glyph->offset.x, origin.y - glyph->offset.y - r.size.height, r.size.width,
                        r.size.height);
        const float u0 = r.minX() / tw, u1 = r.maxX() / tw, v0 = r.minY() / th, v1 = r.maxY() / th;
        renderer.drawQuad(atlas, worldTransform, quad,
                          Renderer::QuadUV{Vec2(u0, v1), Vec2(u1, v1), Vec2(u0, v0), Vec2(u1, v0)}, color);
      }
      pen += glyph->advance;
    }
  }
}

}  // namespace engine
