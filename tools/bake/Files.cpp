// Plain image files: the table's background (tinted by the table colour), the
// ad placeholder, and the creatives of the ad library stand-in.
#include "tools/bake/Art.h"
#include "tools/bake/Canvas.h"
#include "tools/bake/Shapes.h"
#include "tools/bake/Text.h"
#include "tools/bake/Widgets.h"

#include <cmath>

namespace bake {

namespace {

// Near white so the tint gives the table colour; a soft vignette and a faint weave.
void tableBackground(const Art& a) {
  // Every measure here comes from the image size, so the picture keeps its proportions when the
  // registered 2048 x 2048 changes.
  cairo_t* cr = a.cr;
  cairo_rectangle(cr, 0, 0, a.w, a.h);
  // The gradient radius is 0.72 of the width, while the corners of a square image lie 0.707 of it
  // from the centre. The darkest grey is therefore reached only about at the corners.
  radialGradient(cr, a.w / 2, a.h / 2, a.w * 0.72, hex(0xffffff), hex(0xa9a9a9));
  cairo_fill(cr);
  cairo_save(cr);
  cairo_new_path(cr);
  const double step = a.w / 256;
  // Each line runs down and to the left by the full height, so it needs start points past the
  // right edge to reach the lower right corner. On a square image that corner belongs to d = 2 *
  // w, hence the loop's end. At 2048 pixels the step is 8, which makes 512 lines.
  for (double d = 0; d < a.w * 2; d += step) {
    cairo_move_to(cr, d, 0);
    cairo_line_to(cr, d - a.h, a.h);
  }
  cairo_set_source_rgba(cr, 0, 0, 0, 0.035);
  cairo_set_line_width(cr, step * 0.35);
  // One stroke paints the whole set of lines, so the 0.035 alpha is applied once and does not
  // build up.
  cairo_stroke(cr);
  cairo_restore(cr);
}

void promo(const Art& a, const char* headline, const Rgba& top, const Rgba& bottom) {
  cairo_t* cr = a.cr;
  cairo_rectangle(cr, 0, 0, a.w, a.h);
  verticalGradient(cr, 0, a.h, top, bottom);
  cairo_fill(cr);
  const double s = std::min(a.w, a.h);
  // Images wider than 1.5 times their height put the cards left and the text right; the others
  // stack the text under the cards. 1024 x 512 and 1920 x 1080 count as wide, 1080 x 1920 does
  // not.
  const bool wide = a.w > a.h * 1.5;
  const double cw = s * (wide ? 0.42 : 0.3);
  // The fan is 2.2 card widths across: offsets of 0, 0.6 and 1.2 plus one full card. For 1080 x
  // 1920, cw is 324 and the fan starts at 183.6, which centres it.
  const double cx = wide ? a.h * 0.15 : (a.w - cw * 2.2) / 2;
  const double cy = wide ? (a.h - cw * 1.4) / 2 : a.h * 0.16;
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    // Later cards overlap earlier ones by 0.4 of a width, and the middle one is lifted by 8% of a
    // width.
    cairo_translate(cr, cx + i * cw * 0.6, cy + (i == 1 ? -cw * 0.08 : 0));
    // The card gets an Art with its own size on the same cairo context, so its drawing is measured
    // against the card and not the whole image.
    Art card{cr, cw, cw * 1.4, a.lang, a.tier};
    drawCardFace(card, 1006, i == 1 ? Hearts : Spades, i == 1 ? 13 : (i == 0 ? 1 : 12));
    cairo_restore(cr);
  }
  TextStyle ts;
  ts.face = Face::Rounded;
  ts.color = hex(0xffffff);
  ts.shadow = s * 0.01;
  TextStyle stars = ts;
  stars.face = Face::SansBold;
  stars.color = hex(0xffd23f);
  if (wide) {
    // The text starts 0.2 of a card width to the right of the fan, which ends at cx + 2.2 * cw.
    const double tx = cx + cw * 2.4;
    drawLabel(cr, headline, ts, tx, a.h * 0.18, a.w - tx - a.h * 0.2, a.h * 0.4);
    drawLabel(cr, "★★★★★", stars, tx, a.h * 0.64, (a.w - tx) * 0.4, a.h * 0.2);
  } else {
    drawLabel(cr, headline, ts, a.w * 0.1, a.h * 0.5, a.w * 0.8, a.h * 0.1);
    drawLabel(cr, "★★★★★", stars, a.w * 0.25, a.h * 0.66, a.w * 0.5, a.h * 0.06);
  }
}

void vipPlaceholder(const Art& a) {
  // The margin is taken from the width on both axes, so the border is equally thick on all sides
  // of this 4:1 image.
  panel(a.cr, a.w * 0.01, a.w * 0.01, a.w * 0.98, a.h - a.w * 0.02, a.h * 0.12, hex(0x3a3040), hex(0x1f1a24),
        hex(0xe7b93c));
  iconCrown(a.cr, a.w * 0.2, a.h / 2, a.h * 0.5, hex(0xe7b93c));
  TextStyle ts;
  ts.face = Face::Rounded;
  ts.color = hex(0xffe9a8);
  drawLabel(a.cr, "VIP", ts, a.w * 0.38, a.h * 0.3, a.w * 0.5, a.h * 0.4);
}

}  // namespace

void registerFiles(Registry& r) {
  r.add("pyramid_background.png", fixedPx(2048, 2048), tableBackground);
  r.add("vip_ad_placeholder.png", fixedPx(1024, 256), vipPlaceholder);
  r.add("vxad_banner_1.png", fixedPx(1280, 200),
        [](const Art& a) { promo(a, "Pyramid Solitaire", hex(0x2f9e57), hex(0x1b5e34)); });
  r.add("vxad_banner_2.png", fixedPx(1280, 200),
        [](const Art& a) { promo(a, "Pyramid 13", hex(0x3b5fb0), hex(0x1f3470)); });
  r.add("vxad_house_1.png", fixedPx(1024, 512),
        [](const Art& a) { promo(a, "Pyramid Solitaire", hex(0x7a3fb0), hex(0x3d1f63)); });
  r.add("vxad_interstitial_landscape_1.png", fixedPx(1920, 1080),
        [](const Art& a) { promo(a, "Pyramid Solitaire", hex(0x2f9e57), hex(0x12391f)); });
  r.add("vxad_interstitial_portrait_1.png", fixedPx(1080, 1920),
        [](const Art& a) { promo(a, "Pyramid Solitaire", hex(0x3b5fb0), hex(0x141f45)); });
}

}  // namespace bake
