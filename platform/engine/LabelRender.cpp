// Label: turning the laid-out text into a texture (TrueType) or glyph quads
// (bitmap font), and drawing it.
#include "platform/engine/BitmapFont.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Treats 255 as one: 255 leaves the other value unchanged, 0 gives 0, and 128 with 128 gives 64,
// rounded down.
uint8_t multiply(uint8_t a, uint8_t b) { return static_cast<uint8_t>(static_cast<unsigned>(a) * b / 255); }

// Takes the coverage (alpha) of a line of white text into the label's mask
// at (left, top), keeping the stronger coverage where lines touch.
void blitCoverage(const Image& line, std::vector<uint8_t>& mask, int width, int height, int left, int top) {
  for (int y = 0; y < line.height; ++y) {
    const int ty = top + y;
    if (ty < 0 || ty >= height) continue;
    for (int x = 0; x < line.width; ++x) {
      const int tx = left + x;
      if (tx < 0 || tx >= width) continue;
      // Four bytes a pixel, the fourth being alpha. Taking the larger value rather than the sum
      // means overlapping lines cannot overflow a byte: 200 over 100 stays 200.
      const uint8_t alpha = line.rgba[(static_cast<std::size_t>(y) * line.width + x) * 4 + 3];
      uint8_t& target = mask[static_cast<std::size_t>(ty) * width + tx];
      target = std::max(target, alpha);
    }
  }
}

}  // namespace

// The text colour is left out on purpose, as a new colour needs only a new tint. The scale is kept
// beside the pixel size because size 20 at scale 2 and size 40 at scale 1 both give 40 pixels, yet
// place and size the text differently.
Label::RasterKey Label::rasterKey(float scale) const {
  RasterKey key{fontFullPath_, renderingFontSize_ * scale, scale, textArea(), {}};
  key.lines.reserve(lines_.size());
  for (std::size_t i = 0; i < lines_.size(); ++i) key.lines.emplace_back(lines_[i].text, lineOrigin(i));
  return key;
}

// These seven fields describe one rasterisation and must change places together, or a key would
// vouch for another text's pixels. The dirty flags stay out, since they describe the label's
// pending work.
void Label::swapRaster(Raster& other) {
  std::swap(rasterKey_, other.key);
  std::swap(texture_, other.texture);
  std::swap(tintedWith_, other.tint);
  std::swap(textureArea_, other.textureArea);
  std::swap(coverage_, other.coverage);
  std::swap(coverageWidth_, other.coverageWidth);
  std::swap(coverageHeight_, other.coverageHeight);
}

void Label::rasterise(float scale) {
  // Cleared before any early return, so an attempt that yields no texture is not repeated on each
  // frame; a new layout or another scale triggers the next one.
  textureDirty_ = false;
  textureScale_ = scale;
  RasterKey key = rasterKey(scale);
  // A key without a texture is left over from an attempt that drew nothing, so it must not count
  // as a match.
  const bool drawn = texture_ != nullptr;
  if (drawn && key == rasterKey_) {
    if (tintedWith_ != textColor_) uploadTinted();
    return;
  }
  // Drawing layout A, then B, then A again ends here: A comes back and B becomes the kept one. The
  // colour may have changed while A was aside, hence the tint check.
  if (previous_.texture && key == previous_.key) {
    swapRaster(previous_);
    if (tintedWith_ != textColor_) uploadTinted();
    return;
  }
  // The current raster moves aside and the older kept one lands in the members, where it is
  // overwritten below. The new key is therefore stored only after the swap. A label with no
  // texture skips this, so an empty raster does not push out a useful one.
  if (drawn) swapRaster(previous_);
  rasterKey_ = std::move(key);
  texture_.reset();
  coverage_.clear();
  Director* director = Director::instance();
  if (!director || !director->backend().fonts || lines_.empty()) return;
  FontBackend& fonts = *director->backend().fonts;

  const Rect area = rasterKey_.area;
  struct PlacedLine {
    std::shared_ptr<const Image> image;
    int left = 0;
    int top = 0;
  };
  // Rendered at the drawable scale a line can come out a pixel or two wider
  // or taller than it measured in design units (hinting, rounding): the
  // texture grows to hold it rather than cut its last glyph.
  std::vector<PlacedLine> placed;
  int width = static_cast<int>(std::ceil(area.size.width * scale));
  int height = static_cast<int>(std::ceil(area.size.height * scale));
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // An empty line has no pixels to render; its height is already part of the positions of the
    // other lines.
    if (lines_[i].text.empty()) continue;
    std::shared_ptr<const Image> line = fonts.renderLine(fontFullPath_, rasterKey_.pixelSize, lines_[i].text);
    // blitCoverage() reads four bytes a pixel without checking the buffer's length, so an image
    // too short for its stated size is skipped here.
    if (!line || line->width <= 0 || line->height <= 0 ||
        line->rgba.size() < static_cast<std::size_t>(line->width) * line->height * 4) {
      continue;
    }
    const Vec2 origin = lineOrigin(i);
    // Turns content units into pixels from the area's top left, flipping y because image rows run
    // down. With the area's top at 70, a line at 50 and scale 2, the line starts at row 40.
    const int left = static_cast<int>(std::lround((origin.x - area.minX()) * scale));
    const int top = static_cast<int>(std::lround((area.maxY() - origin.y) * scale));
    width = std::max(width, left + line->width);
    height = std::max(height, top + line->height);
    // Copying waits until each line is rendered: width is the mask's row length and may still grow
    // with a later line.
    placed.push_back(PlacedLine{std::move(line), left, top});
  }
  coverageWidth_ = width;
  coverageHeight_ = height;
  if (coverageWidth_ <= 0 || coverageHeight_ <= 0) return;
  // The pixel size is turned back into content units with the top left corner held still, so extra
  // pixels extend to the right and down. An area 20 high at scale 2 needs 40 rows; if a line needs
  // 42, the quad is 21 high and reaches one unit lower.
  textureArea_ = Rect(area.minX(), area.maxY() - static_cast<float>(height) / scale, static_cast<float>(width) / scale,
                      static_cast<float>(height) / scale);
  coverage_.assign(static_cast<std::size_t>(coverageWidth_) * coverageHeight_, 0);
  for (const PlacedLine& line : placed) {
    blitCoverage(*line.image, coverage_, coverageWidth_, coverageHeight_, line.left, line.top);
  }
  uploadTinted();
}

