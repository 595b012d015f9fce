/*
 * Fits text into boxes and paints it through pango and cairo, using a closed table of font files.
 * Each thread builds its own font map from that table, and each call takes a fresh layout from the
 * map of its thread. Labels are measured once at a reference size, from which the final size and
 * horizontal squeeze are calculated; paragraphs are wrapped and shrunk step by step until they
 * fit. Both kinds end in the same painting routine, which lays down shadow, outline and fill in
 * that order.
 */
#include "tools/bake/Text.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace bake {

// Pango is asked for a family and a weight, not for a path, so the three Lato rows are told apart
// by weight alone. The family text has to match the name stored inside the font file, or the
// lookup falls back to another face of the set.
const std::vector<FontFile>& fontFiles() {
  static const std::vector<FontFile> files = {
      {Face::LatoRegular, "Lato", PANGO_WEIGHT_NORMAL, "/usr/share/fonts/truetype/lato/Lato-Regular.ttf", "fonts-lato",
       "fonts/Lato-Regular.ttf"},
      {Face::LatoBold, "Lato", PANGO_WEIGHT_BOLD, "/usr/share/fonts/truetype/lato/Lato-Bold.ttf", "fonts-lato",
       "fonts/Lato-Bold.ttf"},
      {Face::LatoBlack, "Lato", PANGO_WEIGHT_HEAVY, "/usr/share/fonts/truetype/lato/Lato-Black.ttf", "fonts-lato", ""},
      {Face::Rounded, "Comfortaa", PANGO_WEIGHT_BOLD, "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
       "fonts-comfortaa", "fonts/Arial Rounded Bold.ttf"},
      {Face::Serif, "DejaVu Serif", PANGO_WEIGHT_BOLD, "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
       "fonts-dejavu-core", ""},
      {Face::SansBold, "DejaVu Sans", PANGO_WEIGHT_BOLD, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
       "fonts-dejavu-core", "fonts/Hiragino Sans.ttc"},
  };
  return files;
}

// With the variable set to /opt/fonts, Lato Bold becomes /opt/fonts/truetype/lato/Lato-Bold.ttf:
// the part after the prefix is kept. An empty variable counts as unset.
std::string fontPath(const FontFile& f) {
  // PYRAMID_FONT_ROOT replaces /usr/share/fonts, for systems that keep fonts elsewhere.
  const std::string prefix = "/usr/share/fonts";
  const char* root = std::getenv("PYRAMID_FONT_ROOT");
  std::string path = f.systemPath;
  if (root && *root && path.rfind(prefix, 0) == 0) path = root + path.substr(prefix.size());
  return path;
}

std::vector<std::string> missingFonts() {
  std::vector<std::string> missing;
  for (const FontFile& f : fontFiles()) {
    const std::string path = fontPath(f);
    if (!std::filesystem::is_regular_file(path)) {
      missing.push_back("missing font file " + path + ": install the Debian package " + f.package +
                        " (apt-get install " + f.package + ")");
    }
  }
  return missing;
}

namespace {

// A face without a row falls back to the first entry, Lato Regular, so the returned reference is
// valid as long as the table is not empty. It points into the static table and needs no copy.
const FontFile& fileFor(Face face) {
  for (const FontFile& f : fontFiles())
    if (f.face == face) return f;
  return fontFiles().front();
}

// Each thread draws with its own font map over the same fixed font files.
class FontContext {
 public:
  // FcConfigCreate starts with no fonts, so pango can pick only from the files added here and
  // fonts installed on the machine cannot slip in. The font map takes its own reference to the
  // configuration, which is why ours is dropped straight away. Hinting is off for outlines and
  // metrics, so glyphs grow in proportion to the font size; fitLabel relies on this when it scales
  // a measurement taken at 100 pixels.
  FontContext() {
    FcConfig* config = FcConfigCreate();
    for (const FontFile& f : fontFiles())
      FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(fontPath(f).c_str()));
    map_ = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map_), config);
    FcConfigDestroy(config);
    options_ = cairo_font_options_create();
    cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options_, CAIRO_ANTIALIAS_GRAY);
  }
  FontContext(const FontContext&) = delete;
  FontContext& operator=(const FontContext&) = delete;
  ~FontContext() {
    cairo_font_options_destroy(options_);
    g_object_unref(map_);
  }

  // The caller owns the returned layout and must unref it, which the Layout struct does. The
  // layout holds its own reference to the context, so the local one can go. Unrounded glyph
  // positions keep widths proportional to the size.
  PangoLayout* layout(cairo_t* cr) const {
    PangoContext* ctx = pango_font_map_create_context(map_);
    pango_cairo_context_set_font_options(ctx, options_);
    pango_context_set_round_glyph_positions(ctx, FALSE);
    pango_cairo_update_context(cr, ctx);
    PangoLayout* l = pango_layout_new(ctx);
    g_object_unref(ctx);
    return l;
  }

 private:
  PangoFontMap* map_ = nullptr;
  cairo_font_options_t* options_ = nullptr;
};

