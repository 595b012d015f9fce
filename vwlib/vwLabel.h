// The text label of menus, dialogs and score displays: an engine TTF label
// that can pick the largest whole font size at which its text fits a box
// (setMaxFontFit). Layouts refit their labels whenever the screen changes.
#pragma once

#include "platform/engine/Geometry.h"
#include "platform/engine/Label.h"

#include <string>

class vwLabel : public engine::Label {
 public:
  // The sizes setMaxFontFit chooses from.
  static constexpr int kMinFitFontSize = 1;
  static constexpr int kMaxFitFontSize = 150;

  // Fitted to maxSize at once. Autoreleased; null when the font cannot be opened.
  static vwLabel* createWithTTF(const std::string& text, const std::string& fontFile, engine::TextHAlignment hAlign,
                                engine::TextVAlignment vAlign, engine::Size maxSize);
  // A plain label of that font size and box, not fitted. Autoreleased; null
  // when the font cannot be opened.
  static vwLabel* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                engine::Size dimensions, engine::TextHAlignment hAlign,
                                engine::TextVAlignment vAlign);

  vwLabel(engine::TextHAlignment hAlign, engine::TextVAlignment vAlign) : engine::Label(hAlign, vAlign) {}

  // The largest whole size from 1 to 150 at which the label's box fits
  // maxSize (1 when none does), found afresh by a binary search.
  void setMaxFontFit(engine::Size maxSize);
  // The same font and box at another size.
  void setFontSize(float size);
};
