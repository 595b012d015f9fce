// The program's desktop icon: a small pyramid of cards on the green table,
// baked as PNGs at the usual icon-theme sizes into icons/hicolor/ of the
// resource folder, from where it is installed into the desktop's icon theme.
#pragma once

#include <array>
#include <string>

namespace bake {

inline constexpr std::array<int, 7> kIconSizes = {16, 24, 32, 48, 64, 128, 256};

// Where the icon of a size lies in the resource folder, e.g.
// "icons/hicolor/48x48/apps/pyramid.png".
[[nodiscard]] std::string iconPath(int size);

// Draws the icon at size x size pixels into dir/iconPath(size); false with
// the reason in error when the file cannot be written.
[[nodiscard]] bool writeIcon(const std::string& dir, int size, std::string& error);

}  // namespace bake
