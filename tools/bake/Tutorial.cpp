// The three tutorial pages of each language: the pairs that make 13 and the
// lone king, free and covered cards, and the stock with its two waste piles,
// the redeal and the reshuffle. Each page is one picture with its words.
#include "tools/bake/Art.h"
#include "tools/bake/Canvas.h"
#include "tools/bake/Shapes.h"
#include "tools/bake/Text.h"
#include "tools/bake/Widgets.h"

#include <cmath>
#include <string>

namespace bake {

namespace {

constexpr int kDesign = 1006;  // classic faces: what a first game shows

// Draws a card w wide and 1.4 w high with its top left corner at x, y. Rank 0 means the back, and
// the suit is then ignored. The Art passed on carries the card's own size, while the translation
// moves its origin into place.
void card(const Art& page, double x, double y, double w, int suit, int rank, double alpha = 1.0) {
  cairo_save(page.cr);
  cairo_translate(page.cr, x, y);
  // A faded card is painted into a group first and blended once as a whole. Applying alpha to each
  // shape instead would let the shadow and lower layers show through the face.
  if (alpha < 1.0) cairo_push_group(page.cr);
  // Soft shadow under the card.
  roundedRect(page.cr, w * 0.03, w * 0.05, w, w * 1.4, w * 0.08);
  cairo_set_source_rgba(page.cr, 0, 0, 0, 0.25);
  cairo_fill(page.cr);
  Art a{page.cr, w, w * 1.4, page.lang, page.tier};
  if (rank > 0)
    drawCardFace(a, kDesign, suit, rank);
  else
    drawCardBack(a, 1);
  if (alpha < 1.0) {
    cairo_pop_group_to_source(page.cr);
    cairo_paint_with_alpha(page.cr, alpha);
  }
  cairo_restore(page.cr);
}

// The frame is pushed outwards by its line width, so the highlight surrounds the card instead of
// covering its edge. For w = 100 the line is 6 and the rectangle measures 112 by 152.
void halo(const Art& page, double x, double y, double w) {
  const double lw = std::max(1.5, w * 0.06);
  strokeRounded(page.cr, x - lw, y - lw, w + 2 * lw, w * 1.4 + 2 * lw, w * 0.1, lw, hex(0x7ff3ff));
}

// Sizes are shares of the page, so every tier gets the same composition. The title takes the band
// from 0.045 to 0.145 of the height, and the pages start their cards at 0.18 or lower.
void pageFrame(const Art& a, const char* title) {
  cairo_t* cr = a.cr;
  const double m = a.w * 0.008;
  roundedRect(cr, m, m, a.w - 2 * m, a.h - 2 * m, a.w * 0.025);
  radialGradient(cr, a.w / 2, a.h * 0.45, a.w * 0.7, hex(0x3a9b4f), hex(0x1d5e2c));
  // Keeps the path, so the border below is stroked along the same rounded rectangle.
  cairo_fill_preserve(cr);
  setColor(cr, hex(0xffffff, 0.5));
  cairo_set_line_width(cr, std::max(1.0, a.w * 0.004));
  cairo_stroke(cr);
  TextStyle ts;
  ts.face = Face::Rounded;
  ts.color = hex(0xffffff);
  ts.shadow = a.h * 0.006;
  drawLabel(cr, title, ts, a.w * 0.06, a.h * 0.045, a.w * 0.88, a.h * 0.1);
}

// Fills the band from 0.74 to 0.97 of the page height, which the pictures leave free. maxPx is
// where drawParagraph starts shrinking, so short captions stay at one common size and longer ones
// get smaller.
void caption(const Art& a, const char* text) {
  TextStyle ts;
  ts.face = Face::LatoBold;
  ts.color = hex(0xffffff);
  ts.maxPx = a.h * 0.058;
  ts.shadow = a.h * 0.004;
  drawParagraph(a.cr, text, ts, a.w * 0.06, a.h * 0.74, a.w * 0.88, a.h * 0.23);
}

// A pill centred on cx, cy; a radius of half the height makes the ends round. The text box is
// inset by 0.3 h on each side, so the default factor of 2.2 leaves 1.6 h for the words. Longer
// texts need a larger factor, or drawLabel squeezes and shrinks them.
void tag(const Art& a, const char* text, double cx, double cy, double h, const Rgba& color, double widthFactor = 2.2) {
  const double w = h * widthFactor;
  fillRounded(a.cr, cx - w / 2, cy - h / 2, w, h, h / 2, color);
  TextStyle ts;
  ts.face = Face::LatoBlack;
  ts.color = hex(0xffffff);
  drawLabel(a.cr, text, ts, cx - w / 2 + h * 0.3, cy - h * 0.3, w - h * 0.6, h * 0.6);
}

void pairsPage(const Art& a) {
  pageFrame(a, a.t("Pares iguais ou que somam 13", "Pairs: equal, or making 13"));
  const double cw = a.w * 0.092;
  struct Pair {
    int s1, r1, s2, r2;
  };
  // r2 = 0 marks the lone king, which has no partner; the code below tests for it before comparing
  // ranks. Six entries match the six columns that groupW and the loop assume.
  const Pair pairs[] = {{Hearts, 7, Spades, 6},  {Clubs, 8, Diamonds, 5}, {Diamonds, 11, Clubs, 2},
                        {Hearts, 12, Spades, 1}, {Clubs, 9, Hearts, 9},   {Spades, 13, 0, 0}};
  const double groupW = a.w * 0.88 / 6;
  for (int i = 0; i < 6; ++i) {
    const double gx = a.w * 0.06 + i * groupW;
    const double y = a.h * 0.19;
    const Pair& p = pairs[i];
    if (p.r2 > 0) {
      // The second card sits 0.55 of a width to the right, so the fan is 1.55 widths across and is
      // centred in its column by that figure.
      const double x = gx + (groupW - cw * 1.55) / 2;
      card(a, x, y, cw, p.s1, p.r1);
      card(a, x + cw * 0.55, y + cw * 0.18, cw, p.s2, p.r2);
    } else {
      const double x = gx + (groupW - cw) / 2;
      // Pairs reach 0.18 of a card width lower than a single card, so the king is lowered by half
      // of that to sit level with their middle.
      card(a, x, y + cw * 0.09, cw, p.s1, p.r1);
      halo(a, x, y + cw * 0.09, cw);
    }
    const bool equal = p.r1 == p.r2;
    tag(a,
        p.r2 == 0 ? "K"
        : equal   ? "="
                  : "13",
        gx + groupW / 2, y + cw * 1.85, a.h * 0.075,
        p.r2 == 0 ? hex(0xd63a3a)
        : equal   ? hex(0x3b7dd8)
                  : hex(0xf0a22b));
  }
  TextStyle ts;
  ts.face = Face::LatoBold;
  ts.color = hex(0xfff3b0);
  drawLabel(a.cr, "A = 1   J = 11   Q = 12   K = 13", ts, a.w * 0.2, a.h * 0.62, a.w * 0.6, a.h * 0.07);
  caption(a, a.t("Toque em duas cartas livres de mesmo valor, ou que somam 13, para tirá-las da mesa. O Rei vale 13 e "
                 "sai sozinho.",
                 "Tap two free cards of the same value, or that add up to 13, to clear them. A King is worth 13 and "
                 "goes alone."));
}

void freeCardsPage(const Art& a) {
  pageFrame(a, a.t("Só as cartas livres jogam", "Only free cards can be played"));
  const double cw = a.w * 0.08;
  const double gap = cw * 0.15, step = cw * 1.4 * 0.45;
  const int rows = 4;
  // One entry per card, read row by row through k: four rows take 1 + 2 + 3 + 4 = 10 entries in
  // both arrays. Changing rows means changing both. The last four are the free row, and its 8 of
  // diamonds and 5 of hearts are the pair shown again at the side.
  const int ranks[] = {9, 2, 12, 13, 4, 6, 11, 8, 5, 1};
  const int suits[] = {Hearts, Clubs, Spades, Diamonds, Spades, Hearts, Clubs, Diamonds, Hearts, Spades};
  int k = 0;
  const double spanX = a.w * 0.55;
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i <= r; ++i, ++k) {
      // Centres each row in spanX by its own width, which makes the pyramid shape: the bottom row
      // is four cards and three gaps, 4.45 card widths in all.
      const double x = a.w * 0.06 + (spanX - (cw * (r + 1) + gap * r)) / 2 + i * (cw + gap);
      // Rows advance by 0.45 of a card's height and are drawn from the top down, so each row
      // overlaps the one above it.
      const double y = a.h * 0.18 + r * step;
      const bool free = r == rows - 1;
      card(a, x, y, cw, suits[k], ranks[k], free ? 1.0 : 0.72);
      if (free && (ranks[k] == 8 || ranks[k] == 5)) halo(a, x, y, cw);
    }
  // Beside it: the two free cards that pair, leaving the table.
  const double bx = a.w * 0.66, by = a.h * 0.2;
  card(a, bx, by, cw * 1.3, Diamonds, 8);
  card(a, bx + cw * 1.55, by, cw * 1.3, Hearts, 5);
  // The two cards span 1.55 + 1.3 = 2.85 card widths, so 1.42 puts the tag under their middle. The
  // sum needs the wider factor of 4.2.
  tag(a, "8 + 5 = 13", bx + cw * 1.42, by + cw * 2.2, a.h * 0.075, hex(0xf0a22b), 4.2);
  caption(a, a.t("Uma carta está livre quando nenhuma carta a cobre. Limpe a pirâmide inteira para vencer!",
                 "A card is free when no card covers it. Clear the whole pyramid to win!"));
}

// Points to the right, with its tip at x1. The shaft stops at x1 - s while the head begins at x1 -
// 1.3 s, so the two overlap and the round cap is hidden inside the head.
void arrow(cairo_t* cr, double x0, double y, double x1, double s) {
  cairo_new_path(cr);
  cairo_move_to(cr, x0, y);
  cairo_line_to(cr, x1 - s, y);
  setColor(cr, hex(0xffffff));
  cairo_set_line_width(cr, s * 0.35);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  cairo_new_path(cr);
  cairo_move_to(cr, x1, y);
  cairo_line_to(cr, x1 - s * 1.3, y - s * 0.8);
  cairo_line_to(cr, x1 - s * 1.3, y + s * 0.8);
  cairo_close_path(cr);
  cairo_fill(cr);
}

void stockPage(const Art& a) {
  pageFrame(a, a.t("O monte e os dois descartes", "The stock and its two waste piles"));
  const double cw = a.w * 0.085;
  const double y = a.h * 0.2;
  const double sx = a.w * 0.08;
  // Counts down so that the unshifted card, i = 0, is drawn last and lies on top, with the others
  // peeping out at the lower right. The stack ends 1.3 card widths from sx, just before the arrow
  // starts at 1.5.
  for (int i = 5; i >= 0; --i) card(a, sx + i * cw * 0.06, y + i * cw * 0.04, cw, 0, 0);
  arrow(a.cr, sx + cw * 1.5, y + cw * 0.7, sx + cw * 2.4, a.h * 0.025);
  const double wx = sx + cw * 2.7;
  card(a, wx, y, cw, Clubs, 9);
  card(a, wx + cw * 1.25, y, cw, Diamonds, 4);
  halo(a, wx, y, cw);
  halo(a, wx + cw * 1.25, y, cw);
  TextStyle small;
  small.face = Face::LatoBold;
  small.color = hex(0xffffff);
  small.maxPx = a.h * 0.042;
  drawLabel(a.cr, a.t("monte", "stock"), small, sx - cw * 0.1, y + cw * 1.55, cw * 1.4, a.h * 0.05);
  // The piles are 1.25 card widths apart, so a box of 2.25 widths covers both and centres one
  // label under the two.
  drawLabel(a.cr, a.t("descartes", "waste piles"), small, wx, y + cw * 1.55, cw * 2.25, a.h * 0.05);
  // Redeal and reshuffle.
  const double ix = a.w * 0.64, iy = y + cw * 0.2, is = a.h * 0.14;
  iconDisc(a.cr, ix + is / 2, iy + is / 2, is / 2, hex(0x3b7dd8));
  iconReload(a.cr, ix + is / 2, iy + is / 2, is * 0.7, hex(0xffffff));
  iconDisc(a.cr, ix + is * 2.0, iy + is / 2, is / 2, hex(0xf0a22b));
  iconShuffle(a.cr, ix + is * 2.0, iy + is / 2, is * 0.75, hex(0xffffff));
  drawLabel(a.cr, a.t("refazer", "redeal"), small, ix - is * 0.2, iy + is * 1.15, is * 1.4, a.h * 0.05);
  drawLabel(a.cr, a.t("embaralhar", "reshuffle"), small, ix + is * 1.3, iy + is * 1.15, is * 1.4, a.h * 0.05);
  caption(a, a.t("Toque no monte para virar cartas nos dois descartes; as cartas de cima também jogam. Conforme o "
                 "nível, dá para refazer o monte e embaralhar a mesa uma vez cada.",
                 "Tap the stock to turn cards onto the two waste piles; their top cards can be played too. "
                 "Depending on the level, you can redeal the stock and reshuffle the cards in play once each."));
}

}  // namespace

// Registers both languages under separate names, tutorial_pt_01.png to tutorial_en_03.png, all
// with a height of 0.6 of the page width: a width of 1000 gives 600.
void registerTutorial(Registry& r) {
  const SizeFn page = [](const Tier& t) { return std::pair<int, int>{t.pageW, int(std::lround(t.pageW * 0.6))}; };
  using PageFn = void (*)(const Art&);
  const PageFn pages[] = {pairsPage, freeCardsPage, stockPage};
  for (int lang = 0; lang < 2; ++lang)
    for (int i = 0; i < 3; ++i) {
      const std::string name = std::string("tutorial_") + (lang ? "en" : "pt") + "_0" + std::to_string(i + 1) + ".png";
      const PageFn fn = pages[i];
      const Lang l = lang ? Lang::En : Lang::Pt;
      // The page's language is fixed by its name and replaces the one in the Art it receives,
      // because Bake::plan puts the pages of both languages on one sheet planned as Portuguese. fn
      // and l are captured by value since the drawing runs long after this loop has ended.
      r.add(name, page, [fn, l](const Art& a) {
        const Art inLanguage{a.cr, a.w, a.h, l, a.tier};
        fn(inLanguage);
      });
    }
}

}  // namespace bake
