/*
 * Builds suits, a star and small interface icons as cairo paths around a centre point, with
 * measurements given as fractions of a size, so the same numbers serve any resolution. Unit does
 * that scaling for shapes listed as points; the others compute arcs and boxes directly or use the
 * shared rounded-rectangle helpers. The path functions only append an outline, while the draw and
 * icon functions also paint it. They start with a fresh path, so a path the caller has begun is
 * lost. Most leave their colour and line settings on the context, so a caller that depends on
 * those must set or save them itself.
 */
#include "tools/bake/Shapes.h"

#include <cmath>

namespace bake {

namespace {

// Maps a figure designed around (0, 0) onto the canvas: each point becomes the centre plus its
// coordinate times s, with y growing downwards under cairo's default axes. With cx = 100 and s =
// 40, x = -0.5 lands at 80 and x = 0.5 at 120.
struct Unit {
  cairo_t* cr;
  double cx, cy, s;
  void move(double x, double y) const { cairo_move_to(cr, cx + x * s, cy + y * s); }
  void line(double x, double y) const { cairo_line_to(cr, cx + x * s, cy + y * s); }
  void curve(double x1, double y1, double x2, double y2, double x3, double y3) const {
    cairo_curve_to(cr, cx + x1 * s, cy + y1 * s, cx + x2 * s, cy + y2 * s, cx + x3 * s, cy + y3 * s);
  }
  void circle(double x, double y, double r) const {
    // Without a new sub-path, cairo_arc would join the current point to the start of the circle
    // with a straight line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + x * s, cy + y * s, r * s, 0, 2 * M_PI);
  }
};

// Strokes and uses up the current path. Round caps add half the line width at each open end, so
// marks reach past their coordinates: the arms of iconPlus end at 0.36 but, at width 0.16, are
// visible out to 0.44.
void stroke(cairo_t* cr, const Rgba& c, double width) {
  setColor(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// Fills under whatever fill rule is current, which iconGear uses to cut its hole, and uses up the
// path.
void fill(cairo_t* cr, const Rgba& c) {
  setColor(cr, c);
  cairo_fill(cr);
}

}  // namespace

// Appends to the current path without clearing or painting it, so several suits can be gathered
// into one path. Fill the result with the nonzero winding rule, because the clubs outline is made
// of overlapping parts. Any value other than hearts, diamonds or spades gives clubs.
void suitPath(cairo_t* cr, int suit, double cx, double cy, double size) {
  const Unit u{cr, cx, cy, size};
  cairo_new_sub_path(cr);
  switch (suit) {
    case Hearts:
      u.move(0, 0.5);
      u.curve(-0.16, 0.34, -0.5, 0.12, -0.5, -0.16);
      u.curve(-0.5, -0.37, -0.36, -0.5, -0.25, -0.5);
      u.curve(-0.12, -0.5, -0.03, -0.42, 0, -0.3);
      u.curve(0.03, -0.42, 0.12, -0.5, 0.25, -0.5);
      u.curve(0.36, -0.5, 0.5, -0.37, 0.5, -0.16);
      u.curve(0.5, 0.12, 0.16, 0.34, 0, 0.5);
      cairo_close_path(cr);
      break;
    case Diamonds:
      u.move(0, -0.5);
      u.curve(0.12, -0.3, 0.25, -0.13, 0.4, 0);
      u.curve(0.25, 0.13, 0.12, 0.3, 0, 0.5);
      u.curve(-0.12, 0.3, -0.25, 0.13, -0.4, 0);
      u.curve(-0.25, -0.13, -0.12, -0.3, 0, -0.5);
      cairo_close_path(cr);
      break;
    case Spades:
      u.move(0, -0.5);
      u.curve(0.18, -0.3, 0.5, -0.12, 0.5, 0.1);
      u.curve(0.5, 0.27, 0.37, 0.36, 0.25, 0.36);
      u.curve(0.15, 0.36, 0.07, 0.3, 0.04, 0.24);
      u.curve(0.06, 0.36, 0.12, 0.45, 0.21, 0.5);
      u.line(-0.21, 0.5);
      u.curve(-0.12, 0.45, -0.06, 0.36, -0.04, 0.24);
      u.curve(-0.07, 0.3, -0.15, 0.36, -0.25, 0.36);
      u.curve(-0.37, 0.36, -0.5, 0.27, -0.5, 0.1);
      u.curve(-0.5, -0.12, -0.18, -0.3, 0, -0.5);
      cairo_close_path(cr);
      break;
    default:  // clubs
      // Three leaves, a small disc that closes the gap between them, and a stem. All of them run
      // the same way round, so under the winding rule they merge into one shape; even-odd would
      // punch holes where two overlap.
      u.circle(0, -0.27, 0.225);
      u.circle(-0.26, 0.08, 0.225);
      u.circle(0.26, 0.08, 0.225);
      u.circle(0, 0.02, 0.13);
      cairo_new_sub_path(cr);
      u.move(0.045, 0.1);
      u.curve(0.06, 0.32, 0.12, 0.45, 0.21, 0.5);
      u.line(-0.21, 0.5);
      u.curve(-0.12, 0.45, -0.06, 0.32, -0.045, 0.1);
      cairo_close_path(cr);
      break;
  }
}

void drawSuit(cairo_t* cr, int suit, double cx, double cy, double size, const Rgba& color) {
  // Saving keeps the fill rule and colour from leaking to the caller. The current path is not part
  // of cairo's saved state, so it is still replaced.
  cairo_save(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  cairo_new_path(cr);
  suitPath(cr, suit, cx, cy, size);
  setColor(cr, color);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Walks points * 2 corners at equal angles, alternating the outer and inner radius. For 5 points
// the corners are 36 degrees apart. Subtracting a quarter turn puts the first outer corner
// straight up when rotation, in radians, is 0. points must be positive, as it is also the divisor.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    const double a = rotation - M_PI / 2 + i * M_PI / points;
    const double r = (i % 2 == 0) ? outer : inner;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
}

void drawStar(cairo_t* cr, double cx, double cy, double outer, const Rgba& color, double innerRatio) {
  cairo_new_path(cr);
  starPath(cr, cx, cy, outer, outer * innerRatio, 5);
  setColor(cr, color);
  cairo_fill(cr);
}

void iconPlus(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  const Unit u{cr, cx, cy, s};
  cairo_new_path(cr);
  u.move(-0.36, 0);
  u.line(0.36, 0);
  u.move(0, -0.36);
  u.line(0, 0.36);
  stroke(cr, c, s * 0.16);
}

void iconUndo(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  cairo_new_path(cr);
  // Runs from -171 to 99 degrees, clockwise on screen: from the left, over the top and down to
  // just past the bottom.
  cairo_arc(cr, cx + 0.02 * s, cy + 0.08 * s, 0.3 * s, -M_PI * 0.95, M_PI * 0.55);
  stroke(cr, c, s * 0.13);
  const Unit u{cr, cx, cy, s};
  cairo_new_path(cr);
  // The triangle points up, and its base is centred on the arc's start at about (-0.28, 0.03).
  // Moving the arc means moving these points too.
  u.move(-0.46, 0.0);
  u.line(-0.26, -0.26);
  u.line(-0.08, 0.04);
  cairo_close_path(cr);
  fill(cr, c);
}

void iconBulb(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  const Unit u{cr, cx, cy, s};
  cairo_new_path(cr);
  // A 252 degree arc over the top, from 144 to 396 degrees, leaves the glass open below. The next
  // lines continue from its end to the narrow neck, and closing the path returns to its start.
  cairo_arc(cr, cx, cy - 0.1 * s, 0.27 * s, M_PI * 0.8, M_PI * 2.2);
  u.line(0.11, 0.24);
  u.line(-0.11, 0.24);
  cairo_close_path(cr);
  fill(cr, c);
  cairo_new_path(cr);
  u.move(-0.11, 0.32);
  u.line(0.11, 0.32);
  u.move(-0.07, 0.42);
  u.line(0.07, 0.42);
  stroke(cr, c, s * 0.07);
}

void iconSun(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, 0.2 * s, 0, 2 * M_PI);
  fill(cr, c);
  cairo_new_path(cr);
  // Eight rays, 45 degrees apart. They start at 0.3, outside the disc's radius of 0.2, so a gap
  // stays visible even with round caps of 0.04.
  for (int i = 0; i < 8; ++i) {
    const double a = i * M_PI / 4;
    cairo_move_to(cr, cx + std::cos(a) * 0.3 * s, cy + std::sin(a) * 0.3 * s);
    cairo_line_to(cr, cx + std::cos(a) * 0.44 * s, cy + std::sin(a) * 0.44 * s);
  }
  stroke(cr, c, s * 0.08);
}

void iconMoon(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  cairo_save(cr);
  // The crescent is a disc with a second, shifted disc erased from it. Erasing happens inside a
  // group, a temporary layer; directly on the canvas, DEST_OUT would also remove the artwork
  // behind the moon.
  cairo_push_group(cr);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, 0.38 * s, 0, 2 * M_PI);
  fill(cr, c);
  cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
  cairo_new_path(cr);
  cairo_arc(cr, cx + 0.2 * s, cy - 0.14 * s, 0.3 * s, 0, 2 * M_PI);
  // DEST_OUT looks only at the alpha of the source, so the black is never seen, but it must be
  // opaque to erase completely.
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_fill(cr);
  // Popping the group also restores the operator in force before the push, so the paint that
  // follows no longer erases.
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  cairo_restore(cr);
}

void iconGear(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  cairo_save(cr);
  cairo_new_path(cr);
  const int teeth = 8;
  for (int i = 0; i < teeth * 4; ++i) {
    const double a = i * M_PI * 2 / (teeth * 4);
    // Corners come in pairs, two on the outer radius and then two on the inner: i = 0 and 1 give
    // 0.44, 2 and 3 give 0.33. Each tooth therefore takes four of the 32 corners, which are 11.25
    // degrees apart.
    const double r = ((i / 2) % 2 == 0) ? 0.44 * s : 0.33 * s;
    const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    if (i == 0)
      cairo_move_to(cr, x, y);
    else
      cairo_line_to(cr, x, y);
  }
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, 0.15 * s, 0, 2 * M_PI);
  // The hub circle runs in the same direction as the teeth, so the winding rule would fill it.
  // Even-odd leaves it as a hole, and the save and restore keep that rule local.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  fill(cr, c);
  cairo_restore(cr);
}

void iconGrid(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  // Tiles of 0.36 at a step of 0.44 leave gaps of 0.08 and span -0.4 to 0.4, which keeps the grid
  // centred.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      fillRounded(cr, cx - 0.4 * s + i * 0.44 * s, cy - 0.4 * s + j * 0.44 * s, 0.36 * s, 0.36 * s, 0.08 * s, c);
}

void iconTrophy(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  const Unit u{cr, cx, cy, s};
  cairo_new_path(cr);
  u.move(-0.28, -0.4);
  u.line(0.28, -0.4);
  u.curve(0.28, 0.0, 0.15, 0.12, 0.0, 0.14);
  u.curve(-0.15, 0.12, -0.28, 0.0, -0.28, -0.4);
  cairo_close_path(cr);
  fill(cr, c);
  cairo_new_path(cr);
  // The handles bulge outwards: the left arc goes clockwise through 180 degrees, the right one
  // goes the other way through 0. The new sub-path between them prevents a line across the cup.
  cairo_arc(cr, cx - 0.3 * s, cy - 0.22 * s, 0.13 * s, M_PI * 0.5, M_PI * 1.5);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, cx + 0.3 * s, cy - 0.22 * s, 0.13 * s, M_PI * 0.5, -M_PI * 0.5);
  stroke(cr, c, s * 0.07);
  cairo_rectangle(cr, cx - 0.05 * s, cy + 0.12 * s, 0.1 * s, 0.16 * s);
  fill(cr, c);
  fillRounded(cr, cx - 0.22 * s, cy + 0.28 * s, 0.44 * s, 0.12 * s, 0.03 * s, c);
}

