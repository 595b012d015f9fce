// An ARGB image that cairo draws into, and the drawing context the art
// functions receive. Owns its surface; images move, never copy.
#pragma once

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>

namespace bake {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

// Colour from 0xRRGGBB and an alpha 0..1.
[[nodiscard]] Rgba hex(unsigned rgb, double alpha = 1.0);
[[nodiscard]] Rgba mix(const Rgba& a, const Rgba& b, double t);
[[nodiscard]] Rgba withAlpha(const Rgba& c, double alpha);

class Image {
 public:
  Image(int width, int height);
  Image(Image&& other) noexcept;
  Image& operator=(Image&& other) noexcept;
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  ~Image();

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  [[nodiscard]] cairo_surface_t* surface() const { return surface_; }
  // Writes the image as PNG; false when the file cannot be written.
  [[nodiscard]] bool writePng(const std::string& path) const;
  [[nodiscard]] static std::optional<Image> readPng(const std::string& path);

 private:
  int width_ = 0;
  int height_ = 0;
  cairo_surface_t* surface_ = nullptr;
};

// A cairo context on an image, destroyed with the object.
class Pen {
 public:
  explicit Pen(const Image& image);
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;
  ~Pen();
  operator cairo_t*() const { return cr_; }
  [[nodiscard]] cairo_t* get() const { return cr_; }

 private:
  cairo_t* cr_;
};

void setColor(cairo_t* cr, const Rgba& c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void fillRounded(cairo_t* cr, double x, double y, double w, double h, double r, const Rgba& c);
void strokeRounded(cairo_t* cr, double x, double y, double w, double h, double r, double lineWidth, const Rgba& c);
// Vertical linear gradient over [y0, y1] as the current source.
void verticalGradient(cairo_t* cr, double y0, double y1, const Rgba& top, const Rgba& bottom);
void radialGradient(cairo_t* cr, double cx, double cy, double r, const Rgba& inner, const Rgba& outer);

}  // namespace bake
