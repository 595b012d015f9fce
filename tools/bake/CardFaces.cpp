// The four card-face designs: classic, new (four colours, jumbo indices),
// traditional (serif on cream) and black (light ink on a dark card). Indices sit
// in the top-left and bottom-right corners, sized for cards about 60 px wide.
#include "tools/bake/Art.h"
#include "tools/bake/Canvas.h"
#include "tools/bake/Shapes.h"
#include "tools/bake/Text.h"

#include <cmath>
#include <string>

namespace bake {

namespace {

// The three-entry arrays are indexed by rank - 11. When outlined is false, the figure is drawn
// flat: the robe takes the suit's ink, and the robe, outline and frame colours here go unused.
struct CourtPalette {
  Rgba robe[3];  // jack, queen, king
  Rgba trim;
  Rgba skin;
  Rgba hair[3];
  Rgba outline;
  Rgba frameFill;
  Rgba frameLine;
  bool outlined;
};

// Lengths are fractions of the card width, not its height, so corner indices keep their
// proportions on cards of any height.
struct FaceStyle {
  Rgba paper, paperEdge;
  Rgba ink[4];
  Face indexFace;
  double rankH;        // rank height / card width
  double rankW;        // rank box width / card width
  double suitH;        // suit under the rank / card width (0: none)
  double cornerSuitH;  // big suit in the top-right corner / card width (0: none)
  double radius;
  bool innerFrame;
  Rgba innerFrameColor;
  CourtPalette court;
};

FaceStyle styleFor(int design) {
  // Value-initialised, so a design that leaves out cornerSuitH or innerFrame gets 0 or false,
  // which turns that feature off.
  FaceStyle s{};
  switch (design) {
    case 1005:  // new
      s.paper = hex(0xfbfcfe);
      s.paperEdge = hex(0x9aa3b0);
      s.ink[Spades] = hex(0x1b1d22);
      s.ink[Hearts] = hex(0xd7263d);
      s.ink[Clubs] = hex(0x138a3a);
      s.ink[Diamonds] = hex(0x1d62c9);
      s.indexFace = Face::LatoBlack;
      s.rankH = 0.40;
      s.rankW = 0.44;
      s.suitH = 0;
      // A non-zero value here does more than add the corner suit: jumbo() tests it, and so it also
      // switches the body layout and drops the bottom index.
      s.cornerSuitH = 0.34;
      s.radius = 0.1;
      // Robes are black and the outline and frame transparent because the flat figure reads none
      // of them; trim, skin and hair are still used.
      s.court = {
          {hex(0), hex(0), hex(0)}, hex(0xffffff),    hex(0xf6d2b0),    {hex(0x3b2a20), hex(0xf0b43c), hex(0xe9ecef)},
          hex(0x000000, 0),         hex(0xffffff, 0), hex(0xffffff, 0), false};
      break;
    case 1007:  // traditional
      s.paper = hex(0xf3e7c9);
      s.paperEdge = hex(0x8c7650);
      s.ink[Spades] = s.ink[Clubs] = hex(0x2a2017);
      s.ink[Hearts] = s.ink[Diamonds] = hex(0xa3161b);
      s.indexFace = Face::Serif;
      s.rankH = 0.29;
      s.rankW = 0.27;
      s.suitH = 0.2;
      s.radius = 0.06;
      s.innerFrame = true;
      s.innerFrameColor = hex(0xa88a55);
      s.court = {{hex(0xb48a2c), hex(0x2f4b7c), hex(0x9a2a22)},
                 hex(0xd8b454),
                 hex(0xf0d2a8),
                 {hex(0x5a3a1e), hex(0x8a5a22), hex(0xcfc8b8)},
                 hex(0x2a2017),
                 hex(0xeadcb8),
                 hex(0x8c7650),
                 true};
      break;
    case 1008:  // black
      s.paper = hex(0x1d1f25);
      s.paperEdge = hex(0x6b6f7a);
      s.ink[Spades] = s.ink[Clubs] = hex(0xf1f2f4);
      s.ink[Hearts] = s.ink[Diamonds] = hex(0xff6f6f);
      s.indexFace = Face::LatoBold;
      s.rankH = 0.30;
      s.rankW = 0.27;
      s.suitH = 0.21;
      s.radius = 0.08;
      s.court = {{hex(0xe3b53d), hex(0x4c8dff), hex(0xe5484d)},
                 hex(0xf5d76e),
                 hex(0xf2c9a0),
                 {hex(0x6b4a2e), hex(0xc98a2c), hex(0xdfe1e6)},
                 hex(0xe8e8ea),
                 hex(0x2a2d35),
                 hex(0x80848f),
                 true};
      break;
    default:  // classic
      s.paper = hex(0xffffff);
      s.paperEdge = hex(0x8f8f8f);
      s.ink[Spades] = s.ink[Clubs] = hex(0x121212);
      s.ink[Hearts] = s.ink[Diamonds] = hex(0xd0121b);
      s.indexFace = Face::SansBold;
      s.rankH = 0.30;
      s.rankW = 0.27;
      s.suitH = 0.21;
      s.radius = 0.07;
      s.court = {{hex(0xe2a921), hex(0x1f4e9c), hex(0xc8102e)},
                 hex(0xf2c230),
                 hex(0xf5d3ad),
                 {hex(0x4a2c16), hex(0xd9a53a), hex(0xe6e6e6)},
                 hex(0x121212),
                 hex(0xffffff),
                 hex(0x121212),
                 true};
      break;
  }
  return s;
}

// The rank is used directly as an index, without a check: 1 is the ace and 13 the king. The empty
// first entry only keeps the numbers aligned.
const char* rankText(int rank) {
  static const char* texts[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
  return texts[rank];
}

// One corner index, drawn in the top-left; the caller rotates for the other.
void drawIndex(cairo_t* cr, const FaceStyle& st, int suit, int rank, double w) {
  const Rgba ink = st.ink[suit];
  const double m = 0.045 * w;
  TextStyle ts;
  ts.face = st.indexFace;
  ts.color = ink;
  ts.minCondense = 0.62;
  const double rankH = st.rankH * w;
  // For the classic design at w = 100, the rank box starts at 4.5, 4.5 and is 27 wide and 30 high.
  // The suit below is centred under it at x = 4.5 + 13.5 = 18 and y = 4.5 + 30 + 5 + 10.5 = 50.
  drawLabel(cr, rankText(rank), ts, m, m, st.rankW * w, rankH);
  if (st.suitH > 0) {
    const double sh = st.suitH * w;
    drawSuit(cr, suit, m + st.rankW * w / 2, m + rankH + 0.05 * w + sh / 2, sh, ink);
  }
  if (st.cornerSuitH > 0) {
    const double sh = st.cornerSuitH * w;
    // Measured from the right edge: with w = 100 and a size of 34, the centre is at x = 100 - 4.5
    // - 17 = 78.5 and y = 22.5.
    drawSuit(cr, suit, w - m - sh * 0.5, m + sh / 2 + 0.01 * w, sh, ink);
  }
}

// Pip positions: column -1, 0, 1 and row 0 (top) .. 1 (bottom).
struct Pip {
  double col, row;
};

// Ranks outside 2 to 10 give an empty list, so drawPips would draw nothing. Seven has its extra
// pip only in the upper half, while eight mirrors it below; the centre pips of ten lie midway
// between the first and last pairs of rows.
std::vector<Pip> pipLayout(int rank) {
  switch (rank) {
    case 2:
      return {{0, 0}, {0, 1}};
    case 3:
      return {{0, 0}, {0, 0.5}, {0, 1}};
    case 4:
      return {{-1, 0}, {1, 0}, {-1, 1}, {1, 1}};
    case 5:
      return {{-1, 0}, {1, 0}, {0, 0.5}, {-1, 1}, {1, 1}};
    case 6:
      return {{-1, 0}, {1, 0}, {-1, 0.5}, {1, 0.5}, {-1, 1}, {1, 1}};
    case 7:
      return {{-1, 0}, {1, 0}, {0, 0.25}, {-1, 0.5}, {1, 0.5}, {-1, 1}, {1, 1}};
    case 8:
      return {{-1, 0}, {1, 0}, {0, 0.25}, {-1, 0.5}, {1, 0.5}, {0, 0.75}, {-1, 1}, {1, 1}};
    case 9:
      return {{-1, 0}, {1, 0}, {-1, 1.0 / 3}, {1, 1.0 / 3}, {0, 0.5}, {-1, 2.0 / 3}, {1, 2.0 / 3}, {-1, 1}, {1, 1}};
    case 10:
      return {{-1, 0},       {1, 0},       {0, 1.0 / 6}, {-1, 1.0 / 3}, {1, 1.0 / 3},
              {-1, 2.0 / 3}, {1, 2.0 / 3}, {0, 5.0 / 6}, {-1, 1},       {1, 1}};
    default:
      return {};
  }
}

// The jumbo-index design keeps its indices at the top only and draws the body below them.
bool jumbo(const FaceStyle& st) { return st.cornerSuitH > 0; }
// In the jumbo design this is 0.5 w. The rank box ends at 0.045 w + 0.40 w = 0.445 w, which leaves
// a small gap above the body.
double bodyTop(const FaceStyle& st, double w) { return (st.rankH + 0.1) * w; }

void drawPips(cairo_t* cr, const FaceStyle& st, int suit, int rank, double w, double h) {
  const bool j = jumbo(st);
  const bool squat = h < 1.4 * w;
  // Columns are symmetric about the card's middle: 0.35 at w = 100 puts them at 35 and 65. Squat
  // cards and the jumbo design use other insets.
  const double x0 = (j ? 0.3 : squat ? 0.38 : 0.35) * w, x1 = w - x0;
  const double top = j ? bodyTop(st, w) : 0.1 * h, bottom = j ? h - 0.07 * w : h - top;
  const double rowSpan = bottom - top;
  // Size is limited by width and by the room for rows. A classic 100 x 150 card has a span of 120,
  // so the width limit of 19 wins over 28. A jumbo 100 x 120 card has only 113 - 50 = 63, so the
  // row limit wins with 14.7.
  double pip = std::min((squat && !j ? 0.17 : 0.19) * w, rowSpan / 3.0 * 0.7);
  // Two and three have a single column and at most three rows, so their pips may be larger.
  if (rank <= 3) pip = std::min(0.24 * w, rowSpan / 2.0 * 0.6);
  // The outer rows move in by half a pip, since rows are given as pip centres and the pips must
  // stay between top and bottom.
  const double y0 = top + pip / 2, y1 = bottom - pip / 2;
  for (const Pip& p : pipLayout(rank)) {
    const double x = (x0 + x1) / 2 + p.col * (x1 - x0) / 2;
    const double y = y0 + p.row * (y1 - y0);
    // Pips below the middle are turned upside down to match the rotated bottom index; the middle
    // row stays upright. The jumbo design has no bottom index, so all its pips stay upright.
    if (p.row > 0.5 && !j) {
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, M_PI);
      drawSuit(cr, suit, 0, 0, pip, st.ink[suit]);
      cairo_restore(cr);
    } else {
      drawSuit(cr, suit, x, y, pip, st.ink[suit]);
    }
  }
}

void drawAce(cairo_t* cr, const FaceStyle& st, int suit, double w, double h) {
  // The spade ace is drawn larger than the others, except in the jumbo design, where the height
  // left under the indices can be the limit. At 100 x 120 that body is 63 high, so 0.5 w = 50 is
  // below 53.55 and wins.
  const double size =
      (jumbo(st) ? std::min(0.5 * w, 0.85 * (h - 0.07 * w - bodyTop(st, w))) : (suit == Spades ? 0.56 : 0.46) * w);
  const double cx = w / 2, cy = jumbo(st) ? (bodyTop(st, w) + h - 0.07 * w) / 2 : h / 2;
  drawSuit(cr, suit, cx, cy, size, st.ink[suit]);
}

// A new path holding only the ellipse of radii rx and ry around (x, y).
void ellipsePath(cairo_t* cr, double x, double y, double rx, double ry) {
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restored before any stroke: the path keeps its elliptical shape, but the line width is no
  // longer stretched by the scale.
  cairo_restore(cr);
}

// Half of a court figure above the centre line of its frame.
void drawFigureHalf(cairo_t* cr, const FaceStyle& st, int suit, int rank, double fx, double fy, double fw, double fh) {
  const CourtPalette& p = st.court;
  // Must be 0 to 2, as it indexes the palette arrays; callers pass only ranks 11 to 13.
  const int who = rank - 11;  // 0 jack, 1 queen, 2 king
  const bool flat = !p.outlined;
  const Rgba robe = flat ? st.ink[suit] : p.robe[who];
  // The figure is drawn in units of k, chosen so that it is at most as wide as the frame and the
  // half is at least 1.9 units high. With fw = 40 and fh = 64.5, k is min(20, 33.9) = 20 and H is
  // 3.225.
  const double k = std::min(fw / 2, fh / 1.9);
  const double H = fh / k;
  const double ox = fx + fw / 2, oy = fy + fh;  // centre line, middle
  // u runs from the middle, with -1 and 1 as the robe's sides; v runs up from the centre line, so
  // Y flips cairo's downward axis.
  auto X = [&](double u) { return ox + u * k; };
  auto Y = [&](double v) { return oy - v * k; };
  const double lw = std::max(0.6, 0.035 * k);
  // Completes the current path and consumes it, so each shape must start a new one. Outlined
  // palettes fill first and stroke after, so the inner half of the line stays visible.
  auto finish = [&](const Rgba& c) {
    setColor(cr, c);
    if (p.outlined) {
      cairo_fill_preserve(cr);
      setColor(cr, p.outline);
      cairo_set_line_width(cr, lw);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke(cr);
    } else {
      cairo_fill(cr);
    }
  };
  const double f = 1.45;        // head, hair and headwear are drawn this much larger
  // Leaves room for the headwear. The king's crown peaks at 0.22 + 0.36 = 0.58 above this point,
  // which the factor 1.45 turns into 0.841, just under the 0.85 kept free.
  const double vh = H - 0.85;   // head centre
  const double vs = vh - 0.36;  // shoulders

  cairo_save(cr);
  // Limits everything to this half's own rectangle, so nothing spills over the centre line into
  // the mirrored figure.
  cairo_rectangle(cr, fx, fy, fw, fh);
  cairo_clip(cr);

  // Attribute behind the body: sword (king), staff (jack), flower (queen).
  if (who == 2 || who == 0) {
    // The attribute comes first so that the robe, and later the arm and hand, lie over it.
    cairo_new_path(cr);
    cairo_move_to(cr, X(0.74), Y(0.02));
    cairo_line_to(cr, X(0.74), Y(vs + 0.42));
    setColor(cr, p.outlined ? p.outline : robe);
    cairo_set_line_width(cr, std::max(1.0, 0.07 * k));
    cairo_stroke(cr);
    cairo_new_path(cr);
    if (who == 2) {
      // The crossguard is stroked with the colour still set from the blade.
      cairo_move_to(cr, X(0.6), Y(vs + 0.08));
      cairo_line_to(cr, X(0.88), Y(vs + 0.08));
      cairo_set_line_width(cr, std::max(1.0, 0.08 * k));
      cairo_stroke(cr);
    } else {
      cairo_move_to(cr, X(0.74), Y(vs + 0.56));
      cairo_line_to(cr, X(0.9), Y(vs + 0.4));
      cairo_line_to(cr, X(0.74), Y(vs + 0.34));
      cairo_close_path(cr);
      finish(p.trim);
    }
  }

  // Robe from the centre line to the shoulders, with a central trim band.
  cairo_new_path(cr);
  // Traced clockwise from the lower left corner; the curves round off the shoulders, and the
  // closing line lies on the centre line, where the mirrored half joins.
  cairo_move_to(cr, X(-1.0), Y(0));
  cairo_line_to(cr, X(-1.0), Y(vs - 0.3));
  cairo_curve_to(cr, X(-0.9), Y(vs - 0.05), X(-0.6), Y(vs), X(-0.3), Y(vs));
  cairo_line_to(cr, X(0.3), Y(vs));
  cairo_curve_to(cr, X(0.6), Y(vs), X(0.9), Y(vs - 0.05), X(1.0), Y(vs - 0.3));
  cairo_line_to(cr, X(1.0), Y(0));
  cairo_close_path(cr);
  finish(robe);
  cairo_new_path(cr);
  // Y(vs) is the band's top edge on screen, and a height of vs units brings it down exactly to v =
  // 0.
  cairo_rectangle(cr, X(-0.14), Y(vs), 0.28 * k, (vs)*k);
  finish(p.trim);
  // Buttons or jewels on the band.
  for (double v = vs - 0.15; v > 0.05; v -= 0.22) {
    cairo_new_path(cr);
    cairo_arc(cr, X(0), Y(v), 0.06 * k, 0, 2 * M_PI);
    setColor(cr, flat ? st.paper : robe);
    cairo_fill(cr);
  }
  // Diamonds woven into the robe on both sides of the band.
  const Rgba weave = flat ? withAlpha(st.paper, 0.35) : mix(robe, hex(0x000000), 0.3);
  // The step of 0.34 exceeds the diamond height of 0.24, so diamonds in a column never touch.
  for (double v = vs - 0.3; v > 0.1; v -= 0.34)
    for (double u : {-0.55, 0.55}) {
      cairo_new_path(cr);
      cairo_move_to(cr, X(u), Y(v + 0.12));
      cairo_line_to(cr, X(u + 0.12), Y(v));
      cairo_line_to(cr, X(u), Y(v - 0.12));
      cairo_line_to(cr, X(u - 0.12), Y(v));
      cairo_close_path(cr);
      setColor(cr, weave);
      cairo_fill(cr);
    }
  // An arm reaching to the attribute, ending in a hand.
  {
    // King and jack reach to the right, where the shaft stands at u = 0.74, and the queen to the
    // left, where her flower is. The hand positions must follow if those attributes move.
    const bool right = who != 1;
    const double side = right ? 1.0 : -1.0;
    const double hu = right ? 0.74 : -0.66, hv = right ? vs - 0.12 : vs + 0.02;
    cairo_new_path(cr);
    cairo_move_to(cr, X(0.34 * side), Y(vs - 0.08));
    cairo_curve_to(cr, X(0.5 * side), Y(vs - 0.3), X(hu - 0.1 * side), Y(hv - 0.12), X(hu), Y(hv));
    setColor(cr, p.outlined ? p.outline : mix(robe, hex(0x000000), 0.35));
    // The arm is one curve stroked twice: first at full width in the rim colour, then narrower by
    // 2 lw, which leaves a rim of lw on each side. The preserve keeps the curve for the second
    // pass.
    cairo_set_line_width(cr, 0.24 * k);
    // Stays in force for later strokes of this figure, such as the mouth, until the outer restore.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setColor(cr, flat ? mix(robe, hex(0xffffff), 0.25) : mix(robe, p.trim, 0.35));
    cairo_set_line_width(cr, 0.24 * k - 2 * lw);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, X(hu), Y(hv), 0.1 * k, 0, 2 * M_PI);
    finish(p.skin);
  }
  // Collar.
  ellipsePath(cr, X(0), Y(vs), 0.34 * k, 0.1 * k);
  // Painted after the robe and arm, so the collar hides where they meet at the neckline.
  finish(p.trim);

