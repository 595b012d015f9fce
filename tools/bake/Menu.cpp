// Options menu art: title bar, page tabs and their icons, check boxes and
// switches, the choice tiles, the card-design tiles and the support buttons.
// Tiles with words are drawn in the sheet's language.
#include "tools/bake/Art.h"
#include "tools/bake/Canvas.h"
#include "tools/bake/Shapes.h"
#include "tools/bake/Text.h"
#include "tools/bake/Widgets.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bake {

namespace {

const Rgba kOn = hex(0xf0a22b);
const Rgba kOffPlate = hex(0x5f6368);
const Rgba kWhite = hex(0xffffff);

// Callers adjust the returned copy with alignment, shadow or a size cap before they draw.
TextStyle whiteText(Face face = Face::LatoBold) {
  TextStyle ts;
  ts.face = face;
  ts.color = kWhite;
  return ts;
}

void title(const Art& a) {
  TextStyle ts = whiteText(Face::Rounded);
  ts.shadow = a.h * 0.04;
  drawLabel(a.cr, a.t("OPÇÕES", "OPTIONS"), ts, a.w * 0.05, a.h * 0.26, a.w * 0.9, a.h * 0.48);
}

void titleButton(const Art& a, bool back) {
  const double s = a.h * 0.78;
  // The image is three times as wide as high and mostly clear: the button sits at the left end for
  // back and at the right end for reset. The disc's outer edge stays 0.21 of the height away from
  // that end.
  const double cx = back ? a.h * 0.6 : a.w - a.h * 0.6, cy = a.h / 2;
  cairo_new_path(a.cr);
  cairo_arc(a.cr, cx, cy, s / 2, 0, 2 * M_PI);
  setColor(a.cr, hex(0xffffff, 0.14));
  cairo_fill(a.cr);
  if (back)
    iconBack(a.cr, cx - s * 0.04, cy, s * 0.8, kWhite);
  else
    iconReload(a.cr, cx, cy, s * 0.72, kWhite);
}

// Black fades from 45% to nothing downwards, so it darkens what lies behind it without a visible
// lower edge.
void shadowLine(const Art& a) {
  cairo_rectangle(a.cr, 0, 0, a.w, a.h);
  verticalGradient(a.cr, 0, a.h, hex(0x000000, 0.45), hex(0x000000, 0.0));
  cairo_fill(a.cr);
}

void separator(const Art& a) {
  // Four stops are needed here: the line fades in over the first tenth, keeps 35% white, and fades
  // out over the last tenth.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, a.w, 0);
  cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(p, 0.1, 1, 1, 1, 0.35);
  cairo_pattern_add_color_stop_rgba(p, 0.9, 1, 1, 1, 0.35);
  cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
  cairo_rectangle(a.cr, 0, 0, a.w, a.h);
  cairo_set_source(a.cr, p);
  cairo_fill(a.cr);
  // The context holds its own reference while the pattern is its source; this one releases the
  // reference from the creation.
  cairo_pattern_destroy(p);
}

void tabPlate(const Art& a, const Rgba& color, bool selected) {
  const double m = a.w * 0.05;
  cairo_t* cr = a.cr;
  // The width is w - m and not w - 2 * m, so the plate reaches the image's right edge and has a
  // margin only on the other three sides.
  roundedRect(cr, m, m, a.w - m, a.h - 2 * m, a.w * 0.1);
  // A selected tab shows its full colour, lighter above and darker below. The others are grey with
  // a little of the colour mixed in, enough to tell them apart.
  if (selected)
    verticalGradient(cr, 0, a.h, mix(color, kWhite, 0.15), mix(color, hex(0), 0.15));
  else
    verticalGradient(cr, 0, a.h, mix(hex(0x4a4a4a), color, 0.3), mix(hex(0x3c3c3c), color, 0.22));
  cairo_fill(cr);
  if (selected) {
    // The white strip on the left marks the selected tab; it has the plate's height and its left
    // edge.
    roundedRect(cr, m, m, a.w * 0.06, a.h - 2 * m, a.w * 0.03);
    setColor(cr, kWhite);
    cairo_fill(cr);
  }
}

void tabIcon(const Art& a, const std::function<void(cairo_t*, double, double, double, const Rgba&)>& icon) {
  // Icons share one signature: context, centre x and y, size, colour. Plain functions such as
  // iconGear fit it directly.
  icon(a.cr, a.w / 2, a.h / 2, a.w * 0.52, kWhite);
}

void checkBox(const Art& a, bool on) {
  const double s = a.h * 0.62;
  // The box stands at the right end and the rest of the image stays clear. For 200 x 100 the side
  // is 62, so the box starts at x = 118 and y = 19.
  const double x = a.w - a.h * 0.2 - s, y = (a.h - s) / 2;
  roundedRect(a.cr, x, y, s, s, s * 0.18);
  setColor(a.cr, on ? hex(0x34a853) : hex(0x2f3236));
  // The path is kept for the border, which is stroked over the fill.
  cairo_fill_preserve(a.cr);
  setColor(a.cr, on ? hex(0x7fd596) : hex(0x9aa0a6));
  cairo_set_line_width(a.cr, std::max(1.5, s * 0.07));
  cairo_stroke(a.cr);
  if (on) iconCheck(a.cr, x + s / 2, y + s / 2, s * 0.9, kWhite);
}

void toggleSwitch(const Art& a, bool on) {
  const double m = a.h * 0.08;
  roundedRect(a.cr, m, m, a.w - 2 * m, a.h - 2 * m, (a.h - 2 * m) / 2);
  setColor(a.cr, on ? hex(0x34a853) : hex(0x7a7f85));
  cairo_fill(a.cr);
  // The knob leaves a gap of 0.07 of the height inside the track. For 200 x 100 the track is 84
  // high and the radius 35; the centre is at x = 50 when off and 150 when on, the centres of the
  // round ends.
  const double r = (a.h - 2 * m) / 2 - a.h * 0.07;
  const double cx = on ? a.w - m - r - a.h * 0.07 : m + r + a.h * 0.07;
  cairo_new_path(a.cr);
  cairo_arc(a.cr, cx, a.h / 2, r, 0, 2 * M_PI);
  setColor(a.cr, kWhite);
  cairo_fill(a.cr);
}

void askAgainBox(const Art& a, bool ticked) {
  const double s = a.h * 0.72;
  // Unlike checkBox, the box is on the left and the words follow it. At a height of 100 it covers
  // 14 to 86, the text starts at 116 and ends 15 before the right edge.
  const double x = a.h * 0.14, y = (a.h - s) / 2;
  roundedRect(a.cr, x, y, s, s, s * 0.18);
  setColor(a.cr, ticked ? hex(0x34a853) : hex(0x2f3236));
  cairo_fill_preserve(a.cr);
  setColor(a.cr, hex(0xd0d4d8));
  cairo_set_line_width(a.cr, std::max(1.5, s * 0.08));
  cairo_stroke(a.cr);
  if (ticked) iconCheck(a.cr, x + s / 2, y + s / 2, s * 0.9, kWhite);
  TextStyle ts = whiteText(Face::LatoRegular);
  ts.align = Align::Left;
  drawLabel(a.cr, a.t("Não perguntar novamente", "Don't ask me again"), ts, x + s + a.h * 0.3, a.h * 0.22,
            a.w - x - s - a.h * 0.45, a.h * 0.56);
}

// A square choice tile: its picture, and a word under it when given.
// row: the words of the tiles that stand in one row with this one (one caption size for the row).
void tile(const Art& a, bool on, const std::function<void(cairo_t*, double, double, double, const Rgba&)>& icon,
          const char* word, const std::vector<std::string>& row) {
  const double m = a.w * 0.06;
  plate(a.cr, m, m, a.w - 2 * m, a.h - 2 * m, a.w * 0.14, on ? kOn : kOffPlate, false);
  const Rgba ink = on ? kWhite : hex(0xe4e6e8);
  // A null or empty word gives a picture tile, with the icon larger and nearer the middle. The
  // icon is tested too, because calling an empty std::function throws.
  if (word && *word) {
    if (icon) icon(a.cr, a.w / 2, a.h * 0.4, a.w * 0.46, ink);
    TextStyle ts = whiteText();
    ts.color = ink;
    // The row must include this tile's own word. As each tile of the row measures the same list in
    // the same box, they arrive at the same size without knowing of each other.
    ts.maxPx = groupLabelSize(a.cr, row, ts, a.w * 0.72, a.h * 0.15);
    ts.lineCentred = true;
    drawLabel(a.cr, word, ts, a.w * 0.14, a.h * 0.66, a.w * 0.72, a.h * 0.15);
  } else if (icon) {
    icon(a.cr, a.w / 2, a.h * 0.47, a.w * 0.6, ink);
  }
}

void levelStars(cairo_t* cr, double cx, double cy, double s, int n, const Rgba& c) {
  // Centres n stars around cx. With s = 100 and three stars the offsets are -36, 0 and 36; at a
  // radius of 17 a gap of 2 remains between neighbours.
  for (int i = 0; i < n; ++i) drawStar(cr, cx + (i - (n - 1) / 2.0) * s * 0.36, cy, s * 0.17, c);
}

void cardTile(const Art& a, int design) {
  Art inner = a;
  // Both designs show rank 13, but 1006 comes in Hearts and any other design in Clubs.
  drawCardFace(inner, design, design == 1006 ? Hearts : Clubs, 13);
}

void outline(const Art& a, double radius) {
  const double lw = std::max(2.0, a.w * 0.07);
  // The frame is inset by half its line width, so the whole stroke stays inside the image. The
  // radius is given as a fraction of the width.
  strokeRounded(a.cr, lw / 2, lw / 2, a.w - lw, a.h - lw, radius * a.w, lw, hex(0xffd23f));
}

void tableSwatch(const Art& a) {
  const double m = a.w * 0.08;
  roundedRect(a.cr, m, m, a.w - 2 * m, a.h - 2 * m, a.w * 0.14);
  // Only white and greys are used, so the swatch carries shading but no colour of its own.
  radialGradient(a.cr, a.w * 0.4, a.h * 0.35, a.w * 0.8, hex(0xffffff), hex(0xbdbdbd));
  cairo_fill(a.cr);
}

void wideButton(const Art& a, const Rgba& color, bool pressed,
                const std::function<void(cairo_t*, double, double, double, const Rgba&)>& icon, const char* text) {
  const double m = a.h * 0.06;
  plate(a.cr, m, m, a.w - 2 * m, a.h - 2 * m, (a.h - 2 * m) * 0.3, color, pressed);
  // At a height of 100 the icon is centred at 55 and 50 wide, so it ends at 80 and the text can
  // start at 100. The icon must not be empty, as it is called without a test.
  const double s = a.h * 0.5;
  icon(a.cr, a.h * 0.55, a.h / 2 - m / 2, s, kWhite);
  TextStyle ts = whiteText();
  ts.align = Align::Left;
  // A pressed button drops the text shadow, as the toolbar buttons do.
  ts.shadow = pressed ? 0 : a.h * 0.02;
  drawLabel(a.cr, text, ts, a.h * 1.0, a.h * 0.3, a.w - a.h * 1.2, a.h * 0.36);
}

}  // namespace

