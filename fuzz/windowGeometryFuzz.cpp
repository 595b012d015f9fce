// window.json: any file is read or refused; a geometry read back has sides
// the window may have, and writing it gives a file that reads the same.
#include "platform/host/WindowGeometry.h"
#include "fuzz/FuzzSupport.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = fuzzsupport::workDir();
  fuzzsupport::writeInput(host::kWindowGeometryFileName, data, size);
  const auto geometry = host::readWindowGeometry(dir);
  const std::string text(reinterpret_cast<const char*>(data), size);
  FUZZ_CHECK(geometry.has_value() == host::parseWindowGeometry(text).has_value());
  if (!geometry) return 0;
  FUZZ_CHECK(geometry->width >= host::kMinRememberedSide && geometry->width <= host::kMaxRememberedSide);
  FUZZ_CHECK(geometry->height >= host::kMinRememberedSide && geometry->height <= host::kMaxRememberedSide);
  const auto again = host::parseWindowGeometry(host::windowGeometryText(*geometry));
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(again->x == geometry->x && again->y == geometry->y && again->width == geometry->width &&
             again->height == geometry->height);
  const host::WindowGeometry display{0, 0, 1920, 1080};
  (void)host::rememberedGeometryToUse(dir, std::span(&display, 1));
  return 0;
}
