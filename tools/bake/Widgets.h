// Button plates and panels shared by the interface, dialog and menu art, so
// every screen uses the same corners, gradients and borders.
#pragma once

#include "tools/bake/Canvas.h"

#include <cairo.h>

namespace bake {

// A raised rounded plate; pressed plates are darker and lose the highlight.
void plate(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgba& base, bool pressed);
// A flat dark panel with a thin light border (dialogs, records).
void panel(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgba& top, const Rgba& bottom,
           const Rgba& border);
// A small filled circle with a white icon inside, used by toolbar buttons.
void iconDisc(cairo_t* cr, double cx, double cy, double r, const Rgba& color);

}  // namespace bake
