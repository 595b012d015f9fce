// Vector shapes shared by the art modules: the four suits and the small icons
// of buttons and tiles, each drawn centred on a point at a given size.
#pragma once

#include "tools/bake/Canvas.h"

#include <cairo.h>

namespace bake {

// Suits in game order: 0 spades, 1 hearts, 2 clubs, 3 diamonds.
enum Suit { Spades = 0, Hearts = 1, Clubs = 2, Diamonds = 3 };

// Adds the suit's outline to the path; size is the symbol's height.
void suitPath(cairo_t* cr, int suit, double cx, double cy, double size);
void drawSuit(cairo_t* cr, int suit, double cx, double cy, double size, const Rgba& color);

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);
void drawStar(cairo_t* cr, double cx, double cy, double outer, const Rgba& color, double innerRatio = 0.45);

// Icons drawn in a square of side s centred on (cx, cy), in one colour.
void iconPlus(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconUndo(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconBulb(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconSun(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconMoon(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconGear(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconGrid(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconTrophy(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconReload(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconShuffle(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconCheck(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconBack(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconClose(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconPalette(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconQuestion(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconChart(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconPhone(cairo_t* cr, double cx, double cy, double s, bool landscape, const Rgba& c);
void iconRotate(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconHand(cairo_t* cr, double cx, double cy, double s, bool left, const Rgba& c);
void iconGlobe(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconMail(cairo_t* cr, double cx, double cy, double s, const Rgba& c);
void iconCrown(cairo_t* cr, double cx, double cy, double s, const Rgba& c);

}  // namespace bake
