// Text drawing for the baked art: pango over a fontconfig set made only of the
// font files the baker knows, so the result is the same on every machine.
#pragma once

#include "tools/bake/Canvas.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace bake {

enum class Face { LatoRegular, LatoBold, LatoBlack, Rounded, Serif, SansBold };

// One font file the baker reads, the Debian package that ships it, and the
// name it is installed under in the resource folder (empty: baking only).
struct FontFile {
  Face face;
  const char* family;
  int weight;  // pango weight
  const char* systemPath;
  const char* package;
  const char* resourceName;
};

[[nodiscard]] const std::vector<FontFile>& fontFiles();
// Where the font file is on this machine.
[[nodiscard]] std::string fontPath(const FontFile& f);
// Empty when every font file exists, else one message per missing file naming its package.
[[nodiscard]] std::vector<std::string> missingFonts();

enum class Align { Left, Centre, Right };

struct TextStyle {
  Face face = Face::LatoBold;
  Rgba color{1, 1, 1, 1};
  Align align = Align::Centre;
  double maxPx = 1e9;         // largest font size in pixels
  double minCondense = 0.78;  // narrowest horizontal squeeze before the size shrinks
  double outline = 0;         // outline width in pixels (0: none)
  Rgba outlineColor{0, 0, 0, 0.6};
  double shadow = 0;  // drop-shadow offset in pixels (0: none)
  // Centred by the font's line (ascent to descent) rather than the ink, so
  // captions of a row share a baseline whether they have descenders or not.
  bool lineCentred = false;
};

// Draws one or more explicit lines fitted into the box (ink extents), centred
// vertically; returns the font size used.
double drawLabel(cairo_t* cr, const std::string& text, const TextStyle& style, double x, double y, double w, double h);
// The font size drawLabel would choose for the text in the box.
[[nodiscard]] double labelSize(cairo_t* cr, const std::string& text, const TextStyle& style, double w, double h);
// One size for a group of captions drawn in equal boxes (a row of buttons):
// the smallest any of them needs, so none is drawn larger than its neighbours.
[[nodiscard]] double groupLabelSize(cairo_t* cr, const std::vector<std::string>& texts, const TextStyle& style, double w,
                                    double h);
// Draws wrapped text top-aligned in the box, shrinking until it fits.
double drawParagraph(cairo_t* cr, const std::string& text, const TextStyle& style, double x, double y, double w,
                     double h);

}  // namespace bake