void iconReload(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, 0.32 * s, -M_PI * 0.35, M_PI * 1.45);
  stroke(cr, c, s * 0.11);
  // Repeats the start angle of the arc above, which places the head at that end, about (0.15,
  // -0.29). Change both together, and the radius 0.32 as well.
  const double a = -M_PI * 0.35;
  const double ex = cx + 0.32 * s * std::cos(a), ey = cy + 0.32 * s * std::sin(a);
  cairo_new_path(cr);
  cairo_move_to(cr, ex + 0.17 * s, ey - 0.04 * s);
  cairo_line_to(cr, ex - 0.12 * s, ey - 0.15 * s);
  cairo_line_to(cr, ex - 0.02 * s, ey + 0.17 * s);
  cairo_close_path(cr);
  fill(cr, c);
}

void iconShuffle(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  const Unit u{cr, cx, cy, s};
  cairo_new_path(cr);
  u.move(-0.42, 0.22);
  u.curve(-0.1, 0.22, 0.05, -0.22, 0.3, -0.22);
  u.move(-0.42, -0.22);
  u.curve(-0.1, -0.22, 0.05, 0.22, 0.3, 0.22);
  stroke(cr, c, s * 0.09);
  // Each head starts at x = 0.26, behind the curve's end at 0.3, so it covers the round cap and
  // leaves no gap.
  for (double y : {-0.22, 0.22}) {
    cairo_new_path(cr);
    u.move(0.46, y);
    u.line(0.26, y - 0.14);
    u.line(0.26, y + 0.14);
    cairo_close_path(cr);
    fill(cr, c);
  }
}

