// Label: laying the text out on lines and in its box. Measures only.
#include "platform/engine/BitmapFont.h"
#include "platform/engine/Director.h"
#include "platform/engine/Label.h"
#include "platform/engine/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Room for rounding when comparing measured widths with a box.
constexpr float kFitSlack = 0.01f;

// Keeps empty parts: "a  b" split at spaces gives "a", "" and "b", so joining the parts with
// single spaces restores the double space. An empty text gives one empty part. The parts are views
// and hold only while the source text is unchanged.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

// A bitmap font has one size and ignores fontSize. Without a backend, or when the backend cannot
// measure the line, the width counts as 0 and the text never wraps on its account.
float Label::measure(std::string_view text, float fontSize) const {
  if (text.empty()) return 0.0f;
  if (bitmapFont_) return bitmapFont_->measure(text);
  Director* director = Director::instance();
  FontBackend* fonts = director ? director->backend().fonts.get() : nullptr;
  if (!fonts) return 0.0f;
  const std::optional<Size> size = fonts->measureLine(fontFullPath_, fontSize, std::string(text));
  return size ? size->width : 0.0f;
}

Label::Layout Label::layoutAt(float fontSize, float wrapWidth, bool breakLongWords) const {
  Layout layout;
  if (bitmapFont_) {
    layout.lineHeight = bitmapFont_->lineHeight();
  } else {
    Director* director = Director::instance();
    FontBackend* fonts = director ? director->backend().fonts.get() : nullptr;
    const std::optional<float> height = fonts ? fonts->lineHeight(fontFullPath_, fontSize) : std::nullopt;
    // When no line height can be had, the font size stands in for it so that lines still get a
    // spacing.
    layout.lineHeight = height.value_or(fontSize);
  }
  // Empty text gives no lines at all but keeps the line height, so its text height is 0.
  if (text_.empty()) return layout;

  const auto push = [&](std::string text) {
    const float width = measure(text, fontSize);
    layout.lines.push_back(Line{std::move(text), width});
  };
  // A word wider than the line: cut it between characters, as many as fit.
  const auto breakWord = [&](std::string_view word, std::string& current) {
    // Each step tries the chunk with one more character and cuts before that character if it is
    // too wide. At 10 units a character and a wrap width of 25, "abc" measures 30, so "ab" is
    // pushed and the next chunk starts at c. The first try already holds two characters, so a
    // chunk never gets empty, even when a single character is wider than the line.
    const std::vector<std::size_t> starts = utf8CharacterStarts(word);
    std::size_t chunkStart = 0;
    for (std::size_t i = 1; i + 1 < starts.size(); ++i) {
      const std::string_view candidate = word.substr(chunkStart, starts[i + 1] - chunkStart);
      if (measure(candidate, fontSize) > wrapWidth + kFitSlack) {
        push(std::string(word.substr(chunkStart, starts[i] - chunkStart)));
        chunkStart = starts[i];
      }
    }
    // The rest is not pushed: it stays the open line, which the next word may still join.
    current = std::string(word.substr(chunkStart));
  };

  for (const std::string_view paragraph : split(text_, '\n')) {
    if (wrapWidth <= 0.0f) {
      push(std::string(paragraph));
      continue;
    }
    std::string current;
    // Tells an open line that is empty from no line yet. A leading space makes the first word
    // empty, and the next word must still be joined to it with a space.
    bool started = false;
    for (const std::string_view word : split(paragraph, ' ')) {
      if (started) {
        std::string candidate = current + " " + std::string(word);
        if (measure(candidate, fontSize) <= wrapWidth + kFitSlack) {
          current = std::move(candidate);
          continue;
        }
        // This leaves current moved from; the steps below give it a new value on either path.
        push(std::move(current));
      }
      started = true;
      if (measure(word, fontSize) > wrapWidth + kFitSlack) {
        // Set even when the word is then broken. fitsBox() treats it as a misfit, which is how the
        // search for a smaller font rejects sizes that would split a word.
        layout.overflowed = true;
        if (breakLongWords) {
          breakWord(word, current);
          continue;
        }
      }
      current = std::string(word);
    }
    // Closes the paragraph's last line, also when it is empty, so "a\n\nb" takes three lines.
    push(std::move(current));
  }
  return layout;
}

