// Text on screen, in a TrueType font (through the FontBackend) or a bitmap
// font (BitmapFont). The text is laid out on its lines (wrapped at the
// dimensions' width, or at the maximum line width), aligned in its box, and
// may shrink its font until it fits the box. Laying out only measures: a
// TrueType text is rasterised (one renderLine per line) at the first draw
// after its text, font, size or box changed. Colour changes never rasterise
// it again: the text colour is applied to the kept glyph coverage (a new
// texture, no font work), node colour and opacity tint it as it is drawn.
// The rasterisation before the current one is kept: laid out as it was then
// (a window resized back), the label takes it back without font work.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/engine/Node.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class BitmapFont;

enum class TextHAlignment { Left = 0, Center = 1, Right = 2 };
enum class TextVAlignment { Top = 0, Center = 1, Bottom = 2 };

// A TrueType font and size (design units).
struct TTFConfig {
  std::string fontFilePath;
  float fontSize = 12.0f;
  bool operator==(const TTFConfig&) const = default;
};

class Label : public Node {
 public:
  // What happens when the text does not fit the dimensions.
  enum class Overflow {
    None,          // the text runs out of the box
    Clamp,         // the text is cut at the box
    Shrink,        // the font shrinks (whole sizes) until the text fits
    ResizeHeight,  // the box grows to the text's height
  };

  // Autoreleased; null (logged) when the font cannot be opened. Dimensions
  // (0, 0): the label is as large as its text.
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              Size dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::Left,
                              TextVAlignment vAlignment = TextVAlignment::Top);
  // maxLineWidth > 0 wraps the text at that width.
  static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                              TextHAlignment hAlignment = TextHAlignment::Left, float maxLineWidth = 0.0f);
  static Label* createWithBMFont(const std::string& fontFile, const std::string& text,
                                 TextHAlignment hAlignment = TextHAlignment::Left, float maxLineWidth = 0.0f);

  explicit Label(TextHAlignment hAlignment = TextHAlignment::Left, TextVAlignment vAlignment = TextVAlignment::Top);
  ~Label() override;

  bool init() override;
  // Font files are full paths or search-path names.
  virtual bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                           Size dimensions = Size());
  virtual bool initWithTTF(const TTFConfig& config, const std::string& text, float maxLineWidth = 0.0f);
  virtual bool initWithBMFont(const std::string& fontFile, const std::string& text, float maxLineWidth = 0.0f);

  void setString(const std::string& text);
  [[nodiscard]] const std::string& string() const { return text_; }

  // False (logged) when the font cannot be opened; the label keeps its font.
  bool setTTFConfig(const TTFConfig& config);
  [[nodiscard]] const TTFConfig& ttfConfig() const { return config_; }
  // The font size in use: the configured one, or smaller after shrinking.
  [[nodiscard]] float renderingFontSize() const { return renderingFontSize_; }
  bool setBMFontFilePath(const std::string& fontFile);
  [[nodiscard]] bool isBitmapFont() const { return bitmapFont_ != nullptr; }

  // The box the text is laid out in; (0, 0): none.
  void setDimensions(float width, float height);
  [[nodiscard]] Size dimensions() const { return dimensions_; }
  void setMaxLineWidth(float width);
  [[nodiscard]] float maxLineWidth() const { return maxLineWidth_; }

  void setAlignment(TextHAlignment hAlignment);
  void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
  void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, vAlignment_); }
  void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(hAlignment_, vAlignment); }
  [[nodiscard]] TextHAlignment horizontalAlignment() const { return hAlignment_; }
  [[nodiscard]] TextVAlignment verticalAlignment() const { return vAlignment_; }

  void setOverflow(Overflow overflow);
  [[nodiscard]] Overflow overflow() const { return overflow_; }

  // The text's own colour, multiplied with the node's colour and opacity.
  void setTextColor(Color4B color);
  [[nodiscard]] Color4B textColor() const { return textColor_; }

  // Lays the text out now. Setters already do; kept for callers that change
  // several settings and want the content size at the end.
  void updateContent();
  [[nodiscard]] std::size_t lineCount() const { return lines_.size(); }

  void draw(Renderer& renderer, const Mat4& worldTransform, const DrawState& state) override;

 private:
  struct Line {
    std::string text;
    float width = 0.0f;
  };
  struct Layout {
    std::vector<Line> lines;
    float lineHeight = 0.0f;
    bool overflowed = false;  // a word wider than the wrap width
  };

  [[nodiscard]] bool hasFont() const;
  [[nodiscard]] float measure(std::string_view text, float fontSize) const;
  [[nodiscard]] Layout layoutAt(float fontSize, float wrapWidth, bool breakLongWords) const;
  [[nodiscard]] bool fitsBox(const Layout& layout) const;
  [[nodiscard]] float shrunkFontSize() const;
  void relayout();
  // Where line i starts (left) and its top edge, in content space.
  [[nodiscard]] Vec2 lineOrigin(std::size_t index) const;
  // The part of content space the text texture covers.
  [[nodiscard]] Rect textArea() const;
  // What a rasterisation draws from: the same key gives the same pixels.
  struct RasterKey {
    std::string fontPath;
    float pixelSize = 0.0f;
    float scale = 0.0f;
    Rect area;
    std::vector<std::pair<std::string, Vec2>> lines;  // text and origin
    bool operator==(const RasterKey&) const = default;
  };
  // A rasterisation kept aside: a label laid out again as it was before
  // (a window resized back) takes it back instead of rendering its text
  // again.
  struct Raster {
    RasterKey key;
    std::shared_ptr<Texture> texture;
    Color4B tint;  // the text colour the texture has
    Rect textureArea;
    std::vector<uint8_t> coverage;
    int coverageWidth = 0;
    int coverageHeight = 0;
  };

  [[nodiscard]] RasterKey rasterKey(float scale) const;
  void rasterise(float scale);
  // The kept rasterisation and the current one change places.
  void swapRaster(Raster& other);
  // A texture of the kept coverage in the text colour.
  void uploadTinted();
  void drawBitmapText(Renderer& renderer, const Mat4& worldTransform, Color4B color) const;

  TTFConfig config_;
  std::string fontFullPath_;
  std::shared_ptr<BitmapFont> bitmapFont_;
  std::string text_;
  Size dimensions_;
  float maxLineWidth_ = 0.0f;
  TextHAlignment hAlignment_;
  TextVAlignment vAlignment_;
  Overflow overflow_ = Overflow::None;
  Color4B textColor_{255, 255, 255, 255};

  std::vector<Line> lines_;
  float lineHeight_ = 0.0f;
  float renderingFontSize_ = 0.0f;

  std::shared_ptr<Texture> texture_;
  Rect textureArea_;
  float textureScale_ = 0.0f;
  bool textureDirty_ = true;
  bool tintDirty_ = false;
  // Glyph coverage (alpha) of the rasterised text, one byte a pixel.
  std::vector<uint8_t> coverage_;
  int coverageWidth_ = 0;
  int coverageHeight_ = 0;
  RasterKey rasterKey_;  // of texture_ and coverage_
  Color4B tintedWith_;   // texture_'s text colour
  Raster previous_;
};

}  // namespace engine
