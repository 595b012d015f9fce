// The window's place and size in points, remembered between runs in a small
// file of the data directory ("window.json", written atomically). A place
// that no longer lies on any display (a screen unplugged, a smaller
// resolution) is not used: the program falls back to its default window.
//
//   auto remembered = host::readWindowGeometry(dataDir);
//   if (remembered && host::fitsOnDisplays(*remembered, displays)) ...
//   host::writeWindowGeometry(dataDir, window.geometry());
#pragma once

#include <optional>
#include <span>
#include <string>

namespace host {

struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowGeometry&, const WindowGeometry&) = default;
};

inline constexpr const char* kWindowGeometryFileName = "window.json";
// Sides outside these are never read back.
inline constexpr int kMinRememberedSide = 64;
inline constexpr int kMaxRememberedSide = 16384;

// None when there is no file; a damaged one is also none, with a log line.
[[nodiscard]] std::optional<WindowGeometry> readWindowGeometry(const std::string& directory);
// Replaces the file (temporary file and rename); false, logged, on failure.
bool writeWindowGeometry(const std::string& directory, const WindowGeometry& geometry);
// The file's text for a geometry.
[[nodiscard]] std::string windowGeometryText(const WindowGeometry& geometry);
// The geometry a file's text holds, if it holds a sound one.
[[nodiscard]] std::optional<WindowGeometry> parseWindowGeometry(const std::string& text);

// The remembered geometry when there is one and it still fits on the
// displays; none otherwise (a misfit is logged: the default window it is).
[[nodiscard]] std::optional<WindowGeometry> rememberedGeometryToUse(const std::string& directory,
                                                                    std::span<const WindowGeometry> displays);

// True when the whole window lies within one display's bounds.
[[nodiscard]] bool fitsOnDisplays(const WindowGeometry& geometry, std::span<const WindowGeometry> displays);

}  // namespace host