// A box side of 0 sets no limit. With a line height of 18 and a box height of 40, two lines (36)
// fit and three (54) do not.
bool Label::fitsBox(const Layout& layout) const {
  if (layout.overflowed) return false;
  for (const Line& line : layout.lines) {
    if (dimensions_.width > 0.0f && line.width > dimensions_.width + kFitSlack) return false;
  }
  const float height = layout.lineHeight * static_cast<float>(layout.lines.size());
  return dimensions_.height <= 0.0f || height <= dimensions_.height + kFitSlack;
}

float Label::shrunkFontSize() const {
  const float wrap = dimensions_.width;
  if (fitsBox(layoutAt(config_.fontSize, wrap, false))) return config_.fontSize;
  // The largest whole size below the configured one that fits; 1 at least.
  int low = 1;
  // Binary search, which relies on a smaller size fitting wherever a larger one does. From size 20
  // with 12 the largest that fits: 10 fits, 15 does not, 12 fits, 13 does not, so 12 is returned.
  // If no size fits, the result stays 1.
  int high = static_cast<int>(std::ceil(config_.fontSize)) - 1;
  int best = 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    if (fitsBox(layoutAt(static_cast<float>(middle), wrap, false))) {
      best = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return static_cast<float>(best);
}

void Label::relayout() {
  if (!hasFont()) return;
  // Shrinking needs a box width and a TrueType font; a box with only a height keeps the configured
  // size.
  const bool shrinking = !bitmapFont_ && overflow_ == Overflow::Shrink && dimensions_.width > 0.0f;
  renderingFontSize_ = shrinking ? shrunkFontSize() : config_.fontSize;
  const float wrap = dimensions_.width > 0.0f ? dimensions_.width : maxLineWidth_;
  // Long words may be broken here, unlike in the size search, since one can still be too wide at
  // the final size.
  Layout layout = layoutAt(renderingFontSize_, wrap, true);
  lines_ = std::move(layout.lines);
  lineHeight_ = layout.lineHeight;

  const float textHeight = lineHeight_ * static_cast<float>(lines_.size());
  float widest = 0.0f;
  for (const Line& line : lines_) widest = std::max(widest, line.width);
  Size content(widest, textHeight);
  // A side set in the dimensions overrides the measured one: dimensions (200, 0) with two lines of
  // height 20 give a content size of (200, 40). It must be set before drawing, as lineOrigin() and
  // textArea() work from it.
  if (dimensions_.width > 0.0f) content.width = dimensions_.width;
  if (dimensions_.height > 0.0f && overflow_ != Overflow::ResizeHeight) content.height = dimensions_.height;
  setContentSize(content);
  textureDirty_ = true;
  markDirty();
}

Vec2 Label::lineOrigin(std::size_t index) const {
  const Size box = contentSize();
  const float textHeight = lineHeight_ * static_cast<float>(lines_.size());
  float top = box.height;
  // The y axis points up, so lines go down from top. With a box height of 100 and two lines of 20,
  // centred text starts at 70 and then 50; bottom-aligned text starts at 40 and ends at 0.
  if (vAlignment_ == TextVAlignment::Center) top = (box.height + textHeight) * 0.5f;
  if (vAlignment_ == TextVAlignment::Bottom) top = textHeight;
  const float width = lines_[index].width;
  float left = 0.0f;
  // A line wider than the box gets a negative left: width 80 in a box of 50 starts at -15.
  if (hAlignment_ == TextHAlignment::Center) left = (box.width - width) * 0.5f;
  if (hAlignment_ == TextHAlignment::Right) left = box.width - width;
  return {left, top - lineHeight_ * static_cast<float>(index)};
}

Rect Label::textArea() const {
  const Size box = contentSize();
  Rect area(0.0f, 0.0f, box.width, box.height);
  if (overflow_ == Overflow::Clamp || lines_.empty()) return area;
  // Starts from the box and widens it to take in each line, so overhanging text has room in the
  // texture. The line of width 80 centred in a box of 50 gives an area from -15 to 65.
  float minX = area.minX(), maxX = area.maxX(), minY = area.minY(), maxY = area.maxY();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Vec2 origin = lineOrigin(i);
    minX = std::min(minX, origin.x);
    maxX = std::max(maxX, origin.x + lines_[i].width);
    maxY = std::max(maxY, origin.y);
    minY = std::min(minY, origin.y - lineHeight_);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
