// Table interface art: toolbar buttons for both orientations, the top tab
// buttons, the level badges, and the victory and loss decorations.
#include "tools/bake/Art.h"
#include "tools/bake/Canvas.h"
#include "tools/bake/Shapes.h"
#include "tools/bake/Text.h"
#include "tools/bake/Widgets.h"

#include <cmath>
#include <string>
#include <vector>

namespace bake {

namespace {

// A new value needs a case in both switches below: lookOf would otherwise give it the look of
// Night, and toolIcon would draw nothing.
enum class Tool { New, Undo, Tip, Day, Night };

// Colour and caption pair of one tool. The pointers refer to string literals, so copies of this
// struct stay valid.
struct ToolLook {
  Rgba color;
  const char* pt;
  const char* en;
};

ToolLook lookOf(Tool t) {
  switch (t) {
    case Tool::New:
      return {hex(0x35a853), "Novo jogo", "New game"};
    case Tool::Undo:
      return {hex(0xf08a24), "Desfazer", "Undo"};
    case Tool::Tip:
      return {hex(0xe9b824), "Dica", "Hint"};
    case Tool::Day:
      return {hex(0x3f9ae0), "Dia", "Day"};
    // Night is handled here, which also gives the function a result on every path.
    default:
      return {hex(0x5b4bc4), "Noite", "Night"};
  }
}

void toolIcon(cairo_t* cr, Tool t, double cx, double cy, double s) {
  const Rgba white = hex(0xffffff);
  switch (t) {
    case Tool::New:
      iconPlus(cr, cx, cy, s, white);
      break;
    case Tool::Undo:
      iconUndo(cr, cx, cy, s, white);
      break;
    case Tool::Tip:
      iconBulb(cr, cx, cy, s, white);
      break;
    case Tool::Day:
      iconSun(cr, cx, cy, s, white);
      break;
    case Tool::Night:
      iconMoon(cr, cx, cy, s, white);
      break;
  }
}

// Plate colour of an unpressed tool button; a pressed one takes the tool's own colour instead.
const Rgba kToolbarPlate = hex(0x1f2b36);

// The toolbar's words, one size for all: every button's caption in the box of one.
double toolbarCaptionSize(const Art& a, const TextStyle& style, double w, double h) {
  // The caller must pass the same box and font it later draws with, otherwise the measured size
  // does not fit its caption. Day and Night both count, so a button keeps its caption size when
  // one replaces the other.
  std::vector<std::string> words;
  for (const Tool t : {Tool::New, Tool::Undo, Tool::Tip, Tool::Day, Tool::Night})
    words.emplace_back(a.t(lookOf(t).pt, lookOf(t).en));
  return groupLabelSize(a.cr, words, style, w, h);
}

// Landscape: a wide plate, the icon in a coloured disc on the left, the word on the right.
void landscapeTool(const Art& a, Tool t, bool pressed) {
  // Pressing turns the plate from dark to the tool's colour. The disc, which normally has that
  // colour, is then mixed with white so that it still stands out.
  const ToolLook look = lookOf(t);
  const double m = a.h * 0.06;
  plate(a.cr, m, m, a.w - 2 * m, a.h - 2 * m, (a.h - 2 * m) / 2, pressed ? look.color : kToolbarPlate, pressed);
  const double r = (a.h - 2 * m) * 0.38;
  // The disc sits in the plate's round left end, moved slightly right and up. For a height of 100
  // the margin is 6 and the plate 88 high, so the centre is at x = 6 + 44 + 4 = 54 and y = 48.
  const double cx = m + (a.h - 2 * m) / 2 + a.h * 0.04, cy = a.h / 2 - a.h * 0.02;
  iconDisc(a.cr, cx, cy, r, pressed ? mix(look.color, hex(0xffffff), 0.2) : look.color);
  toolIcon(a.cr, t, cx, cy, r * 1.45);
  TextStyle ts;
  ts.face = Face::LatoBold;
  ts.color = hex(0xffffff);
  ts.align = Align::Left;
  ts.shadow = pressed ? 0 : a.h * 0.02;
  // The caption starts 0.14 of the height after the disc and stops 0.16 before the right edge,
  // clear of the plate's round end.
  const double x = cx + r + a.h * 0.14, w = a.w - x - a.h * 0.3, h = a.h * 0.34;
  // The face has to be set before this call, since the words are measured in it. The result then
  // caps the size drawLabel may use.
  ts.maxPx = toolbarCaptionSize(a, ts, w, h);
  ts.lineCentred = true;
  drawLabel(a.cr, a.t(look.pt, look.en), ts, x, a.h * 0.3, w, h);
}

// Portrait: the icon above, the word below.
void portraitTool(const Art& a, Tool t, bool pressed) {
  const ToolLook look = lookOf(t);
  const double m = a.w * 0.04;
  plate(a.cr, m, m, a.w - 2 * m, a.h - 2 * m, a.h * 0.2, pressed ? look.color : kToolbarPlate, pressed);
  // The disc covers 0.16 to 0.60 of the height, and the caption box runs from 0.66 to 0.84, so the
  // two do not touch.
  const double r = a.h * 0.22;
  const double cx = a.w / 2, cy = a.h * 0.38;
  iconDisc(a.cr, cx, cy, r, pressed ? mix(look.color, hex(0xffffff), 0.2) : look.color);
  toolIcon(a.cr, t, cx, cy, r * 1.45);
  TextStyle ts;
  ts.face = Face::LatoBold;
  ts.color = hex(0xffffff);
  // This is the same box as in the drawLabel call below; change both together.
  ts.maxPx = toolbarCaptionSize(a, ts, a.w * 0.8, a.h * 0.18);
  ts.lineCentred = true;
  drawLabel(a.cr, a.t(look.pt, look.en), ts, a.w * 0.1, a.h * 0.66, a.w * 0.8, a.h * 0.18);
}

// Tabs that hang from the top edge of the screen.
void topTab(const Art& a, int which, bool pressed) {
  // The values of which follow the tabs array in registerInterface: 0 is the gear, 1 the grid, and
  // anything else the trophy.
  cairo_t* cr = a.cr;
  const double m = a.w * 0.06;
  const double r = a.w * 0.28;
  cairo_new_path(cr);
  // The shape starts at y = 0 with no margin and square corners, so it joins the screen edge; only
  // the lower corners are rounded.
  cairo_move_to(cr, m, 0);
  cairo_line_to(cr, a.w - m, 0);
  // cairo joins the current point to the start of an arc with a straight line, which makes the
  // sides and the bottom edge. Angles grow clockwise on screen because y points down, so 0 to a
  // quarter turn is the lower right corner.
  cairo_arc(cr, a.w - m - r, a.h - m - r, r, 0, M_PI / 2);
  cairo_arc(cr, m + r, a.h - m - r, r, M_PI / 2, M_PI);
  cairo_close_path(cr);
  verticalGradient(cr, 0, a.h, pressed ? hex(0x3a4c5c) : hex(0x2a3845), pressed ? hex(0x24313c) : hex(0x16202a));
  cairo_fill_preserve(cr);
  setColor(cr, hex(0xffffff, 0.35));
  cairo_set_line_width(cr, std::max(1.0, a.w * 0.025));
  cairo_stroke(cr);
  // The smaller side sets the icon size, so that it also fits the narrower games tab.
  const double s = std::min(a.w, a.h) * 0.58;
  const double cx = a.w / 2, cy = a.h * 0.55;
  const Rgba c = pressed ? hex(0xffd84a) : hex(0xffffff);
  if (which == 0)
    iconGear(cr, cx, cy, s, c);
  else if (which == 1)
    iconGrid(cr, cx, cy, s * 0.9, c);
  else
    iconTrophy(cr, cx, cy, s, c);
}

// Colours of one medal: light to dark shade the body, mid is the notched rim, inner the centre
// disc. Light also colours the pips and the winner's rays.
struct Metal {
  Rgba light, mid, dark, inner;
};

Metal metalOf(int level) {
  switch (level) {
    case 1:
      return {hex(0xf4f6f8), hex(0xb9c1ca), hex(0x7b8591), hex(0x4b5663)};
    case 2:
      return {hex(0xfff1b0), hex(0xe9b93b), hex(0xa87912), hex(0x7a5208)};
    case 3:
      return {hex(0xfff1b0), hex(0xe6a91f), hex(0x9e6a08), hex(0x8e2a1c)};
    case 4:
      return {hex(0xe9fbff), hex(0x8fd6f2), hex(0x3f8fb8), hex(0x1f4f8a)};
    // Level 0 lands here, as does a number outside 1 to 4.
    default:
      return {hex(0xf2c39a), hex(0xc27c45), hex(0x7e4620), hex(0x5b3116)};
  }
}

// A medal whose centre lies where the game draws its number: (w / 2.3, h / 1.7) from the bottom left.
void medal(const Art& a, int level, bool winner) {
  cairo_t* cr = a.cr;
  const Metal m = metalOf(level);
  // The game measures from the bottom, cairo from the top, hence h - h / 1.7. For a 100 x 100
  // image the centre is at about (43.5, 41.2) and the radius is 33, so the medal is deliberately
  // off centre.
  const double cx = a.w / 2.3, cy = a.h - a.h / 1.7;
  const double R = a.w * 0.33;
  if (winner) {
    // Sixteen rays, one each 22.5 degrees and half as wide, leave equal gaps. They come first so
    // that the medal covers the point where they meet.
    for (int i = 0; i < 16; ++i) {
      const double a0 = i * M_PI / 8, a1 = a0 + M_PI / 16;
      cairo_new_path(cr);
      cairo_move_to(cr, cx, cy);
      // The wedges run to a full width from the centre, but the gradient is clear from 0.62 of it
      // on, so their blunt ends do not show.
      cairo_line_to(cr, cx + a.w * std::cos(a0), cy + a.w * std::sin(a0));
      cairo_line_to(cr, cx + a.w * std::cos(a1), cy + a.w * std::sin(a1));
      cairo_close_path(cr);
      radialGradient(cr, cx, cy, a.w * 0.62, withAlpha(m.light, 0.75), withAlpha(m.light, 0.0));
      cairo_fill(cr);
    }
  }
  // Ribbon tails.
  for (int side = -1; side <= 1; side += 2) {
    cairo_new_path(cr);
    const double bx = cx + side * R * 0.45;
    // The upper corners lie at most 0.89 R from the centre, so the disc painted later hides where
    // the tails begin.
    cairo_move_to(cr, bx - R * 0.28, cy + R * 0.5);
    cairo_line_to(cr, bx + R * 0.28, cy + R * 0.5);
    cairo_line_to(cr, bx + R * 0.28 + side * R * 0.18, cy + R * 1.55);
    // The middle point is higher than its neighbours, 1.3 R against 1.55 R, which cuts the notch.
    // The side term moves the lower end outwards.
    cairo_line_to(cr, bx + side * R * 0.18, cy + R * 1.3);
    cairo_line_to(cr, bx - R * 0.28 + side * R * 0.18, cy + R * 1.55);
    cairo_close_path(cr);
    setColor(cr, side < 0 ? hex(0xc8283a) : hex(0x2357b0));
    cairo_fill(cr);
  }
  // Laurel for the higher levels.
  if (level >= 3) {
    for (int side = -1; side <= 1; side += 2)
      for (int i = 0; i < 7; ++i) {
        // A quarter turn points straight down here. The leaves climb on both sides from 0.35 to
        // 2.33 radians away from it, or 20 to 133 degrees, leaving a small gap at the bottom and a
        // wide one at the top.
        const double ang = M_PI / 2 + side * (0.35 + i * 0.33);
        const double lx = cx + std::cos(ang) * R * 1.18, ly = cy + std::sin(ang) * R * 1.18;
        cairo_save(cr);
        cairo_translate(cr, lx, ly);
        cairo_rotate(cr, ang + side * 0.6);
        // The unit circle drawn under this scale becomes a leaf 0.2 R by 0.09 R in half axes,
        // turned by the rotation before it.
        cairo_scale(cr, R * 0.2, R * 0.09);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        // The path is not part of cairo's saved state, so the leaf survives the restore. A colour
        // set before it would be lost, which is why setColor follows.
        cairo_restore(cr);
        setColor(cr, level == 4 ? hex(0xd8f3ff) : hex(0x4f9a3a));
        cairo_fill(cr);
      }
  }
  // The medal is built from the outside in: body at R, rim up to 0.9 R, centre at 0.74 R. Each
  // layer leaves a ring of the one below visible, so the order matters.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, R, 0, 2 * M_PI);
  radialGradient(cr, cx - R * 0.4, cy - R * 0.4, R * 1.8, m.light, m.dark);
  cairo_fill(cr);
  // Notched rim.
  cairo_new_path(cr);
  starPath(cr, cx, cy, R * 0.9, R * 0.84, 24);
  setColor(cr, m.mid);
  cairo_fill(cr);
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, R * 0.74, 0, 2 * M_PI);
  radialGradient(cr, cx, cy - R * 0.3, R, mix(m.inner, hex(0xffffff), 0.15), m.inner);
  cairo_fill(cr);
  // Level pips above the number.
  for (int i = 0; i < level; ++i) {
    // Centres the row for each count: one pip sits at 0, while four sit at -0.39, -0.13, 0.13 and
    // 0.39 R. Level 0 gets none.
    const double px = cx + (i - (level - 1) / 2.0) * R * 0.26;
    drawStar(cr, px, cy - R * 0.52, R * 0.1, m.light);
  }
  if (level == 4) drawStar(cr, cx, cy - R * 1.12, R * 0.22, hex(0xffffff));
}

void ribbon(const Art& a) {
  cairo_t* cr = a.cr;
  const double w = a.w, h = a.h;
  // All horizontal measures of the ends come from the height, so a longer ribbon only gets a
  // longer middle part.
  const double fold = h * 0.5;
  for (int side = -1; side <= 1; side += 2) {
    const double x0 = side < 0 ? 0 : w;
    // Each tail runs from the image's side inwards, with the sign of side mirroring it. At a
    // height of 100 the left one spans 0 to 80, with its notch at 30, and the band from 50 on
    // covers its inner end.
    cairo_new_path(cr);
    cairo_move_to(cr, x0, h * 0.3);
    cairo_line_to(cr, x0 - side * fold * 1.6, h * 0.3);
    cairo_line_to(cr, x0 - side * fold * 1.6, h);
    cairo_line_to(cr, x0, h);
    cairo_line_to(cr, x0 - side * fold * 0.6, h * 0.65);
    cairo_close_path(cr);
    setColor(cr, hex(0x8f1b22));
    cairo_fill(cr);
  }
  cairo_new_path(cr);
  cairo_move_to(cr, fold, 0);
  // Upper and lower edge bend down by the same amount, 0.06 of the height in the middle, so the
  // band keeps its thickness of 0.8.
  cairo_curve_to(cr, w * 0.35, h * 0.08, w * 0.65, h * 0.08, w - fold, 0);
  cairo_line_to(cr, w - fold, h * 0.8);
  cairo_curve_to(cr, w * 0.65, h * 0.88, w * 0.35, h * 0.88, fold, h * 0.8);
  cairo_close_path(cr);
  verticalGradient(cr, 0, h, hex(0xe5394a), hex(0xb01f2c));
  cairo_fill(cr);
  TextStyle ts;
  ts.face = Face::Rounded;
  ts.color = hex(0xffffff);
  ts.shadow = h * 0.04;
  // The text box begins 0.4 of a fold inside each end of the band.
  drawLabel(cr, a.t("VITÓRIA!", "YOU WIN!"), ts, fold * 1.4, h * 0.16, w - fold * 2.8, h * 0.5);
}

void winnerBackground(const Art& a) {
  cairo_t* cr = a.cr;
  const double cx = a.w / 2, cy = a.h * 0.95;
  for (int i = 0; i < 24; ++i) {
    // Angles from half a turn to a full turn point upwards, so the 24 rays fan out over the upper
    // half only. Each fills half of its 7.5 degree step.
    const double a0 = M_PI + i * M_PI / 24, a1 = a0 + M_PI / 48;
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + a.w * std::cos(a0), cy + a.w * std::sin(a0));
    cairo_line_to(cr, cx + a.w * std::cos(a1), cy + a.w * std::sin(a1));
    cairo_close_path(cr);
    radialGradient(cr, cx, cy, a.w * 0.7, hex(0xfff3b0, 0.9), hex(0xfff3b0, 0.0));
    cairo_fill(cr);
  }
  const Rgba colors[] = {hex(0xff5a5f), hex(0xffd23f), hex(0x3bceac), hex(0x4d9de0), hex(0xe15fe8)};
  for (int i = 0; i < 70; ++i) {
    // Fixed fractions wrapped by fmod scatter the confetti without a random source, so each bake
    // gives the same picture. For i = 1 the piece lands at about 0.051 of the width and 0.053 of
    // the height; y stays below 0.9 of the height.
    const double x = std::fmod(i * 0.6180339 * a.w * 1.7, a.w);
    const double y = std::fmod(i * 0.4142135 * a.h * 2.3, a.h * 0.9);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, i * 0.7);
    // The piece is centred on the origin, so the rotation turns it in place.
    cairo_rectangle(cr, -a.w * 0.008, -a.w * 0.004, a.w * 0.016, a.w * 0.008);
    // The divisor must stay equal to the number of colours above.
    setColor(cr, colors[i % 5]);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

void recordsBase(const Art& a) {
  // At least one pixel of margin remains when the image is baked very small.
  const double m = std::max(1.0, a.h * 0.03);
  panel(a.cr, m, m, a.w - 2 * m, a.h - 2 * m, a.h * 0.12, hex(0x2d3640), hex(0x1d242b), hex(0xe7b93c, 0.9));
}

}  // namespace

