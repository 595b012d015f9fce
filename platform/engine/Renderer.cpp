#include "platform/engine/Renderer.h"

#include "platform/engine/Node.h"
#include "platform/engine/View.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Pieces per side of a quad turned in 3D, so affine texturing does not shear it.
constexpr int kPerspectiveStrips = 16;

uint8_t multiply(uint8_t a, uint8_t b) { return static_cast<uint8_t>(static_cast<unsigned>(a) * b / 255); }

Vec2 lerp(Vec2 a, Vec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Damage over more of the frame than this is drawn as a whole frame.
constexpr double kMostOfTheFrame = 0.6;
// Rectangles a partial frame is redrawn in at most.
constexpr std::size_t kMaxDamageRects = 8;
// A backdrop is drawn for at least this many commands, when at least this
// share of the frame is redrawn.
constexpr std::size_t kLeastBackdropCommands = 4;
constexpr double kLeastBackdropShare = 0.2;

}  // namespace

void Renderer::render(Node& scene, RenderBackend& backend, const View& view, Color4B clearColor) {
  backend_ = &backend;
  const Rect area = view.viewport();
  scale_ = view.scale();
  originX_ = area.origin.x;
  originY_ = area.origin.y + area.size.height;
  drawCalls_ = 0;
  quads_ = 0;
  firstQuad_ = true;
  frame_.reset(backend.drawableSize(), clearColor);

  visit(scene, Mat4::identity(), Inherited{});
  prefetchTextures();

  const std::optional<std::vector<PixelRect>> damage = damageSinceLastFrame();
  const std::size_t first = updateBackdrop(damage);
  if (damage) {
    damage_ = *damage;
    std::vector<Rect> rects;
    for (const PixelRect& rect : damage_) rects.push_back(rect.toRect());
    backend.beginPartialFrame(frame_.clearColor, rects);
    for (const PixelRect& rect : damage_) {
      backend.setClip(rect.toRect());
      if (first > 0) backend.drawBackdrop();
      drawCommands(rect, first);
    }
    if (!damage_.empty()) backend.setClip(std::nullopt);
  } else {
    damage_.clear();
    backend.beginFrame(frame_.clearColor);
    if (first > 0) backend.drawBackdrop();
    drawCommands(std::nullopt, first);
  }
  backend.endFrame();

  if (previous_.size != frame_.size) {
    std::swap(beforeResize_, previous_);
    beforeResizeBackend_ = previousBackend_;
  }
  std::swap(previous_, frame_);
  previousBackend_ = &backend;
  drawCallsLastFrame_ = drawCalls_;
  quadsLastFrame_ = quads_;
  backend_ = nullptr;
}

std::optional<std::vector<PixelRect>> Renderer::damageSinceLastFrame() const {
  if (!damageRedraw_) return std::nullopt;
  // The picture of the last frame, or, resized back, of the last one at this size.
  const bool recalled = previous_.size != frame_.size && beforeResizeBackend_ == backend_ &&
                        beforeResize_.size == frame_.size && backend_->recallsPicture();
  const RenderFrame& before = recalled ? beforeResize_ : previous_;
  if (!recalled && (previousBackend_ != backend_ || !backend_->keepsContents())) return std::nullopt;
  if (before.size != frame_.size || before.clearColor != frame_.clearColor) return std::nullopt;
  std::vector<PixelRect> damage = renderDamage(before, frame_, kMaxDamageRects);
  long long damaged = 0;
  for (const PixelRect& rect : damage) damaged += rect.area();
  const double frameArea = static_cast<double>(frame_.size.width) * static_cast<double>(frame_.size.height);
  if (static_cast<double>(damaged) > kMostOfTheFrame * frameArea) return std::nullopt;
  return damage;
}

std::size_t Renderer::updateBackdrop(const std::optional<std::vector<PixelRect>>& damage) {
  // The backdrop holds the first commands of an earlier frame: good while
  // every frame since has started with them alike.
  const bool comparable = damageRedraw_ && backend_->keepsBackdrop() && previousBackend_ == backend_ &&
                          previous_.size == frame_.size && previous_.clearColor == frame_.clearColor;
  if (!comparable) {
    dropBackdrop();
    lastHead_ = 0;
    return 0;
  }
  const std::size_t head = commonHead(previous_, frame_);
  const bool steady = head == lastHead_;
  lastHead_ = head;
  double redrawn = 1.0;
  if (damage) {
    long long area = 0;
    for (const PixelRect& rect : *damage) area += rect.area();
    redrawn = static_cast<double>(area) /
              std::max(1.0, static_cast<double>(frame_.size.width) * static_cast<double>(frame_.size.height));
  }
  // Drawn anew where it pays: the same first commands two frames running,
  // something after them changing, and much of the frame redrawn.
  const bool worthDrawing = steady && head >= kLeastBackdropCommands && head < frame_.commands.size() &&
                            redrawn >= kLeastBackdropShare;
  // Kept while the frame starts with what it holds, unless those first
  // commands have grown by enough to be worth drawing it anew.
  const bool outgrown = worthDrawing && head >= backdropCommands_ + kLeastBackdropCommands;
  if (backdropCommands_ > 0 && head >= backdropCommands_ && !outgrown) return backdropCommands_;
  if (outgrown) {
    backdropCommands_ = 0;  // drawn anew on the backend's texture of it
  } else {
    dropBackdrop();
  }
  if (!worthDrawing) return 0;
  if (!backend_->beginBackdrop(frame_.clearColor)) return 0;
  drawCommands(std::nullopt, 0, head);
  backend_->endBackdrop();
  backdropCommands_ = head;
  backdropOn_ = backend_;
  return head;
}