void iconCheck(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  const Unit u{cr, cx, cy, s};
  cairo_new_path(cr);
  u.move(-0.32, 0.02);
  u.line(-0.1, 0.26);
  u.line(0.36, -0.28);
  stroke(cr, c, s * 0.15);
}

void iconBack(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  const Unit u{cr, cx, cy, s};
  cairo_new_path(cr);
  u.move(0.12, -0.32);
  u.line(-0.2, 0);
  u.line(0.12, 0.32);
  stroke(cr, c, s * 0.13);
}

void iconClose(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  const Unit u{cr, cx, cy, s};
  cairo_new_path(cr);
  u.move(-0.25, -0.25);
  u.line(0.25, 0.25);
  u.move(0.25, -0.25);
  u.line(-0.25, 0.25);
  stroke(cr, c, s * 0.13);
}

void iconPalette(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  // A fan of three cards.
  for (int i = -1; i <= 1; ++i) {
    cairo_save(cr);
    // The pivot lies 0.3 below the centre, and each card is drawn above it, so the rotation of
    // about 18 degrees a step spreads the cards like a hand. They are painted left to right, each
    // over the one before.
    cairo_translate(cr, cx, cy + 0.3 * s);
    cairo_rotate(cr, i * 0.32);
    roundedRect(cr, -0.17 * s, -0.7 * s, 0.34 * s, 0.5 * s, 0.05 * s);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    // Keeps the path so that the same outline can be stroked with a faint dark edge, which
    // separates cards of equal colour.
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_set_line_width(cr, s * 0.02);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  // Drawn last and outside the rotation, at the middle of the upright card: -0.45 from the pivot
  // plus 0.3 gives -0.15. Its red is fixed and does not follow c.
  drawSuit(cr, Hearts, cx + 0.0 * s, cy - 0.15 * s, 0.2 * s, hex(0xd23c3c));
}

void iconQuestion(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  cairo_new_path(cr);
  // The hook sweeps 234 degrees, from the left over the top to the lower right, and the line then
  // leads back to the middle.
  cairo_arc(cr, cx, cy - 0.12 * s, 0.2 * s, M_PI, M_PI * 2.3);
  cairo_line_to(cr, cx, cy + 0.14 * s);
  stroke(cr, c, s * 0.12);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy + 0.36 * s, 0.07 * s, 0, 2 * M_PI);
  fill(cr, c);
}