void Label::uploadTinted() {
  tintDirty_ = false;
  texture_.reset();
  // Records the colour even if no texture can be made, so it must be read together with texture_.
  tintedWith_ = textColor_;
  Director* director = Director::instance();
  if (!director || !director->backend().render || coverage_.empty()) return;
  Image image;
  image.width = coverageWidth_;
  image.height = coverageHeight_;
  image.rgba.resize(coverage_.size() * 4);
  // Each pixel gets the full text colour and only alpha follows the coverage. Coverage 128 with a
  // text alpha of 128 gives 64. The coverage itself stays untouched, ready for the next colour.
  for (std::size_t i = 0; i < coverage_.size(); ++i) {
    uint8_t* pixel = &image.rgba[i * 4];
    pixel[0] = textColor_.r;
    pixel[1] = textColor_.g;
    pixel[2] = textColor_.b;
    pixel[3] = multiply(coverage_[i], textColor_.a);
  }
  texture_ = director->backend().render->createTexture(image);
}

void Label::draw(Renderer& renderer, const Mat4& worldTransform, const DrawState& state) {
  // Leaving before the raster step means a fully transparent label does no font work until it
  // becomes visible.
  if (lines_.empty() || state.opacity == 0) return;
  if (bitmapFont_) {
    // The atlas is shared: the text colour tints the glyphs as they are drawn.
    const Color4B color{multiply(textColor_.r, state.color.r), multiply(textColor_.g, state.color.g),
                        multiply(textColor_.b, state.color.b), multiply(textColor_.a, state.opacity)};
    drawBitmapText(renderer, worldTransform, color);
    return;
  }
  // The pixels fit one content scale only, so a new scale needs new ones even if the layout is
  // unchanged. rasterise() handles the tint itself, hence the else.
  if (textureDirty_ || textureScale_ != renderer.contentScale()) {
    rasterise(renderer.contentScale());
  } else if (tintDirty_) {
    uploadTinted();
  }
  if (!texture_) return;
  // The text colour is in the texture; white vertices draw it as it is.
  renderer.drawQuad(texture_.get(), worldTransform, textureArea_,
                    Renderer::QuadUV{Vec2(0, 1), Vec2(1, 1), Vec2(0, 0), Vec2(1, 0)},
                    Color4B{state.color.r, state.color.g, state.color.b, state.opacity});
}

// Needs a bitmap font to be set, which draw() checks first. Glyph sizes and offsets are used
// directly as content units, without the content scale.
void Label::drawBitmapText(Renderer& renderer, const Mat4& worldTransform, Color4B color) const {
  const Texture* atlas = bitmapFont_->texture().get();
  const float tw = static_cast<float>(atlas->width());
  const float th = static_cast<float>(atlas->height());
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Vec2 origin = lineOrigin(i);
    float pen = origin.x;
    for (const char32_t c : decodeUtf8(lines_[i].text)) {
      const BitmapFont::Glyph* glyph = bitmapFont_->glyph(c);
      // A character the font lacks draws nothing and does not move the pen.
      if (!glyph) continue;
      const Rect& r = glyph->rect;
      // A glyph without an area, as a space may be, draws no quad but still advances the pen.
      if (r.size.width > 0.0f && r.size.height > 0.0f) {
        // The glyph's y offset counts down from the line's top, while a Rect starts at its bottom.
        // With the top at 50, offset 4 and height 10, the quad runs from 36 to 46.
        const Rect quad(pen + glyph->offset.x, origin.y - glyph->offset.y - r.size.height, r.size.width,
                        r.size.height);
        // Atlas pixels become fractions of its size: x 32 and width 64 in an atlas 256 wide give u
        // from 0.125 to 0.375. The corners go in the same order as in draw(), with the larger v
        // first.
        const float u0 = r.minX() / tw, u1 = r.maxX() / tw, v0 = r.minY() / th, v1 = r.maxY() / th;
        renderer.drawQuad(atlas, worldTransform, quad,
                          Renderer::QuadUV{Vec2(u0, v1), Vec2(u1, v1), Vec2(u0, v0), Vec2(u1, v0)}, color);
      }
      pen += glyph->advance;
    }
  }
}

}  // namespace engine
