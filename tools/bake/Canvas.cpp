/*
 * Wraps cairo image surfaces and contexts, and adds the colour, rounded-rectangle and gradient
 * helpers that draw through them. An Image owns a surface; a Pen makes a context on it, and
 * whatever is drawn through that context lands in the Image, which can then be written as PNG. The
 * helpers share state through the context: a colour or gradient stays the source until another
 * replaces it, and the path stays until a fill or stroke consumes it.
 */
#include "tools/bake/Canvas.h"

#include "tools/bake/PngFile.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace bake {

Rgba hex(unsigned rgb, double alpha) {
  // Each byte maps to 0..1: 0x1f4f9a gives 31/255, 79/255 and 154/255, about 0.12, 0.31 and 0.60.
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

Rgba mix(const Rgba& a, const Rgba& b, double t) {
  // Alpha is blended too, and t is not clamped.
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba withAlpha(const Rgba& c, double alpha) { return {c.r, c.g, c.b, alpha}; }

Image::Image(int width, int height)
    : width_(width), height_(height), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

// The source is left with a null surface, so its destructor has nothing to release.
Image::Image(Image&& other) noexcept
    : width_(other.width_), height_(other.height_), surface_(std::exchange(other.surface_, nullptr)) {}

Image& Image::operator=(Image&& other) noexcept {
  // Without this check a self-move would destroy the surface it is about to keep.
  if (this != &other) {
    if (surface_) cairo_surface_destroy(surface_);
    width_ = other.width_;
    height_ = other.height_;
    surface_ = std::exchange(other.surface_, nullptr);
  }
  return *this;
}

Image::~Image() {
  if (surface_) cairo_surface_destroy(surface_);
}

bool Image::writePng(const std::string& path) const {
  return writeSurfacePng(surface_, path);
}

std::optional<Image> Image::readPng(const std::string& path) {
  cairo_surface_t* loaded = cairo_image_surface_create_from_png(path.c_str());
  // On failure cairo returns an error surface, not null, and that still has to be destroyed.
  if (cairo_surface_status(loaded) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(loaded);
    return std::nullopt;
  }
  // Repainting into a new Image gives ARGB32 whatever format the PNG loaded as.
  Image image(cairo_image_surface_get_width(loaded), cairo_image_surface_get_height(loaded));
  cairo_t* cr = cairo_create(image.surface());
  cairo_set_source_surface(cr, loaded, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(loaded);
  return image;
}

Pen::Pen(const Image& image) : cr_(cairo_create(image.surface())) {}
Pen::~Pen() { cairo_destroy(cr_); }

void setColor(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Clamped so opposite corners never overlap: r 3 on a 10 x 4 box becomes 2.
  r = std::max(0.0, std::min(r, std::min(w, h) / 2));
  // Keeps the first arc from being joined to an earlier point; existing subpaths remain in the
  // path.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void fillRounded(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& c) {
  roundedRect(cr, x, y, w, h, r);
  setColor(cr, c);
  cairo_fill(cr);
}

void strokeRounded(cairo_t* cr, double x, double y, double w, double h, double r, double lineWidth, const Rgba& c) {
  roundedRect(cr, x, y, w, h, r);
  setColor(cr, c);
  cairo_set_line_width(cr, lineWidth);
  cairo_stroke(cr);
}

void verticalGradient(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern.
  cairo_pattern_destroy(p);
}

void radialGradient(cairo_t* cr, double cx, double cy, double r, const Rgba& inner, const Rgba& outer) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
  cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
  cairo_set_source(cr, p);
  cairo_pattern_destroy(p);
}

}  // namespace bake
