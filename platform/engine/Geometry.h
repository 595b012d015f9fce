// Plain value types of the engine: points, sizes, rectangles and colours.
// Design units, y axis up, origin at the bottom left of the view.
#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

// Equality on Vec2, Size and Rect compares floats exactly, without a tolerance. Label relies on
// this: a change of its dimensions by any amount lays the text out again, and its raster keys
// match only when each position is identical.
struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vec2() = default;
  constexpr Vec2(float px, float py) : x(px), y(py) {}
  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vec2&) const = default;
};

struct Size {
  float width = 0.0f;
  float height = 0.0f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size&) const = default;
};

// The far edges are computed from origin plus size on each call, so moving the origin moves the
// whole rectangle. The tests below expect sizes of 0 or more: with width -5, minX() lies right of
// maxX() and no point is inside.
struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

  [[nodiscard]] constexpr float minX() const { return origin.x; }
  [[nodiscard]] constexpr float minY() const { return origin.y; }
  [[nodiscard]] constexpr float maxX() const { return origin.x + size.width; }
  [[nodiscard]] constexpr float maxY() const { return origin.y + size.height; }
  [[nodiscard]] constexpr float midX() const { return origin.x + size.width * 0.5f; }
  [[nodiscard]] constexpr float midY() const { return origin.y + size.height * 0.5f; }
  // All four edges count as inside: Rect(0, 0, 10, 10) contains (10, 10), and a rectangle of size
  // 0 still contains its origin.
  [[nodiscard]] constexpr bool containsPoint(Vec2 p) const {
    return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
  }
  // Rectangles that only touch do intersect: with x ranges 0..10 and 10..15, the test 10 < 10 is
  // false, so they are not apart.
  [[nodiscard]] constexpr bool intersectsRect(const Rect& r) const {
    return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
  }
  constexpr bool operator==(const Rect&) const = default;
};

struct Color3B {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  constexpr bool operator==(const Color3B&) const = default;
};

struct Color4B {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;
  constexpr bool operator==(const Color4B&) const = default;
};

}  // namespace engine