void iconChart(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  const double heights[] = {0.35, 0.6, 0.45, 0.8};
  for (int i = 0; i < 4; ++i) {
    // Subtracting the height from a common base at 0.4 makes the bars grow upwards from one line.
    const double h = heights[i] * s;
    fillRounded(cr, cx - 0.4 * s + i * 0.21 * s, cy + 0.4 * s - h, 0.16 * s, h, 0.03 * s, c);
  }
}

void iconPhone(cairo_t* cr, double cx, double cy, double s, bool landscape, const Rgba& c) {
  // Landscape swaps the two sides, and the dot below moves from the bottom edge to the right edge
  // to match.
  const double w = landscape ? 0.8 * s : 0.46 * s, h = landscape ? 0.46 * s : 0.8 * s;
  strokeRounded(cr, cx - w / 2, cy - h / 2, w, h, 0.07 * s, 0.07 * s, c);
  cairo_new_path(cr);
  if (landscape)
    cairo_arc(cr, cx + w / 2 - 0.09 * s, cy, 0.03 * s, 0, 2 * M_PI);
  else
    cairo_arc(cr, cx, cy + h / 2 - 0.09 * s, 0.03 * s, 0, 2 * M_PI);
  fill(cr, c);
}

void iconRotate(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Tilts an upright phone by 45 degrees about the icon's centre. It is reduced to 0.78 so that it
  // fits within the arcs.
  cairo_rotate(cr, -M_PI / 4);
  iconPhone(cr, 0, 0, s * 0.78, false, c);
  cairo_restore(cr);
  for (int k = 0; k < 2; ++k) {
    // The two 72 degree arcs lie half a turn apart: -171 to -99 and 9 to 81 degrees.
    const double a0 = k == 0 ? -M_PI * 0.95 : M_PI * 0.05;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 0.44 * s, a0, a0 + M_PI * 0.4);
    stroke(cr, c, s * 0.06);
    const double a = a0 + M_PI * 0.4;
    const double ex = cx + 0.44 * s * std::cos(a), ey = cy + 0.44 * s * std::sin(a);
    // (tx, ty) is the direction of travel at the arc's end and (nx, ny) points away from the
    // centre. The head has its tip 0.12 ahead and its base 0.09 to each side, so it follows any
    // change of angle.
    const double tx = -std::sin(a), ty = std::cos(a);
    const double nx = std::cos(a), ny = std::sin(a);
    cairo_new_path(cr);
    cairo_move_to(cr, ex + tx * 0.12 * s, ey + ty * 0.12 * s);
    cairo_line_to(cr, ex + nx * 0.09 * s, ey + ny * 0.09 * s);
    cairo_line_to(cr, ex - nx * 0.09 * s, ey - ny * 0.09 * s);
    cairo_close_path(cr);
    fill(cr, c);
  }
}

