/*
 * Builds buttons, panels and icon backgrounds from stacked rounded shapes with gradients, deriving
 * the lighter and darker tones from the colours passed in. Line widths follow the size of the
 * shape, mostly with a minimum of one pixel, so borders survive at small tiers.
 */
#include "tools/bake/Widgets.h"

#include <algorithm>
#include <cmath>

namespace bake {

void plate(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgba& base, bool pressed) {
  const Rgba top = pressed ? mix(base, hex(0x000000), 0.25) : mix(base, hex(0xffffff), 0.22);
  const Rgba bottom = pressed ? mix(base, hex(0x000000), 0.4) : mix(base, hex(0x000000), 0.12);
  const double lw = std::max(1.0, h * 0.03);
  // Lower lip gives the plate its thickness.
  roundedRect(cr, x, y + lw, w, h - lw, radius);
  setColor(cr, mix(base, hex(0x000000), 0.5));
  cairo_fill(cr);
  // Pressing moves the face down by lw and so hides part of the lip: at h = 100, lw is 3 and the
  // visible lip goes from 6 pixels to 3.
  const double inset = pressed ? lw : 0;
  roundedRect(cr, x, y + inset, w, h - lw * 2, radius);
  verticalGradient(cr, y, y + h, top, bottom);
  cairo_fill(cr);
  if (!pressed) {
    roundedRect(cr, x + lw * 1.5, y + lw * 1.2, w - lw * 3, (h - lw * 2) * 0.45, std::max(0.0, radius - lw * 1.5));
    verticalGradient(cr, y, y + h * 0.5, hex(0xffffff, 0.28), hex(0xffffff, 0.04));
    cairo_fill(cr);
  }
  roundedRect(cr, x + lw / 2, y + inset + lw / 2, w - lw, h - lw * 2 - lw, radius);
  setColor(cr, mix(base, hex(0x000000), 0.45));
  cairo_set_line_width(cr, lw * 0.8);
  cairo_stroke(cr);
}

void panel(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgba& top, const Rgba& bottom,
           const Rgba& border) {
  roundedRect(cr, x, y, w, h, radius);
  verticalGradient(cr, y, y + h, top, bottom);
  cairo_fill_preserve(cr);
  setColor(cr, border);
  cairo_set_line_width(cr, std::max(1.0, std::min(w, h) * 0.012));
  cairo_stroke(cr);
}

void iconDisc(cairo_t* cr, double cx, double cy, double r, const Rgba& color) {
  // Without a new path, cairo_arc would add a line from any current point to the start of the
  // circle.
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  radialGradient(cr, cx - r * 0.3, cy - r * 0.3, r * 1.4, mix(color, hex(0xffffff), 0.25),
                 mix(color, hex(0x000000), 0.2));
  cairo_fill(cr);
}

}  // namespace bake