void registerMenu(Registry& r) {
  r.add("tit_options.png", byS(0.3, 0.1), title);
  r.add("btn_back.png", byS(0.3, 0.1), [](const Art& a) { titleButton(a, true); });
  r.add("btn_reset.png", byS(0.3, 0.1), [](const Art& a) { titleButton(a, false); });
  r.add("linhaSombra.png", byS(0.8, 0.014), shadowLine);
  r.add("linha.png", byS(0.77, 0.004), separator);

  r.add("btn_config.png", byS(0.2, 0.2), [](const Art& a) { tabIcon(a, iconGear); });
  r.add("btn_visual.png", byS(0.2, 0.2), [](const Art& a) { tabIcon(a, iconPalette); });
  r.add("btn_help.png", byS(0.2, 0.2), [](const Art& a) { tabIcon(a, iconQuestion); });
  r.add("btn_statistic.png", byS(0.2, 0.2), [](const Art& a) { tabIcon(a, iconChart); });
  // Both file names are written out because the yellow tab's normal image has no "_regular" in its
  // name.
  struct TabColor {
    const char* regular;
    const char* selected;
    unsigned rgb;
  };
  const TabColor tabs[] = {{"bas_btn_green_regular.png", "bas_btn_green_selected.png", 0x3fa34d},
                           {"bas_btn_red_regular.png", "bas_btn_red_selected.png", 0xd64541},
                           {"bas_btn_blue_regular.png", "bas_btn_blue_selected.png", 0x3b7dd8},
                           {"bas_btn_yellow.png", "bas_btn_yellow_selected.png", 0xe8b73a}};
  for (const TabColor& t : tabs) {
    // Converted once and captured by value, so the callbacks do not depend on the table, which is
    // local to this function.
    const Rgba c = hex(t.rgb);
    r.add(t.regular, byS(0.2, 0.225), [c](const Art& a) { tabPlate(a, c, false); });
    r.add(t.selected, byS(0.2, 0.225), [c](const Art& a) { tabPlate(a, c, true); });
  }
  r.add("che_off.png", byS(0.36, 0.18), [](const Art& a) { checkBox(a, false); });
  r.add("che_on.png", byS(0.36, 0.18), [](const Art& a) { checkBox(a, true); });
  r.add("switch_off.png", byS(0.144, 0.072), [](const Art& a) { toggleSwitch(a, false); });
  r.add("switch_on.png", byS(0.144, 0.072), [](const Art& a) { toggleSwitch(a, true); });
  r.add("btn_checkbox_disable.png", byS(0.448, 0.067), [](const Art& a) { askAgainBox(a, false); });
  r.add("btn_checkbox_enable.png", byS(0.448, 0.067), [](const Art& a) { askAgainBox(a, true); });

  using Icon = std::function<void(cairo_t*, double, double, double, const Rgba&)>;
  // One choice tile, which yields an "_off" and an "_on" image. Empty captions make tile draw the
  // icon alone.
  struct TileDef {
    const char* stem;
    Icon icon;
    const char* pt;
    const char* en;
    int row;  // tiles of a row share one caption size
  };
  // iconPhone and iconHand take an extra flag, so these small lambdas fix it and bring them to the
  // common signature.
  const Icon landscape = [](cairo_t* cr, double x, double y, double s, const Rgba& c) {
    iconPhone(cr, x, y, s, true, c);
  };
  const Icon portrait = [](cairo_t* cr, double x, double y, double s, const Rgba& c) {
    iconPhone(cr, x, y, s, false, c);
  };
  const Icon leftHand = [](cairo_t* cr, double x, double y, double s, const Rgba& c) {
    iconHand(cr, x, y, s, true, c);
  };
  const Icon rightHand = [](cairo_t* cr, double x, double y, double s, const Rgba& c) {
    iconHand(cr, x, y, s, false, c);
  };
  const Icon oneCard = [](cairo_t* cr, double x, double y, double s, const Rgba& c) {
    // The digit's box below is centred on the same point as this outline, so the two stay aligned
    // at each size.
    strokeRounded(cr, x - s * 0.22, y - s * 0.32, s * 0.44, s * 0.64, s * 0.06, s * 0.07, c);
    TextStyle ts;
    ts.face = Face::LatoBlack;
    ts.color = c;
    drawLabel(cr, "1", ts, x - s * 0.2, y - s * 0.18, s * 0.4, s * 0.36);
  };
  const Icon threeCards = [](cairo_t* cr, double x, double y, double s, const Rgba& c) {
    // Counts down so that the front card is drawn last. Each card further back moves 0.1 s right
    // and 0.04 s up.
    for (int i = 2; i >= 0; --i)
      strokeRounded(cr, x - s * 0.3 + i * s * 0.1, y - s * 0.32 - i * s * 0.04, s * 0.4, s * 0.6, s * 0.05, s * 0.06,
                    c);
    TextStyle ts;
    ts.face = Face::LatoBlack;
    ts.color = c;
    // The digit's box spans -0.1 s to 0.3 s, the width of the rearmost card, and not the middle of
    // the icon.
    drawLabel(cr, "3", ts, x - s * 0.1, y - s * 0.2, s * 0.4, s * 0.34);
  };
  const Icon automatic = [](cairo_t* cr, double x, double y, double s, const Rgba& c) {
    TextStyle ts;
    ts.face = Face::LatoBlack;
    ts.color = c;
    drawLabel(cr, "A", ts, x - s * 0.3, y - s * 0.3, s * 0.6, s * 0.6);
  };
  // The row numbers only group captions: 1 holds the three levels, 2 the hands, and so on. A tile
  // put in the wrong row would change the caption size of that row's other tiles.
  const TileDef tiles[] = {
      {"btn_horizontal", landscape, "", "", 0},
      {"btn_vertical", portrait, "", "", 0},
      {"btn_automatic", iconRotate, "", "", 0},
      {"btn_easy", [](cairo_t* cr, double x, double y, double s, const Rgba& c) { levelStars(cr, x, y, s, 1, c); },
       "Fácil", "Easy", 1},
      {"btn_medium", [](cairo_t* cr, double x, double y, double s, const Rgba& c) { levelStars(cr, x, y, s, 2, c); },
       "Médio", "Medium", 1},
      {"btn_hard", [](cairo_t* cr, double x, double y, double s, const Rgba& c) { levelStars(cr, x, y, s, 3, c); },
       "Difícil", "Hard", 1},
      {"btn_lhanded", leftHand, "Canhoto", "Left", 2},
      {"btn_rhanded", rightHand, "Destro", "Right", 2},
      {"btn_turn_one", oneCard, "Uma", "One", 3},
      {"btn_turn_three", threeCards, "Três", "Three", 3},
      {"btn_moviment_automatic", automatic, "Automático", "Automatic", 4},
      {"btn_moviment_manual", rightHand, "Manual", "Manual", 4},
  };
  for (const TileDef& t : tiles) {
    // The callbacks take copies, since a reference into the local table would dangle once this
    // function returns. The caption pointers may be copied as they are, because they point to
    // literals.
    const Icon icon = t.icon;
    const char* pt = t.pt;
    const char* en = t.en;
    std::vector<std::pair<const char*, const char*>> row;
    // Collects the caption pairs of the whole row, this tile's own included. For "btn_easy" that
    // gives three pairs.
    for (const TileDef& other : tiles)
      if (other.row == t.row) row.emplace_back(other.pt, other.en);
    // The words are chosen when the tile is drawn and not here, because they depend on the Art
    // passed in.
    const auto words = [row](const Art& a) {
      std::vector<std::string> out;
      for (const auto& [wordPt, wordEn] : row) out.emplace_back(a.t(wordPt, wordEn));
      return out;
    };
    // Both states use the same words and size, so switching a tile changes its colours only.
    r.add(std::string(t.stem) + "_off.png", byS(0.18, 0.18),
          [icon, pt, en, words](const Art& a) { tile(a, false, icon, a.t(pt, en), words(a)); });
    r.add(std::string(t.stem) + "_on.png", byS(0.18, 0.18),
          [icon, pt, en, words](const Art& a) { tile(a, true, icon, a.t(pt, en), words(a)); });
  }

  r.add("btn_card_frontclassic.png", byS(0.104, 0.156), [](const Art& a) { cardTile(a, 1006); });
  r.add("btn_card_frontnew.png", byS(0.104, 0.156), [](const Art& a) { cardTile(a, 1005); });
  // The frame is a separate image of the same size as the card tiles, clear inside, so it can lie
  // over one of them.
  r.add("btn_card_outline.png", byS(0.104, 0.156), [](const Art& a) { outline(a, 0.1); });
  for (int d = 1; d <= 4; ++d)
    r.add("btn_card_back" + std::to_string(d) + ".png", byS(0.104, 0.156), [d](const Art& a) { drawCardBack(a, d); });
  r.add("btn_tablecolor_base.png", byS(0.104, 0.104), tableSwatch);
  // The larger radius fraction belongs to the swatch, whose corners are rounder than those of a
  // card.
  r.add("btn_tablecolor_autline.png", byS(0.104, 0.104), [](const Art& a) { outline(a, 0.16); });

  r.add("btn_support_website.png", byS(0.64, 0.16), [](const Art& a) {
    wideButton(a, hex(0x3b7dd8), false, iconGlobe, a.t("Visite nosso site", "Visit our website"));
  });
  r.add("btn_support_email.png", byS(0.64, 0.16), [](const Art& a) {
    wideButton(a, hex(0x34a853), false, iconMail, a.t("Envie um e-mail", "Send us an e-mail"));
  });
  // Under the statistics page: opens the leaderboards.
  r.add("button_statistics.png", byS(0.4, 0.071),
        [](const Art& a) { wideButton(a, hex(0x6d5bd0), false, iconTrophy, a.t("Classificações", "Leaderboards")); });
  // Colour, icon and words repeat the normal image; keep the two calls equal except for the flag.
  r.add("button_statistics_pressed.png", byS(0.4, 0.071),
        [](const Art& a) { wideButton(a, hex(0x6d5bd0), true, iconTrophy, a.t("Classificações", "Leaderboards")); });
}

}  // namespace bake