// thread_local gives every drawing thread its own map, built on first use and freed when the
// thread ends, so no locking is needed around pango calls on it.
const FontContext& fonts() {
  thread_local FontContext context;
  return context;
}

// Owns one layout for the length of a call. Copying is deleted because two owners would unref the
// same object twice.
struct Layout {
  PangoLayout* layout;
  explicit Layout(cairo_t* cr) : layout(fonts().layout(cr)) {}
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;
  ~Layout() { g_object_unref(layout); }
};

void setFont(PangoLayout* layout, Face face, double px) {
  const FontFile& f = fileFor(face);
  PangoFontDescription* d = pango_font_description_new();
  pango_font_description_set_family(d, f.family);
  pango_font_description_set_weight(d, static_cast<PangoWeight>(f.weight));
  // An absolute size is in device units, so px means pixels whatever resolution the context
  // assumes.
  pango_font_description_set_absolute_size(d, px * PANGO_SCALE);
  pango_layout_set_font_description(layout, d);
  pango_font_description_free(d);
}

PangoAlignment pangoAlign(Align a) {
  return a == Align::Left ? PANGO_ALIGN_LEFT : a == Align::Right ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_CENTER;
}

void paintLayout(cairo_t* cr, PangoLayout* layout, const TextStyle& style) {
  if (style.shadow > 0) {
    cairo_save(cr);
    cairo_translate(cr, style.shadow * 0.6, style.shadow);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35 * style.color.a);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
  }
  if (style.outline > 0) {
    cairo_save(cr);
    pango_cairo_layout_path(cr, layout);
    setColor(cr, style.outlineColor);
    // A stroke is centred on the glyph edge, so half of it falls inside the letter and is covered
    // by the fill painted afterwards. Doubling the width leaves style.outline pixels visible
    // outside.
    cairo_set_line_width(cr, style.outline * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  setColor(cr, style.color);
  pango_cairo_show_layout(cr, layout);
}

}  // namespace

namespace {

// The capitals' height as a share of the font size (Lato and the faces beside it).
constexpr double kCapitalHeight = 0.72;

// The size and squeeze drawLabel uses for the text in a box (size 0: nothing to draw).
struct LabelFit {
  double size = 0;
  double squeeze = 1.0;
};

// Measures the ink at 100 pixels and scales from there. If it measures 400 by 80 and the box is
// 180 by 40, the height allows size 50, which is 200 wide, so a squeeze of 0.9 is enough. In a box
// 120 wide the squeeze stops at 0.78, leaving 156, and the size drops to 50 * 120 / 156, about
// 38.5. The layout keeps the text and alignment but is left at the reference size, so a caller
// that paints must set the font again.
LabelFit fitLabel(const Layout& l, const std::string& text, const TextStyle& style, double w, double h) {
  if (text.empty() || w <= 0 || h <= 0) return {};
  pango_layout_set_text(l.layout, text.c_str(), -1);
  pango_layout_set_alignment(l.layout, pangoAlign(style.align));
  const double ref = 100;
  setFont(l.layout, style.face, ref);
  PangoRectangle ink, logical;
  pango_layout_get_extents(l.layout, &ink, &logical);
  const double inkW = ink.width / double(PANGO_SCALE), inkH = ink.height / double(PANGO_SCALE);
  // Text made only of spaces has no ink and would divide by zero below.
  if (inkW <= 0 || inkH <= 0) return {};
  LabelFit fit;
  fit.size = std::min(style.maxPx, ref * h / inkH);
  const double widthAtSize = inkW * fit.size / ref;
  if (widthAtSize > w) {
    fit.squeeze = std::max(style.minCondense, w / widthAtSize);
    if (widthAtSize * fit.squeeze > w) fit.size *= w / (widthAtSize * fit.squeeze);
  }
  return fit;
}

}  // namespace

