// Turns the scene graph into triangles for the RenderBackend: visits nodes in
// drawing order (children with negative z, the node, the other children),
// composes their transforms and cascaded opacity and colour, projects design
// units to drawable pixels (dividing by w for nodes turned in 3D, which are
// cut into strips so their texture follows the perspective, unless the
// backend draws them as projected quads itself), and
// batches consecutive quads of one texture and blend mode into one draw call.
//
// On a backend that keeps its picture between frames, a frame redraws only
// the pixels where it differs from the last one (renderDamage), clipped to
// them. It assumes it alone draws on that backend.
#pragma once

#include "platform/engine/Backend.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/Mat4.h"
#include "platform/engine/RendererFrame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

class Node;
class View;

class Renderer {
 public:
  // Texture coordinates of a quad's corners: bottom left, bottom right, top
  // left, top right of its rectangle.
  using QuadUV = std::array<Vec2, 4>;

  // One frame: beginFrame, the tree, the last batch, endFrame.
  void render(Node& scene, RenderBackend& backend, const View& view, Color4B clearColor);

  // For Node::draw: a rectangle in the node's content space.
  void drawQuad(const Texture* texture, const Mat4& worldTransform, const Rect& rect, const QuadUV& uv, Color4B color,
                BlendMode blend = BlendMode::Alpha);

  // Drawable pixels per design unit in the frame being drawn (text renders at it).
  [[nodiscard]] float contentScale() const { return scale_; }
  [[nodiscard]] int drawCallsLastFrame() const { return drawCallsLastFrame_; }
  [[nodiscard]] int quadsLastFrame() const { return quadsLastFrame_; }
  // The rectangles the last frame redrew; empty when it redrew everything
  // (or nothing had changed: then drawCallsLastFrame() is 0).
  [[nodiscard]] const std::vector<PixelRect>& damageLastFrame() const { return damage_; }

  // Off: every frame redraws everything (to compare with, or to measure).
  void setDamageRedraw(bool enabled) { damageRedraw_ = enabled; }
  // Commands the last frame started from the backend's backdrop instead of
  // drawing (0: none; see RenderBackend::keepsBackdrop).
  [[nodiscard]] std::size_t backdropCommands() const { return backdropCommands_; }
  // Frees the backdrop of backend (when the loop goes idle).
  void releaseBackdrop(RenderBackend& backend);
  // The next frame redraws everything.
  void invalidate() {
    previousBackend_ = nullptr;
    beforeResizeBackend_ = nullptr;
  }

 private:
  struct Inherited {
    uint8_t opacity = 255;
    Color3B color;
  };
  void visit(Node& node, const Mat4& parentTransform, const Inherited& inherited);
  // The first quad of a frame: an opaque untextured quad that covers the
  // whole frame becomes the frame's clear colour instead of a fill.
  [[nodiscard]] bool becomesClearColour(const Texture* texture, const Vertex* corners, BlendMode blend) const;
  [[nodiscard]] Vertex project(Vec4 world, Vec2 uv, Color4B color) const;
  // The grid's columns and rows.
  std::pair<int, int> appendGrid(const Mat4& transform, const Rect& rect, const QuadUV& uv, Color4B color);
  // The rectangles to redraw, or nullopt for the whole frame.
  [[nodiscard]] std::optional<std::vector<PixelRect>> damageSinceLastFrame() const;
  void prefetchTextures() const;
  // How many of the frame's first commands the backdrop holds, drawing it
  // anew when that pays (0: none).
  [[nodiscard]] std::size_t updateBackdrop(const std::optional<std::vector<PixelRect>>& damage);
  void dropBackdrop();
  // The commands from first up to end whose bounds meet the clip (all
  // without one), batched.
  void drawCommands(const std::optional<PixelRect>& clip, std::size_t first = 0, std::size_t end = SIZE_MAX);
  void flush();

  RenderBackend* backend_ = nullptr;
  bool firstQuad_ = true;
  // Design units to pixels.
  float scale_ = 1.0f;
  float originX_ = 0.0f;
  float originY_ = 0.0f;

  RenderFrame frame_;
  RenderFrame previous_;
  const RenderBackend* previousBackend_ = nullptr;  // what previous_ was drawn on
  // The last frame of the size before previous_'s (see RenderBackend::recallsPicture).
  RenderFrame beforeResize_;
  const RenderBackend* beforeResizeBackend_ = nullptr;
  bool damageRedraw_ = true;
  std::vector<PixelRect> damage_;
  std::size_t backdropCommands_ = 0;
  const RenderBackend* backdropOn_ = nullptr;
  std::size_t lastHead_ = 0;  // commands the last two frames started with alike

  const Texture* batchTexture_ = nullptr;
  BlendMode batchBlend_ = BlendMode::Alpha;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  int drawCalls_ = 0;
  int quads_ = 0;
  int drawCallsLastFrame_ = 0;
  int quadsLastFrame_ = 0;
};

}  // namespace engine