void registerInterface(Registry& r) {
  struct ToolName {
    Tool tool;
    const char* stem;
  };
  // Night is left out because it gets no selected image; its two normal images are added after the
  // loop.
  const ToolName tools[] = {{Tool::New, "new"}, {Tool::Undo, "undo"}, {Tool::Tip, "tip"}, {Tool::Day, "day"}};
  for (const ToolName& t : tools) {
    const std::string s = t.stem;
    // Copied so that the callbacks own their value and do not refer to the loop variable.
    const Tool tool = t.tool;
    r.add("btn_landscape_" + s + ".png", byS(0.35, 0.105), [tool](const Art& a) { landscapeTool(a, tool, false); });
    r.add("btn_landscape_" + s + "_selected.png", byS(0.35, 0.105),
          [tool](const Art& a) { landscapeTool(a, tool, true); });
    r.add("btn_" + s + ".png", byS(0.24, 0.144), [tool](const Art& a) { portraitTool(a, tool, false); });
    r.add("btn_" + s + "_selected.png", byS(0.24, 0.144), [tool](const Art& a) { portraitTool(a, tool, true); });
  }
  r.add("btn_landscape_night.png", byS(0.35, 0.105), [](const Art& a) { landscapeTool(a, Tool::Night, false); });
  r.add("btn_night.png", byS(0.24, 0.144), [](const Art& a) { portraitTool(a, Tool::Night, false); });

  const char* tabs[] = {"menu", "games", "ranking"};
  // The index selects both the file name here and the icon in topTab, so the order of the names
  // matters.
  for (int i = 0; i < 3; ++i) {
    const double w = i == 1 ? 0.116 : 0.15;
    r.add(std::string("btn_") + tabs[i] + ".png", byS(w, 0.171), [i](const Art& a) { topTab(a, i, false); });
    r.add(std::string("btn_") + tabs[i] + "_selected.png", byS(w, 0.171), [i](const Art& a) { topTab(a, i, true); });
  }
  // Both medal sets share one drawing routine. Its measures are relative, so the smaller winner
  // image differs only in scale and rays.
  for (int level = 0; level <= 4; ++level) {
    r.add("badge_level" + std::to_string(level) + ".png", byS(0.27, 0.27),
          [level](const Art& a) { medal(a, level, false); });
    r.add("winner_badge_level" + std::to_string(level) + ".png", byS(0.17, 0.17),
          [level](const Art& a) { medal(a, level, true); });
  }
  r.add("winner_ribbon.png", byS(0.646, 0.114), ribbon);
  r.add("winner_bg.png", byS(0.85, 0.425), winnerBackground);
  r.add("victory_records_base.png", byS(0.39, 0.171), recordsBase);
  r.add("loser_spades.png", byS(0.085, 0.085),
        [](const Art& a) { drawSuit(a.cr, Spades, a.w / 2, a.h / 2, a.h * 0.86, hex(0xe8e8ea)); });
  r.add("loser_star.png", byS(0.085, 0.085),
        [](const Art& a) { drawStar(a.cr, a.w / 2, a.h * 0.53, a.w * 0.47, hex(0xf2c230)); });
  r.add("loser_star2.png", byS(0.085, 0.085), [](const Art& a) {
    cairo_new_path(a.cr);
    // With half the line width added, the outer points reach about 0.475 of the width, close to
    // the 0.47 of the filled star.
    starPath(a.cr, a.w / 2, a.h * 0.53, a.w * 0.44, a.w * 0.2, 5);
    setColor(a.cr, hex(0xc0c7cf));
    cairo_set_line_width(a.cr, std::max(1.5, a.w * 0.07));
    // Round joins keep the sharp points from growing long mitred tips.
    cairo_set_line_join(a.cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(a.cr);
  });
}

}  // namespace bake
