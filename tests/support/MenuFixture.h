// Small helpers the menu tests share: where a node lands in the scene, whether
// one box holds another, the interface sheet of a tier, and reading or keeping
// the pixels of a rendered frame.
//
//   EXPECT_TRUE(testsupport::inside(testsupport::worldBox(label), testsupport::worldBox(panel)));
#pragma once

#include "platform/engine/Backend.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Node.h"

#include <cstdint>
#include <string>
#include <utility>

namespace testsupport {

// The four screen shapes (4:3, 3:2, 16:9, 2:1), landscape and portrait.
inline constexpr engine::Size kEveryScreenShape[] = {{1024, 768}, {768, 1024}, {960, 640},  {640, 960},
                                                     {960, 540},  {540, 960},  {1080, 540}, {540, 1080}};

// A screen shape by name (for kept pictures); below, the four at full HD for 16:9.
struct NamedScreenShape {
  const char* name;
  int width, height;
};
inline constexpr NamedScreenShape kNamedScreenShapes[] = {
    {"4x3-landscape", 1024, 768},   {"4x3-portrait", 768, 1024},    {"3x2-landscape", 960, 640},
    {"3x2-portrait", 640, 960},     {"16x9-landscape", 1920, 1080}, {"16x9-portrait", 1080, 1920},
    {"2x1-landscape", 1080, 540},   {"2x1-portrait", 540, 1080}};

// A node's box in the scene's space (no node in these tests is rotated).
[[nodiscard]] engine::Rect worldBox(const engine::Node* node);
[[nodiscard]] engine::Vec2 middleOf(const engine::Node* node);
// True when inner lies within outer, half a point of slack on each side.
[[nodiscard]] bool inside(const engine::Rect& inner, const engine::Rect& outer);
// Each edge of actual within 0.01 of expected; what names the box in a failure.
void expectRect(const engine::Rect& actual, const engine::Rect& expected, const std::string& what = "");

// Loads interfaceImages<tier>.plist through its localized name.
[[nodiscard]] bool loadInterfaceSheet(int tier);

struct Pixel {
  uint8_t r, g, b;
  bool operator==(const Pixel&) const = default;
};

// The pixel at image column x and row y, y up.
[[nodiscard]] Pixel pixelAt(const engine::Image& image, int x, int y);
// The pixel under a point of the scene, y up as in the scene.
[[nodiscard]] engine::Color4B pixelAt(const engine::Image& image, engine::Vec2 at);
// The first and last column of row y (y up) whose pixel is `colour`, or
// (with `unlike`) is not; (-1, -1) when there is none.
[[nodiscard]] std::pair<int, int> rowSpan(const engine::Image& image, int y, Pixel colour, bool unlike = false);
// Saves the frame as name in PYRAMID_MENU_SHOT_DIR when that is set.
void keep(const engine::Image& image, const std::string& name);

}  // namespace testsupport
