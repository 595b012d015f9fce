// Dialog backgrounds and the plain coloured buttons; the game writes their
// captions itself, so none of these images carries words.
#include "tools/bake/Art.h"
#include "tools/bake/Canvas.h"
#include "tools/bake/Shapes.h"
#include "tools/bake/Widgets.h"

#include <cmath>

namespace bake {

namespace {

void dialogBackground(const Art& a) {
  cairo_t* cr = a.cr;
  // Margin and corner radius follow the width alone, so the short and the tall dialog get the same
  // frame; only the height of the light band differs.
  const double m = a.w * 0.01;
  const double r = a.w * 0.05;
  panel(cr, m, m, a.w - 2 * m, a.h - 2 * m, r, hex(0x565a60), hex(0x3e4247), hex(0x8a9099));
  // A lighter band under the top edge.
  roundedRect(cr, m * 3, m * 3, a.w - 6 * m, a.h * 0.16, r * 0.8);
  // The gradient ends at the band's lower edge with alpha 0, so the band fades out and shows no
  // line there.
  verticalGradient(cr, m * 3, m * 3 + a.h * 0.16, hex(0xffffff, 0.12), hex(0xffffff, 0.0));
  cairo_fill(cr);
}

// The margin comes from the height, and the corner radius is 0.32 of the plate's inner height. A
// wide button thus keeps the same corners as a narrow one of equal height.
void buttonPlate(const Art& a, const Rgba& color, bool pressed) {
  const double m = a.h * 0.05;
  plate(a.cr, m, m, a.w - 2 * m, a.h - 2 * m, (a.h - 2 * m) * 0.32, color, pressed);
}

void exitButton(const Art& a) {
  cairo_t* cr = a.cr;
  // The radius leaves room for the rim: a stroke of 0.06 of the width reaches 0.03 beyond the
  // path, so the disc ends at 0.49 of the width, just inside the image.
  const double cx = a.w / 2, cy = a.h / 2, r = a.w * 0.46;
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  radialGradient(cr, cx - r * 0.3, cy - r * 0.3, r * 1.5, hex(0xf0625a), hex(0xb3261e));
  // The path is kept after the fill because the white rim is stroked along the same circle.
  cairo_fill_preserve(cr);
  setColor(cr, hex(0xffffff));
  cairo_set_line_width(cr, std::max(1.0, a.w * 0.06));
  cairo_stroke(cr);
  iconClose(cr, cx, cy, a.w * 0.8, hex(0xffffff));
}

}  // namespace

void registerGeneric(Registry& r) {
  r.add("base_alert_small.png", byS(0.7, 0.56), dialogBackground);
  r.add("base_alert_extended.png", byS(0.7, 0.7), dialogBackground);
  // One size for the plain buttons and their pressed versions, so one image can replace the other
  // without a shift.
  const SizeFn button = byS(0.56, 0.146);
  r.add("btn_green.png", button, [](const Art& a) { buttonPlate(a, hex(0x34a853), false); });
  r.add("btn_orange.png", button, [](const Art& a) { buttonPlate(a, hex(0xf0892b), false); });
  r.add("btn_blue.png", button, [](const Art& a) { buttonPlate(a, hex(0x3b7dd8), false); });
  r.add("base_btn.png", button, [](const Art& a) { buttonPlate(a, hex(0x2b2f35), false); });
  // A pressed image must repeat the colour of its normal one; only the flag handed to buttonPlate
  // differs.
  r.add("base_btn_clicado.png", button, [](const Art& a) { buttonPlate(a, hex(0x2b2f35), true); });
  r.add("base_btn_red.png", button, [](const Art& a) { buttonPlate(a, hex(0xd63a3a), false); });
  r.add("base_btn_red_clicado.png", button, [](const Art& a) { buttonPlate(a, hex(0xd63a3a), true); });
  r.add("btn_exit.png", byS(0.056, 0.056), exitButton);
  r.add("tutorial_next.png", byS(0.9, 0.094), [](const Art& a) { buttonPlate(a, hex(0x2f8fd8), false); });
}

}  // namespace bake