void Renderer::dropBackdrop() {
  // Only the backend being drawn on is known to be alive.
  if (backdropCommands_ > 0 && backdropOn_ == backend_) backend_->forgetBackdrop();
  backdropCommands_ = 0;
  backdropOn_ = nullptr;
}

void Renderer::releaseBackdrop(RenderBackend& backend) {
  if (backdropOn_ != &backend) return;
  backend.forgetBackdrop();
  backdropCommands_ = 0;
  backdropOn_ = nullptr;
}

void Renderer::prefetchTextures() const {
  // Every texture the frame shows, so those without pixels decode side by
  // side before the first draw waits for one.
  const Texture* last = nullptr;
  for (const RenderCommand& command : frame_.commands) {
    if (command.texture == nullptr || command.texture == last) continue;
    last = command.texture;
    command.texture->prefetchPixels();
  }
}

void Renderer::drawCommands(const std::optional<PixelRect>& clip, std::size_t first, std::size_t end) {
  const bool projects = backend_->drawsProjectedQuads();
  const std::size_t last = std::min(end, frame_.commands.size());
  for (std::size_t i = first; i < last; ++i) {
    const RenderCommand& command = frame_.commands[i];
    if (clip && !command.bounds.intersects(*clip)) continue;
    if (projects && command.gridColumns > 0) {
      flush();
      backend_->drawProjectedQuad(command.texture, frame_.cornersOf(command), command.blend);
      ++drawCalls_;
      continue;
    }
    if (command.texture != batchTexture_ || command.blend != batchBlend_) {
      flush();
      batchTexture_ = command.texture;
      batchBlend_ = command.blend;
    }
    const int base = static_cast<int>(vertices_.size());
    const std::span<const Vertex> vertices = frame_.verticesOf(command);
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (const int index : frame_.indicesOf(command)) indices_.push_back(base + index);
  }
  flush();
}

void Renderer::visit(Node& node, const Mat4& parentTransform, const Inherited& inherited) {
  if (!node.isVisible()) return;
  const Mat4 world = parentTransform * node.nodeToParentTransform();
  const Color3B own = node.color();
  DrawState state;
  state.opacity = multiply(node.opacity(), inherited.opacity);
  state.color = {multiply(own.r, inherited.color.r), multiply(own.g, inherited.color.g),
                 multiply(own.b, inherited.color.b)};
  Inherited forChildren;
  if (node.isCascadeOpacityEnabled()) forChildren.opacity = state.opacity;
  if (node.isCascadeColorEnabled()) forChildren.color = state.color;

  const std::vector<Node*>& children = node.children();
  std::size_t i = 0;
  for (; i < children.size() && children[i]->localZOrder() < 0; ++i) visit(*children[i], world, forChildren);
  node.draw(*this, world, state);
  for (; i < children.size(); ++i) visit(*children[i], world, forChildren);
}

Vertex Renderer::project(Vec4 p, Vec2 uv, Color4B color) const {
  // Points behind the eye are kept just in front of it.
  const float w = std::max(p.w, 0.01f);
  const float x = p.x / w;
  const float y = p.y / w;
  return Vertex{originX_ + x * scale_, originY_ - y * scale_, uv.x, uv.y, color};
}

bool Renderer::becomesClearColour(const Texture* texture, const Vertex* corners, BlendMode blend) const {
  const Color4B color = corners[0].color;
  const bool opaqueFill = texture == nullptr && color.a == 255 && blend != BlendMode::Additive;
  // Axis aligned (a rectangle in pixels) and covering the frame.
  const bool aligned = corners[0].y == corners[1].y && corners[2].y == corners[3].y && corners[0].x == corners[2].x &&
                       corners[1].x == corners[3].x;
  const float minX = std::min(corners[0].x, corners[1].x), maxX = std::max(corners[0].x, corners[1].x);
  const float minY = std::min(corners[0].y, corners[2].y), maxY = std::max(corners[0].y, corners[2].y);
  const bool covers = minX <= 0.0f && minY <= 0.0f && maxX >= frame_.size.width && maxY >= frame_.size.height;
  return opaqueFill && aligned && covers;
}