double labelSize(cairo_t* cr, const std::string& text, const TextStyle& style, double w, double h) {
  const Layout l(cr);
  return fitLabel(l, text, style, w, h).size;
}

double groupLabelSize(cairo_t* cr, const std::vector<std::string>& texts, const TextStyle& style, double w, double h) {
  double size = style.maxPx;
  for (const std::string& text : texts) {
    const double fitted = labelSize(cr, text, style, w, h);
    // Texts with nothing to draw report 0 and are skipped, or one empty caption would pull the
    // whole group to 0. If none has a size, the result is style.maxPx.
    if (fitted > 0) size = std::min(size, fitted);
  }
  return size;
}

double drawLabel(cairo_t* cr, const std::string& text, const TextStyle& style, double x, double y, double w, double h) {
  Layout l(cr);
  const LabelFit fit = fitLabel(l, text, style, w, h);
  if (fit.size <= 0) return 0;
  const double size = fit.size, squeeze = fit.squeeze;
  PangoRectangle ink, logical;
  setFont(l.layout, style.face, size);
  pango_layout_get_extents(l.layout, &ink, &logical);
  const double ix = ink.x / double(PANGO_SCALE), iy = ink.y / double(PANGO_SCALE);
  const double iw = ink.width / double(PANGO_SCALE) * squeeze, ih = ink.height / double(PANGO_SCALE);
  double left = x;
  if (style.align == Align::Centre) left = x + (w - iw) / 2;
  if (style.align == Align::Right) left = x + w - iw;
  // Where the layout's top goes: the ink centred in the box; or, for a row
  // of captions, the capitals centred so that every word shares the baseline.
  double layoutTop = y + (h - ih) / 2 - iy;
  if (style.lineCentred) {
    const double baseline = pango_layout_get_baseline(l.layout) / double(PANGO_SCALE);
    // Puts the baseline half a capital's height below the middle of the box. With y = 0, h = 50
    // and size 25 the capitals are 18 high and the baseline is at 34, leaving 16 pixels above and
    // below them.
    layoutTop = y + (h + kCapitalHeight * size) / 2 - baseline;
  }
  cairo_save(cr);
  cairo_translate(cr, left, layoutTop);
  cairo_scale(cr, squeeze, 1.0);
  // Runs inside the scale, so ix is in unsqueezed layout units; it moves the first inked column
  // exactly onto left.
  cairo_translate(cr, -ix, 0);
  paintLayout(cr, l.layout, style);
  cairo_restore(cr);
  return size;
}

double drawParagraph(cairo_t* cr, const std::string& text, const TextStyle& style, double x, double y, double w,
                     double h) {
  if (text.empty() || w <= 0 || h <= 0) return 0;
  Layout l(cr);
  pango_layout_set_text(l.layout, text.c_str(), -1);
  pango_layout_set_alignment(l.layout, pangoAlign(style.align));
  pango_layout_set_wrap(l.layout, PANGO_WRAP_WORD);
  pango_layout_set_width(l.layout, static_cast<int>(w * PANGO_SCALE));
  double size = std::min(style.maxPx, h);
  // Each step takes 6% off, and 60 steps reach about 2.4% of the starting size, which bounds the
  // loop. The width is tested too because word wrapping does not break a single word longer than
  // the line.
  for (int i = 0; i < 60; ++i) {
    setFont(l.layout, style.face, size);
    int lw = 0, lh = 0;
    pango_layout_get_pixel_size(l.layout, &lw, &lh);
    if (lh <= h && lw <= w) break;
    size *= 0.94;
  }
  cairo_save(cr);
  cairo_translate(cr, x, y);
  paintLayout(cr, l.layout, style);
  cairo_restore(cr);
  return size;
}

}  // namespace bake
