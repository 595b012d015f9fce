/*
 * Measures and rasterises single lines of text by handing a family name, a whole pixel size and
 * UTF-8 text to two JavaScript snippets. Each request turns its size and path into those arguments
 * first and gives up when either cannot be used. Rendering starts with a measurement and takes the
 * image's dimensions from it, so the two agree. The C++ object holds no state: the canvas hangs on
 * Module, made by whichever script needs it first.
 */
#include "platform/web/WebFontBackend.h"

#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdlib>

namespace web {
namespace {

// Far beyond any label, as in the desktop's backend.
constexpr float kLargestSize = 2048.0f;

std::optional<int> pixelSizeFor(float size) {
  if (!std::isfinite(size) || size <= 0.0f || size > kLargestSize) return std::nullopt;
  return std::max(1, static_cast<int>(std::lround(size)));
}

}  // namespace

// One canvas measures and draws every line. Heights are the font's ascent
// plus descent, as TrueType counts a line; 0 when the family is not loaded.
EM_JS(double, pyramidMeasureText, (const char* family, int size, const char* text, int wantHeight), {
  const name = UTF8ToString(family);
  if (!document.fonts.check(size + 'px "' + name + '"')) return -1;
  if (!Module.pyramidTextCanvas) Module.pyramidTextCanvas = document.createElement('canvas');
  const context = Module.pyramidTextCanvas.getContext('2d', {willReadFrequently: true});
  context.font = size + 'px "' + name + '"';
  const metrics = context.measureText(wantHeight ? 'Hg' : UTF8ToString(text));
  if (wantHeight) return Math.ceil(metrics.fontBoundingBoxAscent) + Math.ceil(metrics.fontBoundingBoxDescent);
  return Math.ceil(metrics.width);
});

// White text on transparent pixels, straight alpha, into a buffer of
// width * height * 4 bytes.
EM_JS(void, pyramidDrawText, (const char* family, int size, const char* text, int width, int height, uint8_t* out), {
  const name = UTF8ToString(family);
  const canvas = Module.pyramidTextCanvas || (Module.pyramidTextCanvas = document.createElement('canvas'));
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext('2d', {willReadFrequently: true});
  context.clearRect(0, 0, width, height);
  context.font = size + 'px "' + name + '"';
  context.fillStyle = '#ffffff';
  context.textBaseline = 'alphabetic';
  const metrics = context.measureText(UTF8ToString(text));
  context.fillText(UTF8ToString(text), 0, Math.ceil(metrics.fontBoundingBoxAscent));
  HEAPU8.set(context.getImageData(0, 0, width, height).data, out);
});

// Only the text after the last slash counts, and only its last dot starts the extension:
// "fonts/a.b.ttf" gives "pyramid a.b". The match is case-sensitive, so "A.TTF" gives an empty
// string, as does a bare ".ttf".
std::string WebFontBackend::webFontFamily(const std::string& fontPath) {
  const size_t slash = fontPath.find_last_of('/');
  std::string name = slash == std::string::npos ? fontPath : fontPath.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0) return "";
  const std::string extension = name.substr(dot);
  if (extension != ".ttf" && extension != ".ttc" && extension != ".otf") return "";
  return "pyramid " + name.substr(0, dot);
}

std::optional<engine::Size> WebFontBackend::measureLine(const std::string& fontPath, float size,
                                                        const std::string& utf8) {
  const std::optional<int> pixels = pixelSizeFor(size);
  const std::string family = webFontFamily(fontPath);
  if (!pixels || family.empty()) return std::nullopt;
  const double width = pyramidMeasureText(family.c_str(), *pixels, utf8.c_str(), 0);
  // The height comes from the font's bounding box and not from the text, so lines of one font and
  // size are equally high and an empty string still has a height.
  const double height = pyramidMeasureText(family.c_str(), *pixels, "", 1);
  // The script answers -1 when the browser's font check fails, which must not reach the caller as
  // a size.
  if (width < 0 || height < 0) return std::nullopt;
  return engine::Size(static_cast<float>(width), static_cast<float>(height));
}

std::optional<float> WebFontBackend::lineHeight(const std::string& fontPath, float size) {
  const std::optional<int> pixels = pixelSizeFor(size);
  const std::string family = webFontFamily(fontPath);
  if (!pixels || family.empty()) return std::nullopt;
  const double height = pyramidMeasureText(family.c_str(), *pixels, "", 1);
  if (height < 0) return std::nullopt;
  return static_cast<float>(height);
}

std::shared_ptr<const engine::Image> WebFontBackend::renderLine(const std::string& fontPath, float size,
                                                                const std::string& utf8) {
  auto image = std::make_shared<engine::Image>();
  const std::optional<engine::Size> measured = measureLine(fontPath, size, utf8);
  // Failure and empty text both give an image without pixels, never a null pointer.
  if (!measured || utf8.empty() || measured->width < 1 || measured->height < 1) return image;
  image->width = static_cast<int>(measured->width);
  image->height = static_cast<int>(measured->height);
  // The script copies width * height * 4 bytes into this buffer, so it must have its full size
  // before the call: a 120 by 30 line needs 14400.
  image->rgba.resize(static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4);
  // The size can be dereferenced here because measureLine succeeded with the same value.
  pyramidDrawText(webFontFamily(fontPath).c_str(), *pixelSizeFor(size), utf8.c_str(), image->width, image->height,
                  image->rgba.data());
  return image;
}

}  // namespace web
