// Card backs, the empty-place markers, the selection overlay, the hint halo
// and the reshuffle button that lies over the stock.
#include "tools/bake/Art.h"
#include "tools/bake/Canvas.h"
#include "tools/bake/Shapes.h"
#include "tools/bake/Text.h"

#include <cmath>
#include <string>

namespace bake {

namespace {

// The base colour fills the inner panel, light and dark draw the motif, and border colours the rim
// and the emblem or stars on top.
struct BackStyle {
  Rgba base, light, dark, border;
};

// Design 1 has no case of its own and takes the default blue. The switch in drawCardBack has a
// different default, the pyramid, so a new design needs a case in both.
BackStyle backStyle(int design) {
  switch (design) {
    case 2:
      return {hex(0xb3262e), hex(0xe0575c), hex(0x7a1419), hex(0xffffff)};
    case 3:
      return {hex(0x1f7a4a), hex(0x49b07a), hex(0x0f4d2c), hex(0xffffff)};
    case 4:
      return {hex(0x4b2d7f), hex(0xe2b64a), hex(0x2c1a4d), hex(0xf6f0e2)};
    case 5:
      return {hex(0x20242c), hex(0xd9a441), hex(0x101318), hex(0xe9e2cf)};
    default:
      return {hex(0x1f4f9a), hex(0x5b8fd9), hex(0x12305e), hex(0xffffff)};
  }
}

// Crosses two sets of 45-degree lines, each shifted sideways by h over the height h. Starting at
// -h lets lines that enter through the left edge reach the bottom corner. The step must be
// positive or the loop never ends.
void lattice(cairo_t* cr, double x, double y, double w, double h, double step, const Rgba& c, double lw) {
  // The lines overshoot the box on both sides, so they are clipped to it; the save and restore
  // keep that clip from leaking to the caller.
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_new_path(cr);
  for (double d = -h; d < w + h; d += step) {
    cairo_move_to(cr, x + d, y);
    cairo_line_to(cr, x + d + h, y + h);
    cairo_move_to(cr, x + d + h, y);
    cairo_line_to(cr, x + d, y + h);
  }
  setColor(cr, c);
  cairo_set_line_width(cr, lw);
  // One stroke for the whole lattice keeps a translucent colour even where lines cross; separate
  // strokes would darken the crossings.
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

void drawCardBack(const Art& a, int design) {
  cairo_t* cr = a.cr;
  const double w = a.w, h = a.h;
  const BackStyle st = backStyle(design);
  const double r = 0.08 * w;
  // Never thinner than one pixel: a width of 60 gives 0.84, raised to 1, while 100 gives 1.4. The
  // rectangle is inset by half of this because a stroke is centred on its path.
  const double edge = std::max(1.0, 0.014 * w);
  roundedRect(cr, edge / 2, edge / 2, w - edge, h - edge, r);
  setColor(cr, st.border);
  cairo_fill_preserve(cr);
  setColor(cr, hex(0x6f6f6f));
  cairo_set_line_width(cr, edge);
  cairo_stroke(cr);
  const double in = 0.07 * w;
  const double iw = w - 2 * in, ih = h - 2 * in;
  roundedRect(cr, in, in, iw, ih, r * 0.6);
  setColor(cr, st.base);
  cairo_fill(cr);
  cairo_save(cr);
  // The fill above consumed the path, so the same shape is built again, this time to confine the
  // motif to the panel.
  roundedRect(cr, in, in, iw, ih, r * 0.6);
  cairo_clip(cr);
  const double cx = w / 2, cy = h / 2;
  switch (design) {
    case 1:  // diamond lattice with a centre medallion
      lattice(cr, in, in, iw, ih, 0.12 * w, withAlpha(st.light, 0.75), std::max(0.8, 0.02 * w));
      cairo_new_path(cr);
      cairo_arc(cr, cx, cy, 0.24 * w, 0, 2 * M_PI);
      setColor(cr, st.dark);
      cairo_fill_preserve(cr);
      setColor(cr, st.border);
      cairo_set_line_width(cr, std::max(1.0, 0.025 * w));
      cairo_stroke(cr);
      drawSuit(cr, Spades, cx, cy, 0.26 * w, st.border);
      break;
    case 2:  // concentric frames
      for (int i = 0; i < 6; ++i) {
        // Each frame moves in by 0.07 w per side. The last, at i = 5, is inset 0.35 w, leaving
        // 0.86 w - 0.70 w = 0.16 w of width, so the size stays positive.
        const double g = i * 0.07 * w;
        strokeRounded(cr, in + g, in + g, iw - 2 * g, ih - 2 * g, r * 0.5, std::max(0.8, 0.022 * w),
                      i % 2 ? withAlpha(st.light, 0.9) : withAlpha(st.dark, 0.8));
      }
      drawSuit(cr, Hearts, cx, cy, 0.3 * w, st.border);
      break;
    case 3:  // dots
      // Odd rows shift by half a step to stagger the dots. Rows start half a step in, so the
      // quotient is 0.5, 1.5, 2.5 and truncates to 0, 1, 2 without sitting on a rounding boundary.
      for (double y = in + 0.06 * w; y < h - in; y += 0.12 * w)
        for (double x = in + 0.06 * w + (int((y - in) / (0.12 * w)) % 2) * 0.06 * w; x < w - in; x += 0.12 * w) {
          cairo_new_path(cr);
          cairo_arc(cr, x, y, 0.028 * w, 0, 2 * M_PI);
          setColor(cr, withAlpha(st.light, 0.85));
          cairo_fill(cr);
        }
      cairo_new_path(cr);
      cairo_arc(cr, cx, cy, 0.22 * w, 0, 2 * M_PI);
      setColor(cr, st.dark);
      cairo_fill(cr);
      drawSuit(cr, Clubs, cx, cy, 0.26 * w, st.border);
      break;
    case 4:  // golden star rosette on violet
      for (int i = 0; i < 12; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy);
        // Wedges start every 30 degrees and span 15, so rays and gaps are equally wide.
        const double a0 = i * M_PI / 6, a1 = a0 + M_PI / 12;
        // The full diagonal puts the outer ends well past the corners, and the panel clip trims
        // them.
        const double R = std::hypot(w, h);
        cairo_line_to(cr, cx + R * std::cos(a0), cy + R * std::sin(a0));
        cairo_line_to(cr, cx + R * std::cos(a1), cy + R * std::sin(a1));
        cairo_close_path(cr);
        setColor(cr, withAlpha(st.dark, 0.7));
        cairo_fill(cr);
      }
      cairo_new_path(cr);
      starPath(cr, cx, cy, 0.3 * w, 0.14 * w, 8);
      setColor(cr, st.light);
      cairo_fill(cr);
      cairo_new_path(cr);
      cairo_arc(cr, cx, cy, 0.09 * w, 0, 2 * M_PI);
      setColor(cr, st.base);
      cairo_fill(cr);
      break;
    default: {  // 5: a pyramid under a night sky
      cairo_new_path(cr);
      // Fixed multiples wrapped by fmod scatter the stars yet give the same picture on each run.
      // For i = 3 the x offset is 1.231 w, wrapped by 0.86 w to 0.371 w. The y wrap keeps star
      // centres in the upper 45 % of the panel.
      for (int i = 0; i < 18; ++i) {
        const double sx = in + std::fmod(i * 0.377 * w + 0.1 * w, iw);
        const double sy = in + std::fmod(i * 0.213 * h + 0.05 * h, ih * 0.45);
        // Without a new subpath, cairo would join each star to the previous one with a line, and
        // the shared fill would cover the area between them.
        cairo_new_sub_path(cr);
        cairo_arc(cr, sx, sy, std::max(0.5, 0.012 * w), 0, 2 * M_PI);
      }
      setColor(cr, withAlpha(st.border, 0.8));
      cairo_fill(cr);
      const double base = cy + 0.3 * ih;
      // Courses are stacked from the bottom up: half-widths run 0.36, 0.27, 0.18, 0.09 of w.
      // Drawing only 86 % of the row height leaves the joints between them, and each course is
      // mixed 12 % further towards dark.
      for (int row = 0; row < 4; ++row) {
        const double rowH = 0.1 * w;
        const double y = base - (row + 1) * rowH;
        const double half = (4 - row) * 0.09 * w;
        cairo_new_path(cr);
        cairo_rectangle(cr, cx - half, y, 2 * half, rowH * 0.86);
        setColor(cr, mix(st.light, st.dark, row * 0.12));
        cairo_fill(cr);
      }
      // The top course ends at base - 0.4 w, so the star's centre sits 0.1 w above it.
      drawStar(cr, cx, base - 0.5 * w, 0.07 * w, st.light);
      break;
    }
  }
  cairo_restore(cr);
}

namespace {

// Empty-place markers are drawn near white; the game shows them translucent.
void placeholderFrame(cairo_t* cr, double w, double h, bool dashed) {
  const double lw = std::max(1.5, 0.05 * w);
  const double r = 0.08 * w;
  // Inset by a full line width, so half a line of empty margin remains outside the stroke.
  roundedRect(cr, lw, lw, w - 2 * lw, h - 2 * lw, r);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
  cairo_fill_preserve(cr);
  if (dashed) {
    const double dash[] = {0.1 * w, 0.06 * w};
    cairo_set_dash(cr, dash, 2, 0);
  }
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
  // Dashes are context state; clearing them keeps later strokes on this context solid.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void drawEmpty(const Art& a) { placeholderFrame(a.cr, a.w, a.h, false); }

void drawEmptyDeck(const Art& a) {
  placeholderFrame(a.cr, a.w, a.h, false);
  // A small stack of cards: the stock's place.
  const double s = 0.34 * a.w;
  // Goes from the rearmost outline, shifted 0.08 w right and up, to the front one, which is
  // centred on the card. Nothing is filled, so all three outlines show through each other.
  for (int i = 2; i >= 0; --i)
    strokeRounded(a.cr, a.w / 2 - s / 2 + i * 0.04 * a.w, a.h / 2 - s * 0.7 - i * 0.04 * a.w, s, s * 1.4, 0.05 * a.w,
                  std::max(1.0, 0.03 * a.w), hex(0xffffff, 0.85));
}

void drawEmptyDeckReload(const Art& a) {
  placeholderFrame(a.cr, a.w, a.h, false);
  iconReload(a.cr, a.w / 2, a.h / 2, 0.62 * a.w, hex(0xffffff));
}

void drawEmptyAce(const Art& a) {
  placeholderFrame(a.cr, a.w, a.h, false);
  TextStyle ts;
  ts.face = Face::LatoBlack;
  ts.color = hex(0xffffff, 0.9);
  drawLabel(a.cr, "A", ts, 0, a.h * 0.3, a.w, a.h * 0.4);
}

void drawEmptyTemp(const Art& a) { placeholderFrame(a.cr, a.w, a.h, true); }

void drawSelection(const Art& a) {
  cairo_t* cr = a.cr;
  const double lw = std::max(2.0, 0.06 * a.w);
  // Half a line of inset puts the stroke's outer side exactly on the image edge.
  roundedRect(cr, lw / 2, lw / 2, a.w - lw, a.h - lw, 0.08 * a.w);
  cairo_set_source_rgba(cr, 1.0, 0.86, 0.2, 0.28);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 1.0, 0.78, 0.05, 1.0);
  cairo_set_line_width(cr, lw);
  cairo_stroke(cr);
}

// The halo is 1.1 times the card: a glow that reaches 5 % beyond each edge.
void drawTip(const Art& a) {
  cairo_t* cr = a.cr;
  // Undoes the 1.1 scale given at registration; the two must change together. An image 110 wide
  // yields a card 100 wide with a margin of 5 on each side.
  const double cw = a.w / 1.1, ch = a.h / 1.1;
  const double ox = (a.w - cw) / 2, oy = (a.h - ch) / 2;
  const double spread = ox;
  const int rings = 10;
  // Every ring is a filled shape that also covers the ones inside it, so opacity builds up
  // inwards: one layer gives 0.11 at the rim, ten give about 1 - 0.89^10 = 0.69 over the card. The
  // radius grows with g to keep the corners concentric.
  for (int i = rings; i >= 1; --i) {
    const double g = spread * i / rings;
    roundedRect(cr, ox - g, oy - g, cw + 2 * g, ch + 2 * g, 0.08 * cw + g);
    cairo_set_source_rgba(cr, 0.35, 0.95, 1.0, 0.11);
    cairo_fill(cr);
  }
  const double lw = std::max(1.5, 0.035 * cw);
  strokeRounded(cr, ox + lw / 2, oy + lw / 2, cw - lw, ch - lw, 0.08 * cw, lw, hex(0x7ff3ff));
}

void drawStockButton(const Art& a, bool pressed) {
  cairo_t* cr = a.cr;
  const double w = a.w, h = a.h;
  roundedRect(cr, 0.04 * w, 0.04 * w, w - 0.08 * w, h - 0.08 * w, 0.1 * w);
  // Setting a gradient as source leaves the current path alone, so the button shape built above is
  // still there to fill.
  verticalGradient(cr, 0, h, pressed ? hex(0x1c6d3a, 0.92) : hex(0x2f9e57, 0.92),
                   pressed ? hex(0x0f4524, 0.92) : hex(0x1b6e3b, 0.92));
  cairo_fill_preserve(cr);
  setColor(cr, hex(0xffffff, 0.95));
  cairo_set_line_width(cr, std::max(1.5, 0.04 * w));
  cairo_stroke(cr);
  iconShuffle(cr, w / 2, h / 2, 0.66 * w, hex(0xffffff));
}

}  // namespace

void registerCardBases(Registry& r) {
  // Every picture is registered twice, first under its plain name and then with the p_ prefix at
  // the portrait size.
  for (int p = 0; p < 2; ++p) {
    const bool portrait = p == 1;
    const std::string pre = portrait ? "p_" : "";
    // The design number is captured by value, so each callback keeps its own number after the loop
    // moves on.
    for (int d = 1; d <= 5; ++d)
      r.add(pre + "back_" + std::to_string(d) + ".png", cardSized(portrait), [d](const Art& a) { drawCardBack(a, d); });
    r.add(pre + "empty.png", cardSized(portrait), drawEmpty);
    r.add(pre + "empty_deck.png", cardSized(portrait), drawEmptyDeck);
    r.add(pre + "empty_deck_reload.png", cardSized(portrait), drawEmptyDeckReload);
    r.add(pre + "empty_ace.png", cardSized(portrait), drawEmptyAce);
    r.add(pre + "empty_temp.png", cardSized(portrait), drawEmptyTemp);
    r.add(pre + "selecionado.png", cardSized(portrait), drawSelection);
    r.add(pre + "tip.png", cardSized(portrait, 1.1), drawTip);
    r.add(pre + "empty_deck_btn.png", cardSized(portrait), [](const Art& a) { drawStockButton(a, false); });
    r.add(pre + "empty_deck_btn_clicado.png", cardSized(portrait), [](const Art& a) { drawStockButton(a, true); });
  }
}

}  // namespace bake
