/*
 * Turns a window's place and size into a small JSON object and back, and decides whether a place
 * read back can still be used. Text from the file passes parseWindowGeometry, which checks each
 * number's range, before rememberedGeometryToUse tests the result against the displays given.
 * Writing makes no such checks, so a geometry out of range is saved but refused at the next read.
 */
#include "platform/host/WindowGeometry.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace host {
namespace {

using Json = nlohmann::json;

// Places are kept well inside int, so x + width never overflows.
constexpr int kMaxCoordinate = 1 << 20;

std::optional<int> intMember(const Json& root, const char* key, int low, int high) {
  const auto found = root.find(key);
  // A value written 100.0 counts as a float here and is refused just like a missing key.
  if (found == root.end() || !found->is_number_integer()) return std::nullopt;
  // Range-tested at full width first: narrowed at once, 4294967396 would become 100 and pass.
  const auto value = found->get<long long>();
  if (value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

std::string pathIn(const std::string& directory) {
  return (std::filesystem::path(directory) / kWindowGeometryFileName).string();
}

}  // namespace

std::string windowGeometryText(const WindowGeometry& geometry) {
  const Json root{{"x", geometry.x}, {"y", geometry.y}, {"width", geometry.width}, {"height", geometry.height}};
  return root.dump(2) + "\n";
}

std::optional<WindowGeometry> parseWindowGeometry(const std::string& text) {
  // Exceptions are off, so malformed text gives a discarded value, which the object test refuses
  // along with arrays and bare numbers.
  const Json root = Json::parse(text, nullptr, false);
  if (!root.is_object()) return std::nullopt;
  const auto x = intMember(root, "x", -kMaxCoordinate, kMaxCoordinate);
  const auto y = intMember(root, "y", -kMaxCoordinate, kMaxCoordinate);
  const auto width = intMember(root, "width", kMinRememberedSide, kMaxRememberedSide);
  const auto height = intMember(root, "height", kMinRememberedSide, kMaxRememberedSide);
  if (!x || !y || !width || !height) return std::nullopt;
  return WindowGeometry{*x, *y, *width, *height};
}

std::optional<WindowGeometry> readWindowGeometry(const std::string& directory) {
  const std::string path = pathIn(directory);
  std::error_code error;
  // Given an error code, exists returns false instead of throwing, so a path that cannot be
  // examined counts as no file, unlogged.
  if (!std::filesystem::exists(path, error)) return std::nullopt;
  const std::optional<std::string> text = engine::FileUtils::instance().stringFromFile(path);
  std::optional<WindowGeometry> geometry = text ? parseWindowGeometry(*text) : std::nullopt;
  if (!geometry) engine::log("host: %s is damaged; the window takes its default place", path.c_str());
  return geometry;
}

bool writeWindowGeometry(const std::string& directory, const WindowGeometry& geometry) {
  const std::string path = pathIn(directory);
  if (!engine::FileUtils::instance().writeFileAtomically(path, windowGeometryText(geometry))) {
    engine::log("host: cannot remember the window's place in %s", path.c_str());
    return false;
  }
  return true;
}

std::optional<WindowGeometry> rememberedGeometryToUse(const std::string& directory,
                                                     std::span<const WindowGeometry> displays) {
  const std::optional<WindowGeometry> remembered = readWindowGeometry(directory);
  if (!remembered || fitsOnDisplays(*remembered, displays)) return remembered;
  engine::log("host: the remembered window %dx%d at %d,%d is off the screen now; the window takes its default place",
              remembered->width, remembered->height, remembered->x, remembered->y);
  return std::nullopt;
}

bool fitsOnDisplays(const WindowGeometry& geometry, std::span<const WindowGeometry> displays) {
  if (geometry.width <= 0 || geometry.height <= 0) return false;
  // The far edges are exclusive and summed in 64 bits, as callers may pass values outside the
  // parser's limits. On a display 1920 wide at 0, a window 800 wide fits at x 1120 but not at
  // 1121.
  const auto right = static_cast<long long>(geometry.x) + geometry.width;
  const auto bottom = static_cast<long long>(geometry.y) + geometry.height;
  for (const WindowGeometry& display : displays) {
    if (geometry.x >= display.x && geometry.y >= display.y &&
        right <= static_cast<long long>(display.x) + display.width &&
        bottom <= static_cast<long long>(display.y) + display.height)
      return true;
  }
  return false;
}

}  // namespace host
