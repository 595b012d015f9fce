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

}  // namespace

void Renderer::render(Node& scene, RenderBackend& backend, const View& view, Color4B clearColor) {
  backend_ = &backend;
  const Rect area = view.viewport();
  scale_ = view.scale();
  originX_ = area.origin.x;
  originY_ = area.origin.y + area.size.height;
  drawCalls_ = 0;
  quads_ = 0;
  frameBegun_ = false;
  clearColor_ = clearColor;
  frameSize_ = backend.drawableSize();

  visit(scene, Mat4::identity(), Inherited{});
  if (!frameBegun_) backend.beginFrame(clearColor);
  flush();
  backend.endFrame();

  drawCallsLastFrame_ = drawCalls_;
  quadsLastFrame_ = quads_;
  backend_ = nullptr;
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

bool Renderer::beginFrameWith(const Texture* texture, const Vertex* corners, BlendMode blend) {
  frameBegun_ = true;
  const Color4B color = corners[0].color;
  const bool opaqueFill = texture == nullptr && color.a == 255 && blend != BlendMode::Additive;
  // Axis aligned (a rectangle in pixels) and covering the frame.
  const bool aligned = corners[0].y == corners[1].y && corners[2].y == corners[3].y && corners[0].x == corners[2].x &&
                       corners[1].x == corners[3].x;
  const float minX = std::min(corners[0].x, corners[1].x), maxX = std::max(corners[0].x, corners[1].x);
  const float minY = std::min(corners[0].y, corners[2].y), maxY = std::max(corners[0].y, corners[2].y);
  const bool covers = minX <= 0.0f && minY <= 0.0f && maxX >= frameSize_.width && maxY >= frameSize_.height;
  if (opaqueFill && aligned && covers) {
    backend_->beginFrame(color);
    return true;
  }
  backend_->beginFrame(clearColor_);
  return false;
}

void Renderer::drawQuad(const Texture* texture, const Mat4& transform, const Rect& rect, const QuadUV& uv,
                        Color4B color, BlendMode blend) {
  if (!backend_) return;
  if (texture != batchTexture_ || blend != batchBlend_) {
    flush();
    batchTexture_ = texture;
    batchBlend_ = blend;
  }
  ++quads_;
  if (transform.is3D()) {
    if (!frameBegun_) {
      frameBegun_ = true;
      backend_->beginFrame(clearColor_);
    }
    appendGrid(transform, rect, uv, color);
    return;
  }
  const int base = static_cast<int>(vertices_.size());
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
  if (!frameBegun_ && beginFrameWith(texture, projected, blend)) {
    --quads_;
    return;
  }
  vertices_.insert(vertices_.end(), projected, projected + 4);
  // SDL's software renderer copies a textured pair of triangles split along
  // the diagonal from the top-left corner on screen (a plain one split along
  // the other diagonal) as a rectangle, many times faster than it fills
  // triangles. Other backends draw either split alike.
  const bool topLeftDiagonal = topLeft == 1 || topLeft == 2;
  if (topLeftDiagonal == (texture != nullptr)) {
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base + 2, base + 1, base + 3});
  } else {
    indices_.insert(indices_.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
  }
}

void Renderer::appendGrid(const Mat4& transform, const Rect& rect, const QuadUV& uv, Color4B color) {
  // Split only along the sides whose depth (w) changes.
  const auto depthAt = [&](float x, float y) { return transform.transformPoint(Vec3{x, y, 0.0f}).w; };
  const float z00 = depthAt(rect.minX(), rect.minY());
  const float z10 = depthAt(rect.maxX(), rect.minY());
  const float z01 = depthAt(rect.minX(), rect.maxY());
  const int columns = std::fabs(z10 - z00) > 1e-5f ? kPerspectiveStrips : 1;
  const int rows = std::fabs(z01 - z00) > 1e-5f ? kPerspectiveStrips : 1;
  const int base = static_cast<int>(vertices_.size());
  for (int r = 0; r <= rows; ++r) {
    const float ty = static_cast<float>(r) / static_cast<float>(rows);
    const Vec2 uvLeft = lerp(uv[0], uv[2], ty);
    const Vec2 uvRight = lerp(uv[1], uv[3], ty);
    for (int c = 0; c <= columns; ++c) {
      const float tx = static_cast<float>(c) / static_cast<float>(columns);
      const Vec3 local{rect.minX() + rect.size.width * tx, rect.minY() + rect.size.height * ty, 0.0f};
      vertices_.push_back(project(transform.transformPoint(local), lerp(uvLeft, uvRight, tx), color));
    }
  }
  const int stride = columns + 1;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int i0 = base + r * stride + c;
      indices_.insert(indices_.end(), {i0, i0 + 1, i0 + stride, i0 + stride, i0 + 1, i0 + stride + 1});
    }
  }
}

void Renderer::flush() {
  if (!backend_ || vertices_.empty()) return;
  backend_->drawTriangles(batchTexture_, vertices_, indices_, batchBlend_);
  ++drawCalls_;
  vertices_.clear();
  indices_.clear();
}

}  // namespace engine