void iconHand(cairo_t* cr, double cx, double cy, double s, bool left, const Rgba& c) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Mirrors about the icon's centre. This works because the translation comes first and all later
  // coordinates are relative to it.
  if (left) cairo_scale(cr, -1, 1);
  // Palm and four fingers, thumb on the left of a right hand seen from the back.
  fillRounded(cr, -0.24 * s, -0.02 * s, 0.46 * s, 0.42 * s, 0.14 * s, c);
  const double fx[] = {-0.22, -0.1, 0.02, 0.14};
  const double fh[] = {0.36, 0.44, 0.42, 0.32};
  // Every finger ends at 0.16, well inside the palm, whatever its length: a height of 0.44 starts
  // at -0.38 and is 0.54 long.
  for (int i = 0; i < 4; ++i) fillRounded(cr, fx[i] * s, (0.06 - fh[i]) * s, 0.1 * s, (fh[i] + 0.1) * s, 0.05 * s, c);
  cairo_save(cr);
  cairo_translate(cr, 0.22 * s, 0.12 * s);
  cairo_rotate(cr, -0.7);
  fillRounded(cr, -0.05 * s, -0.26 * s, 0.11 * s, 0.3 * s, 0.05 * s, c);
  cairo_restore(cr);
  cairo_restore(cr);
}

void iconGlobe(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, 0.4 * s, 0, 2 * M_PI);
  stroke(cr, c, s * 0.07);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, 0.45, 1);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 0.4 * s, 0, 2 * M_PI);
  // Restoring before the stroke matters: the path keeps its squeezed, elliptical shape, while the
  // pen returns to normal scale and draws an even line. Stroked under the scale, the line would be
  // thinner at the sides.
  cairo_restore(cr);
  stroke(cr, c, s * 0.06);
  cairo_new_path(cr);
  cairo_move_to(cr, cx - 0.4 * s, cy);
  cairo_line_to(cr, cx + 0.4 * s, cy);
  // At 0.2 above or below the middle, a circle of radius 0.4 is about 0.346 wide to each side, so
  // 0.34 just meets the rim.
  cairo_move_to(cr, cx - 0.34 * s, cy - 0.2 * s);
  cairo_line_to(cr, cx + 0.34 * s, cy - 0.2 * s);
  cairo_move_to(cr, cx - 0.34 * s, cy + 0.2 * s);
  cairo_line_to(cr, cx + 0.34 * s, cy + 0.2 * s);
  stroke(cr, c, s * 0.05);
}

void iconMail(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  strokeRounded(cr, cx - 0.42 * s, cy - 0.28 * s, 0.84 * s, 0.56 * s, 0.06 * s, 0.07 * s, c);
  const Unit u{cr, cx, cy, s};
  cairo_new_path(cr);
  u.move(-0.38, -0.22);
  u.line(0, 0.06);
  u.line(0.38, -0.22);
  stroke(cr, c, s * 0.07);
}

void iconCrown(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
  const Unit u{cr, cx, cy, s};
  cairo_new_path(cr);
  u.move(-0.42, 0.3);
  u.line(-0.46, -0.22);
  u.line(-0.2, 0.02);
  u.line(0, -0.36);
  u.line(0.2, 0.02);
  u.line(0.46, -0.22);
  u.line(0.42, 0.3);
  cairo_close_path(cr);
  fill(cr, c);
}

}  // namespace bake