  cairo_save(cr);
  // Moving the head centre to the origin before scaling keeps it in place while everything around
  // it grows by f. Line widths set until the restore grow too.
  cairo_translate(cr, X(0), Y(vh));
  cairo_scale(cr, f, f);
  cairo_translate(cr, -X(0), -Y(vh));
  // Hair behind the head (long for the queen).
  const Rgba hair = p.hair[who];
  if (who == 1) {
    // Drawn before the face, which then covers its middle and leaves hair showing at the sides.
    cairo_new_path(cr);
    cairo_move_to(cr, X(-0.3), Y(vh + 0.12));
    cairo_curve_to(cr, X(-0.46), Y(vh), X(-0.44), Y(vh - 0.29), X(-0.3), Y(vh - 0.34));
    cairo_line_to(cr, X(0.3), Y(vh - 0.34));
    cairo_curve_to(cr, X(0.44), Y(vh - 0.29), X(0.46), Y(vh), X(0.3), Y(vh + 0.12));
    cairo_close_path(cr);
    finish(hair);
  }
  // Neck and head.
  cairo_new_path(cr);
  cairo_rectangle(cr, X(-0.08), Y(vh - 0.1), 0.16 * k, 0.16 * k);
  finish(p.skin);
  ellipsePath(cr, X(0), Y(vh), 0.23 * k, 0.27 * k);
  finish(p.skin);
  // Beard for the king, fringe for the jack.
  if (who == 2) {
    // The first curve bulges down to form the chin, and the second returns along the cheeks. At
    // the middle the beard reaches from about 0.10 to 0.265 below the head centre.
    cairo_new_path(cr);
    cairo_move_to(cr, X(-0.22), Y(vh - 0.04));
    cairo_curve_to(cr, X(-0.2), Y(vh - 0.34), X(0.2), Y(vh - 0.34), X(0.22), Y(vh - 0.04));
    cairo_curve_to(cr, X(0.1), Y(vh - 0.12), X(-0.1), Y(vh - 0.12), X(-0.22), Y(vh - 0.04));
    cairo_close_path(cr);
    finish(hair);
  }
  if (who == 0) {
    cairo_new_path(cr);
    // The outer curve follows the top of the head and the inner one the forehead; the cap drawn
    // later covers the upper part.
    cairo_move_to(cr, X(-0.24), Y(vh + 0.02));
    cairo_curve_to(cr, X(-0.26), Y(vh + 0.3), X(0.26), Y(vh + 0.3), X(0.24), Y(vh + 0.02));
    cairo_curve_to(cr, X(0.1), Y(vh + 0.14), X(-0.1), Y(vh + 0.14), X(-0.24), Y(vh + 0.02));
    cairo_close_path(cr);
    finish(hair);
  }
  // Eyes and mouth.
  const Rgba feature = p.outlined ? p.outline : hex(0x3a2a20);
  for (double u : {-0.09, 0.09}) {
    cairo_new_path(cr);
    cairo_arc(cr, X(u), Y(vh + 0.03), std::max(0.5, 0.035 * k), 0, 2 * M_PI);
    setColor(cr, feature);
    cairo_fill(cr);
  }
  // The king is skipped because a mouth at 0.12 below the head centre would lie on his beard.
  if (who != 2) {
    cairo_new_path(cr);
    cairo_move_to(cr, X(-0.06), Y(vh - 0.12));
    cairo_line_to(cr, X(0.06), Y(vh - 0.12));
    setColor(cr, feature);
    cairo_set_line_width(cr, std::max(0.5, 0.03 * k));
    cairo_stroke(cr);
  }
  // Headwear: crowns for king and queen, a feathered cap for the jack.
  const double vc = vh + 0.22;
  // One new path is shared by the three branches; headwear is painted last in the head group so
  // that it overlaps hair and brow.
  cairo_new_path(cr);
  if (who == 2) {
    cairo_move_to(cr, X(-0.26), Y(vc));
    cairo_line_to(cr, X(-0.3), Y(vc + 0.3));
    cairo_line_to(cr, X(-0.14), Y(vc + 0.16));
    cairo_line_to(cr, X(0), Y(vc + 0.36));
    cairo_line_to(cr, X(0.14), Y(vc + 0.16));
    cairo_line_to(cr, X(0.3), Y(vc + 0.3));
    cairo_line_to(cr, X(0.26), Y(vc));
    cairo_close_path(cr);
    finish(p.trim);
  } else if (who == 1) {
    cairo_move_to(cr, X(-0.22), Y(vc));
    cairo_curve_to(cr, X(-0.24), Y(vc + 0.14), X(-0.12), Y(vc + 0.22), X(-0.1), Y(vc + 0.12));
    cairo_curve_to(cr, X(-0.06), Y(vc + 0.26), X(0.06), Y(vc + 0.26), X(0.1), Y(vc + 0.12));
    cairo_curve_to(cr, X(0.12), Y(vc + 0.22), X(0.24), Y(vc + 0.14), X(0.22), Y(vc));
    cairo_close_path(cr);
    finish(p.trim);
  } else {
    cairo_move_to(cr, X(-0.3), Y(vc - 0.02));
    cairo_curve_to(cr, X(-0.3), Y(vc + 0.24), X(0.3), Y(vc + 0.24), X(0.3), Y(vc - 0.02));
    cairo_close_path(cr);
    finish(robe);
    cairo_new_path(cr);
    cairo_move_to(cr, X(0.18), Y(vc + 0.12));
    // The feather's tip at u = 0.66 becomes 0.957 after the scale, still inside the half-width of
    // 1.
    cairo_curve_to(cr, X(0.4), Y(vc + 0.4), X(0.6), Y(vc + 0.36), X(0.66), Y(vc + 0.3));
    cairo_curve_to(cr, X(0.5), Y(vc + 0.26), X(0.36), Y(vc + 0.16), X(0.24), Y(vc + 0.06));
    cairo_close_path(cr);
    finish(p.trim);
  }
  // Ends the head's magnification; the flower and the suit below are placed in plain figure units
  // again.
  cairo_restore(cr);
  // The queen's flower.
  if (who == 1) {
    // Same u as the queen's hand and 0.08 above it, so the flower appears to be held. It is drawn
    // after the hand and overlaps it.
    const double fxu = -0.66, fvu = vs + 0.1;
    for (int i = 0; i < 5; ++i) {
      // Five petals, 72 degrees apart, in the design's hearts ink whatever the card's suit.
      const double a = i * 2 * M_PI / 5;
      cairo_new_path(cr);
      cairo_arc(cr, X(fxu) + std::cos(a) * 0.1 * k, Y(fvu) + std::sin(a) * 0.1 * k, 0.08 * k, 0, 2 * M_PI);
      finish(st.ink[Hearts]);
    }
    cairo_new_path(cr);
    cairo_arc(cr, X(fxu), Y(fvu), 0.06 * k, 0, 2 * M_PI);
    finish(p.trim);
  }
  // The suit beside the head.
  if (!flat) drawSuit(cr, suit, X(-0.68), Y(H - 0.22), 0.3 * k, st.ink[suit]);
  cairo_restore(cr);
}

void drawCourt(cairo_t* cr, const FaceStyle& st, int suit, int rank, double w, double h) {
  if (jumbo(st)) {
    // A single bust under the indices.
    const double fx = 0.16 * w, fw = 0.68 * w, fy = bodyTop(st, w) - 0.02 * w, fh = h - 0.06 * w - fy;
    // The frame begins 0.02 w above the body top: a 100 x 120 card gets a box from y = 48 that is
    // 66 high. The full height goes to one half-figure, as there is no mirrored copy.
    cairo_save(cr);
    roundedRect(cr, fx, fy, fw, fh, 0.06 * w);
    setColor(cr, withAlpha(st.ink[suit], 0.1));
    cairo_fill_preserve(cr);
    // The rounded clip combines with the rectangular one in drawFigureHalf, so the robe also
    // follows the rounded corners.
    cairo_clip(cr);
    drawFigureHalf(cr, st, suit, rank, fx, fy, fw, fh);
    cairo_restore(cr);
    return;
  }
  const double fx = 0.3 * w, fw = 0.4 * w;
  const double fy = (st.cornerSuitH > 0 ? 0.1 : 0.07) * h;
  // Equal margins above and below centre the frame on the card, which the half-turn below relies
  // on.
  const double fh = h - 2 * fy;
  const CourtPalette& p = st.court;
  if (p.outlined) {
    cairo_new_path(cr);
    cairo_rectangle(cr, fx, fy, fw, fh);
    setColor(cr, p.frameFill);
    cairo_fill(cr);
  } else {
    cairo_new_path(cr);
    roundedRect(cr, fx, fy, fw, fh, 0.04 * w);
    setColor(cr, withAlpha(st.ink[suit], 0.12));
    cairo_fill(cr);
  }
  // Each half gets fh / 2, so its base line falls on h / 2. On a 100 x 150 card the frame starts
  // at 10.5 and is 129 high, giving halves of 64.5.
  drawFigureHalf(cr, st, suit, rank, fx, fy, fw, fh / 2);
  cairo_save(cr);
  // Turns the drawing by 180 degrees about the card centre. The same call with the same
  // coordinates then lands in the lower half.
  cairo_translate(cr, w / 2, h / 2);
  cairo_rotate(cr, M_PI);
  cairo_translate(cr, -w / 2, -h / 2);
  drawFigureHalf(cr, st, suit, rank, fx, fy, fw, fh / 2);
  cairo_restore(cr);
  // Divider and frame.
  cairo_new_path(cr);
  // Drawn after both halves so that it covers the seam where the robes meet.
  cairo_move_to(cr, fx, fy + fh / 2);
  cairo_line_to(cr, fx + fw, fy + fh / 2);
  setColor(cr, p.outlined ? p.frameLine : withAlpha(st.ink[suit], 0.5));
  cairo_set_line_width(cr, std::max(0.6, 0.008 * w));
  cairo_stroke(cr);
  if (p.outlined) {
    // The frame line comes last, over the cut edges left by the figures' clip.
    cairo_new_path(cr);
    cairo_rectangle(cr, fx, fy, fw, fh);
    setColor(cr, p.frameLine);
    cairo_set_line_width(cr, std::max(0.8, 0.012 * w));
    cairo_stroke(cr);
  }
}

// Paints from back to front: paper and edge, inner frame, body, then indices, so an index stays
// readable where the body comes close to it. Suit indexes the ink array and rank runs from 1 to
// 13.
void drawCard(const Art& a, int design, int suit, int rank) {
  const FaceStyle st = styleFor(design);
  cairo_t* cr = a.cr;
  const double w = a.w, h = a.h;
  const double edge = std::max(1.0, 0.014 * w);
  // Inset by half the edge width so the stroke is not cut off at the image border.
  roundedRect(cr, edge / 2, edge / 2, w - edge, h - edge, st.radius * w);
  setColor(cr, st.paper);
  cairo_fill_preserve(cr);
  setColor(cr, st.paperEdge);
  cairo_set_line_width(cr, edge);
  cairo_stroke(cr);
  if (st.innerFrame) {
    // This frame's radius is 60 % of the card's, as it lies further inside.
    const double in = 0.035 * w;
    strokeRounded(cr, in, in, w - 2 * in, h - 2 * in, st.radius * w * 0.6, std::max(0.6, 0.008 * w),
                  st.innerFrameColor);
  }
  // Anything above 10 goes to the court drawing, which accepts only 11 to 13.
  if (rank == 1)
    drawAce(cr, st, suit, w, h);
  else if (rank <= 10)
    drawPips(cr, st, suit, rank, w, h);
  else
    drawCourt(cr, st, suit, rank, w, h);
  drawIndex(cr, st, suit, rank, w);
  if (jumbo(st)) return;
  cairo_save(cr);
  // Translating to the far corner and turning by 180 degrees maps (x, y) to (w - x, h - y): a suit
  // at (18, 50) on a 100 x 150 card appears at (82, 100).
  cairo_translate(cr, w, h);
  cairo_rotate(cr, M_PI);
  drawIndex(cr, st, suit, rank, w);
  cairo_restore(cr);
}

}  // namespace

// Gives other source files access to drawCard, which is local to this one.
void drawCardFace(const Art& a, int design, int suit, int rank) { drawCard(a, design, suit, rank); }

void registerCardFaces(Registry& r, int design) {
  // The position serves as the suit number as well as the letter, so this order must agree with
  // the suit constants used for the inks.
  const char suits[] = {'s', 'h', 'c', 'd'};
  // File names write the ace as 1, while the card itself shows an A.
  const char* ranks[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k"};
  // Registers 2 x 4 x 13 = 104 pictures for the design. The design is not part of the name, so two
  // designs in one registry would repeat the same names.
  for (int portrait = 0; portrait < 2; ++portrait)
    for (int s = 0; s < 4; ++s)
      for (int k = 0; k < 13; ++k) {
        // The portrait ten of spades becomes p_s10.png. The k index starts at 0, hence the k + 1
        // passed as rank.
        const std::string name = std::string(portrait ? "p_" : "") + suits[s] + ranks[k] + ".png";
        r.add(name, cardSized(portrait != 0), [design, s, k](const Art& a) { drawCard(a, design, s, k + 1); });
      }
}

}  // namespace bake
