// Label: creation and settings. Layout is in LabelLayout.cpp, drawing in
// LabelRender.cpp.
#include "platform/engine/Label.h"

#include "platform/engine/BitmapFont.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

FontBackend* fontBackend() {
  Director* director = Director::instance();
  return director ? director->backend().fonts.get() : nullptr;
}

// A search-path name becomes a full path; an unknown one is left to the backend.
std::string resolveFont(const std::string& file) {
  const std::string full = FileUtils::instance().fullPathForFilename(file);
  return full.empty() ? file : full;
}

// Builds the label, then runs the given init on it. Only a label that initialised goes to
// autoreleased(); a failed one is deleted here while nothing else holds it, and the caller gets
// null.
template <class Init>
Label* makeLabel(TextHAlignment h, TextVAlignment v, Init init) {
  auto* label = new Label(h, v);
  if (!init(*label)) {
    delete label;
    return nullptr;
  }
  return autoreleased(label);
}

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                            TextHAlignment hAlignment, TextVAlignment vAlignment) {
  return makeLabel(hAlignment, vAlignment,
                   [&](Label& label) { return label.initWithTTF(text, fontFile, fontSize, dimensions); });
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            float maxLineWidth) {
  return makeLabel(hAlignment, TextVAlignment::Top,
                   [&](Label& label) { return label.initWithTTF(config, text, maxLineWidth); });
}

Label* Label::createWithBMFont(const std::string& fontFile, const std::string& text, TextHAlignment hAlignment,
                               float maxLineWidth) {
  return makeLabel(hAlignment, TextVAlignment::Top,
                   [&](Label& label) { return label.initWithBMFont(fontFile, text, maxLineWidth); });
}

Label::Label(TextHAlignment hAlignment, TextVAlignment vAlignment) : hAlignment_(hAlignment), vAlignment_(vAlignment) {}

Label::~Label() = default;

bool Label::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions) {
  // The qualified call runs Label's own init even when a subclass overrides init(). Text and box
  // are stored before the font is set, because setting the font lays the text out from these
  // fields.
  if (!Label::init()) return false;
  dimensions_ = dimensions;
  text_ = text;
  return setTTFConfig(TTFConfig{fontFile, fontSize});
}

bool Label::initWithTTF(const TTFConfig& config, const std::string& text, float maxLineWidth) {
  if (!Label::init()) return false;
  maxLineWidth_ = maxLineWidth;
  text_ = text;
  return setTTFConfig(config);
}

bool Label::initWithBMFont(const std::string& fontFile, const std::string& text, float maxLineWidth) {
  if (!Label::init()) return false;
  maxLineWidth_ = maxLineWidth;
  text_ = text;
  return setBMFontFilePath(fontFile);
}

// Each font setter clears the other kind of font, so at most one is in use. Without either,
// relayout() does nothing and the settings simply wait for a font.
bool Label::hasFont() const { return bitmapFont_ || !fontFullPath_.empty(); }

bool Label::setTTFConfig(const TTFConfig& config) {
  FontBackend* fonts = fontBackend();
  if (!fonts) {
    log("Label: no font backend to open %s", config.fontFilePath.c_str());
    return false;
  }
  if (config.fontSize <= 0.0f) {
    log("Label: font size %g of %s is not above 0", static_cast<double>(config.fontSize),
        config.fontFilePath.c_str());
    return false;
  }
  // The same file at another size (a font fitted by trying sizes) is where
  // it was found: looking it up again costs a stat each time.
  const bool sameFile = !bitmapFont_ && !fontFullPath_.empty() && config.fontFilePath == config_.fontFilePath;
  const std::string fullPath = sameFile ? fontFullPath_ : resolveFont(config.fontFilePath);
  if (config == config_ && fullPath == fontFullPath_ && !bitmapFont_) return true;
  // The line height is asked for only to learn whether the font opens at this size. No member has
  // changed yet, so a failure leaves the label with its old font and layout.
  if (!fonts->lineHeight(fullPath, config.fontSize)) {
    log("Label: cannot open font %s", config.fontFilePath.c_str());
    return false;
  }
  config_ = config;
  fontFullPath_ = fullPath;
  // Must come before relayout(): measure() and layoutAt() prefer a bitmap font whenever one is set
  // and would ignore the new TrueType font.
  bitmapFont_.reset();
  relayout();
  return true;
}

bool Label::setBMFontFilePath(const std::string& fontFile) {
  std::shared_ptr<BitmapFont> font = BitmapFont::load(fontFile);
  if (!font) return false;  // BitmapFont logged why
  bitmapFont_ = std::move(font);
  // With the path emptied, a later setTTFConfig() looks its file up afresh instead of reusing an
  // old result. The reset config has size 12, which renderingFontSize() then reports, though
  // bitmap measuring ignores it.
  fontFullPath_.clear();
  config_ = TTFConfig{};
  relayout();
  return true;
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  relayout();
}

void Label::setDimensions(float width, float height) {
  // A negative side becomes 0, which means no limit on that axis: (-5, 40) is stored as (0, 40).
  // Clamping before the comparison keeps a repeated negative value from causing a new layout.
  const Size dimensions(std::max(0.0f, width), std::max(0.0f, height));
  if (dimensions == dimensions_) return;
  dimensions_ = dimensions;
  relayout();
}

// Takes effect only while the dimensions have no width, since relayout() prefers that width for
// wrapping. A value of 0 or less turns wrapping off.
void Label::setMaxLineWidth(float width) {
  if (width == maxLineWidth_) return;
  maxLineWidth_ = width;
  relayout();
}

void Label::setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, vAlignment_); }

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
  if (hAlignment == hAlignment_ && vAlignment == vAlignment_) return;
  hAlignment_ = hAlignment;
  vAlignment_ = vAlignment;
  relayout();
}

// The mode affects the font size and content height chosen in relayout(), and the area found by
// textArea(), so a change needs a full layout.
void Label::setOverflow(Overflow overflow) {
  if (overflow == overflow_) return;
  overflow_ = overflow;
  relayout();
}

void Label::setTextColor(Color4B color) {
  if (color == textColor_) return;
  textColor_ = color;
  // Colour changes no measurement, so the layout stays and only the tint is marked stale. The next
  // draw rebuilds the texture from the kept coverage; bitmap text reads the colour as it is drawn.
  tintDirty_ = true;
  markDirty();
}

void Label::updateContent() { relayout(); }

}  // namespace engine
