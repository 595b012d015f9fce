#include "vwlib/vwLabel.h"

namespace {

constexpr float kCreationFontSize = 2.0f;

}  // namespace

vwLabel* vwLabel::createWithTTF(const std::string& text, const std::string& fontFile, engine::TextHAlignment hAlign,
                                engine::TextVAlignment vAlign, engine::Size maxSize) {
  vwLabel* label = createWithTTF(text, fontFile, kCreationFontSize, engine::Size(), hAlign, vAlign);
  if (label) label->setMaxFontFit(maxSize);
  return label;
}

vwLabel* vwLabel::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                engine::Size dimensions, engine::TextHAlignment hAlign,
                                engine::TextVAlignment vAlign) {
  auto* label = new vwLabel(hAlign, vAlign);
  if (!label->initWithTTF(text, fontFile, fontSize, dimensions)) {
    delete label;
    return nullptr;
  }
  return engine::autoreleased(label);
}

void vwLabel::setFontSize(float size) {
  engine::TTFConfig config = ttfConfig();
  config.fontSize = size;
  setTTFConfig(config);
}

void vwLabel::setMaxFontFit(engine::Size maxSize) {
  if (ttfConfig().fontFilePath.empty()) return;  // a bitmap-font label has no size to choose
  const auto applySize = [&](int size) { setFontSize(static_cast<float>(size)); };
  if (maxSize.height <= 0.0f) {
    // A line's height only grows with the font size: when even the least
    // size is too high for the box, so is every other (the search below
    // would end there, after trying each half on the way down).
    applySize(kMinFitFontSize);
    if (boundingBox().size.height > maxSize.height) return;
  }
  int lo = kMinFitFontSize;
  int hi = kMaxFitFontSize;
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    applySize(mid);
    const engine::Size box = boundingBox().size;
    const bool fits = box.height <= maxSize.height && box.width <= maxSize.width;
    if (fits) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  applySize(hi >= kMinFitFontSize ? hi : kMinFitFontSize);
}