void Renderer::drawQuad(const Texture* texture, const Mat4& transform, const Rect& rect, const QuadUV& uv,
                        Color4B color, BlendMode blend) {
  if (!backend_) return;
  const bool first = firstQuad_;
  firstQuad_ = false;
  const auto firstVertex = static_cast<uint32_t>(frame_.vertices.size());
  const auto firstIndex = static_cast<uint32_t>(frame_.indices.size());
  ++quads_;
  if (transform.is3D()) {
    const auto [columns, rows] = appendGrid(transform, rect, uv, color);
    frame_.finishCommand(texture, blend, firstVertex, firstIndex);
    frame_.commands.back().gridColumns = static_cast<uint16_t>(columns);
    frame_.commands.back().gridRows = static_cast<uint16_t>(rows);
    return;
  }
  const Vec2 corners[4] = {{rect.minX(), rect.minY()},
                           {rect.maxX(), rect.minY()},
                           {rect.minX(), rect.maxY()},
                           {rect.maxX(), rect.maxY()}};
  Vertex projected[4];
  float smallest = 0.0f;
  int topLeft = 0;
  for (int c = 0; c < 4; ++c) {
    const Vec2 p = transform.transformPoint(corners[c]);
    projected[c] = project(Vec4{p.x, p.y, 0.0f, 1.0f}, uv[static_cast<std::size_t>(c)], color);
    if (c == 0 || projected[c].x + projected[c].y < smallest) {
      smallest = projected[c].x + projected[c].y;
      topLeft = c;
    }
  }
  if (first && becomesClearColour(texture, projected, blend)) {
    frame_.clearColor = color;
    --quads_;
    return;
  }
  frame_.vertices.insert(frame_.vertices.end(), projected, projected + 4);
  // SDL's software renderer copies a textured pair of triangles split along
  // the diagonal from the top-left corner on screen (a plain one split along
  // the other diagonal) as a rectangle, many times faster than it fills
  // triangles. Other backends draw either split alike.
  const bool topLeftDiagonal = topLeft == 1 || topLeft == 2;
  if (topLeftDiagonal == (texture != nullptr)) {
    frame_.indices.insert(frame_.indices.end(), {0, 1, 2, 2, 1, 3});
  } else {
    frame_.indices.insert(frame_.indices.end(), {0, 1, 3, 0, 3, 2});
  }
  frame_.finishCommand(texture, blend, firstVertex, firstIndex);
}

std::pair<int, int> Renderer::appendGrid(const Mat4& transform, const Rect& rect, const QuadUV& uv, Color4B color) {
  // Split only along the sides whose depth (w) changes.
  const auto depthAt = [&](float x, float y) { return transform.transformPoint(Vec3{x, y, 0.0f}).w; };
  const float z00 = depthAt(rect.minX(), rect.minY());
  const float z10 = depthAt(rect.maxX(), rect.minY());
  const float z01 = depthAt(rect.minX(), rect.maxY());
  const int columns = std::fabs(z10 - z00) > 1e-5f ? kPerspectiveStrips : 1;
  const int rows = std::fabs(z01 - z00) > 1e-5f ? kPerspectiveStrips : 1;
  for (int r = 0; r <= rows; ++r) {
    const float ty = static_cast<float>(r) / static_cast<float>(rows);
    const Vec2 uvLeft = lerp(uv[0], uv[2], ty);
    const Vec2 uvRight = lerp(uv[1], uv[3], ty);
    for (int c = 0; c <= columns; ++c) {
      const float tx = static_cast<float>(c) / static_cast<float>(columns);
      const Vec3 local{rect.minX() + rect.size.width * tx, rect.minY() + rect.size.height * ty, 0.0f};
      frame_.vertices.push_back(project(transform.transformPoint(local), lerp(uvLeft, uvRight, tx), color));
    }
  }
  const int stride = columns + 1;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int i0 = r * stride + c;  // from the command's first vertex
      frame_.indices.insert(frame_.indices.end(), {i0, i0 + 1, i0 + stride, i0 + stride, i0 + 1, i0 + stride + 1});
    }
  }
  return {columns, rows};
}

void Renderer::flush() {
  if (!backend_ || vertices_.empty()) return;
  backend_->drawTriangles(batchTexture_, vertices_, indices_, batchBlend_);
  ++drawCalls_;
  vertices_.clear();
  indices_.clear();
}

}  // namespace engine
