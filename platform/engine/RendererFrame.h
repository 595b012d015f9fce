// What the Renderer sends to the backend in one frame, kept so the next
// frame can be compared with it: every quad (or 3D grid) as one command with
// its vertices and the pixels it may touch. renderDamage() finds the pixels
// that differ between two frames, so a backend that keeps its picture needs
// to redraw only those.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/engine/Geometry.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Whole drawable pixels, right and bottom excluded.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  [[nodiscard]] bool isEmpty() const { return right <= left || bottom <= top; }
  [[nodiscard]] long long area() const {
    return isEmpty() ? 0 : static_cast<long long>(right - left) * (bottom - top);
  }
  [[nodiscard]] bool intersects(const PixelRect& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  [[nodiscard]] PixelRect unitedWith(const PixelRect& other) const;
  [[nodiscard]] Rect toRect() const;
  bool operator==(const PixelRect&) const = default;
};

struct RenderCommand {
  const Texture* texture = nullptr;
  uint64_t textureSerial = 0;
  BlendMode blend = BlendMode::Alpha;
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  uint32_t firstIndex = 0;  // indices count from the command's first vertex
  uint32_t indexCount = 0;
  // A quad turned in 3D, cut into this grid of cells (0 for a flat quad).
  uint16_t gridColumns = 0;
  uint16_t gridRows = 0;
  PixelRect bounds;   // every pixel it may touch, within the frame
  uint64_t hash = 0;  // of everything above but bounds
};

struct RenderFrame {
  Size size;
  Color4B clearColor;
  std::vector<RenderCommand> commands;
  std::vector<Vertex> vertices;
  std::vector<int> indices;

  void reset(Size drawable, Color4B clear);
  // Closes the command whose vertices and indices were appended last.
  void finishCommand(const Texture* texture, BlendMode blend, uint32_t firstVertex, uint32_t firstIndex);
  [[nodiscard]] std::span<const Vertex> verticesOf(const RenderCommand& command) const;
  [[nodiscard]] std::span<const int> indicesOf(const RenderCommand& command) const;
  // A grid command's four outer corners, in order around it.
  [[nodiscard]] std::array<Vertex, 4> cornersOf(const RenderCommand& command) const;
  // Same texture, blend, vertices and triangles (command in this frame, other in that).
  [[nodiscard]] bool drawsAlike(const RenderCommand& command, const RenderFrame& that,
                                const RenderCommand& other) const;
};

// How many commands both frames start with that draw alike.
[[nodiscard]] std::size_t commonHead(const RenderFrame& before, const RenderFrame& after);

// The pixels that may differ between two frames of one size and clear colour,
// as at most maxRects disjoint rectangles: the bounds of every command added,
// removed, changed or moved in the order. Empty when both draw alike.
[[nodiscard]] std::vector<PixelRect> renderDamage(const RenderFrame& before, const RenderFrame& after,
                                                  std::size_t maxRects);

}  // namespace engine
