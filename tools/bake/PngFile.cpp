#include "tools/bake/PngFile.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace bake {
namespace {

struct PngWrite {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWrite() { png_destroy_write_struct(&png, &info); }
};

bool isOpaque(const unsigned char* data, int stride, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const auto* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      uint32_t pixel;
      std::memcpy(&pixel, row + x * 4, 4);
      if ((pixel >> 24) != 0xff) return false;
    }
  }
  return true;
}

// Cairo's premultiplied native-endian words to PNG bytes, rounded as cairo's
// writer rounds them.
void toPngRow(const unsigned char* from, int width, bool withAlpha, unsigned char* to) {
  for (int x = 0; x < width; ++x) {
    uint32_t pixel;
    std::memcpy(&pixel, from + x * 4, 4);
    const uint32_t alpha = withAlpha ? pixel >> 24 : 0xffu;
    uint32_t r = (pixel >> 16) & 0xff;
    uint32_t g = (pixel >> 8) & 0xff;
    uint32_t b = pixel & 0xff;
    if (withAlpha && alpha == 0) {
      r = g = b = 0;
    } else if (withAlpha) {
      r = (r * 255 + alpha / 2) / alpha;
      g = (g * 255 + alpha / 2) / alpha;
      b = (b * 255 + alpha / 2) / alpha;
    }
    *to++ = static_cast<unsigned char>(r);
    *to++ = static_cast<unsigned char>(g);
    *to++ = static_cast<unsigned char>(b);
    if (withAlpha) *to++ = static_cast<unsigned char>(alpha);
  }
}

}  // namespace

bool writeSurfacePng(cairo_surface_t* surface, const std::string& path) {
  cairo_surface_flush(surface);
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  if (data == nullptr || width <= 0 || height <= 0) return false;
  const bool withAlpha = format == CAIRO_FORMAT_ARGB32 && !isOpaque(data, stride, width, height);

  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = false;
  {
    PngWrite write;
    write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (write.png != nullptr) write.info = png_create_info_struct(write.png);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * (withAlpha ? 4 : 3));
    if (write.info != nullptr && setjmp(png_jmpbuf(write.png)) == 0) {
      png_init_io(write.png, file);
      png_set_IHDR(write.png, write.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                   withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                   PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
      png_set_filter(write.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_UP);
      png_write_info(write.png, write.info);
      for (int y = 0; y < height; ++y) {
        toPngRow(data + static_cast<std::ptrdiff_t>(y) * stride, width, withAlpha, row.data());
        png_write_row(write.png, row.data());
      }
      png_write_end(write.png, write.info);
      ok = true;
    }
  }
  return std::fclose(file) == 0 && ok;
}

}  // namespace bake
