#include "platform/sdl/SdlRenderBackend.h"

#include "platform/sdl/SdlRenderContext.h"
#include "platform/sdl/Window.h"

#include <algorithm>
#include <cmath>

namespace sdl {

namespace {

SDL_BlendMode sdlBlendMode(engine::BlendMode blend) {
  switch (blend) {
    case engine::BlendMode::Alpha: return SDL_BLENDMODE_BLEND;
    case engine::BlendMode::Additive: return SDL_BLENDMODE_ADD;
    case engine::BlendMode::None: return SDL_BLENDMODE_NONE;
  }
  return SDL_BLENDMODE_BLEND;
}

SDL_Vertex sdlVertex(const engine::Vertex& v) {
  return SDL_Vertex{{v.x, v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}};
}

}  // namespace

std::shared_ptr<SdlRenderBackend> SdlRenderBackend::createHeadless(int width, int height) {
  if (width <= 0 || height <= 0) {
    SDL_SetError("headless size %dx%d is not positive", width, height);
    return nullptr;
  }
  auto context = std::make_shared<Context>();
  if (!context->runtime.ready()) return nullptr;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  context->surface.reset(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!context->surface) return nullptr;
  context->renderer.reset(SDL_CreateSoftwareRenderer(context->surface.get()));
  if (!context->renderer) return nullptr;
  return std::shared_ptr<SdlRenderBackend>(new SdlRenderBackend(std::move(context), nullptr));
}

std::shared_ptr<SdlRenderBackend> SdlRenderBackend::createForWindow(std::shared_ptr<Window> window) {
  if (!window) return nullptr;
  auto context = std::make_shared<Context>();
  if (!context->runtime.ready()) return nullptr;
  context->window = window;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // The engine draws only when something changed: no vsync wait needed.
  context->renderer.reset(SDL_CreateRenderer(window->sdlWindow(), -1, SDL_RENDERER_ACCELERATED));
  if (!context->renderer) {
    context->renderer.reset(SDL_CreateRenderer(window->sdlWindow(), -1, SDL_RENDERER_SOFTWARE));
  }
  if (!context->renderer) return nullptr;
  return std::shared_ptr<SdlRenderBackend>(new SdlRenderBackend(std::move(context), std::move(window)));
}

SdlRenderBackend::SdlRenderBackend(std::shared_ptr<Context> context, std::shared_ptr<Window> window)
    : context_(std::move(context)), window_(std::move(window)) {
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(sdlRenderer(), &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderBackend::~SdlRenderBackend() = default;

SDL_Renderer* SdlRenderBackend::sdlRenderer() const { return context_->renderer.get(); }

std::string SdlRenderBackend::rendererName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdlRenderer(), &info) != 0 || info.name == nullptr) return {};
  return info.name;
}

int SdlRenderBackend::maxTextureSize() const {
  // The software renderer has no limit of its own and reports 0.
  constexpr int kNoLimit = 16384;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdlRenderer(), &info) != 0) return kNoLimit;
  const int width = info.max_texture_width > 0 ? info.max_texture_width : kNoLimit;
  const int height = info.max_texture_height > 0 ? info.max_texture_height : kNoLimit;
  return std::min(width, height);
}

engine::Size SdlRenderBackend::drawableSize() const {
  int width = 0;
  int height = 0;
  // During a frame the target is the frame texture, made at this same size.
  SDL_GetRendererOutputSize(sdlRenderer(), &width, &height);
  return {static_cast<float>(width), static_cast<float>(height)};
}

bool SdlRenderBackend::prepareFrameTarget() {
  SDL_Renderer* renderer = sdlRenderer();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  if ((info.flags & SDL_RENDERER_TARGETTEXTURE) == 0) return false;
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  if (width <= 0 || height <= 0) return false;
  if (!frame_ || width != frameWidth_ || height != frameHeight_) {
    frame_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   width, height));
    if (!frame_) return false;
    SDL_SetTextureScaleMode(frame_.get(), SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(frame_.get(), SDL_BLENDMODE_NONE);
    frameWidth_ = width;
    frameHeight_ = height;
  }
  return SDL_SetRenderTarget(renderer, frame_.get()) == 0;
}

void SdlRenderBackend::beginFrame(engine::Color4B clearColor) {
  SDL_Renderer* renderer = sdlRenderer();
  if (window_ && !prepareFrameTarget()) {
    frame_.reset();
    SDL_SetRenderTarget(renderer, nullptr);
  }
  inFrame_ = true;
  clippedOut_ = false;
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  SDL_RenderClear(renderer);
}

bool SdlRenderBackend::flattenVertices(std::span<const engine::Vertex> vertices,
                                       std::span<const int> indices) {
  vertexBuffer_.clear();
  if (indices.empty()) {
    const size_t count = vertices.size() - vertices.size() % 3;
    for (size_t i = 0; i < count; ++i) vertexBuffer_.push_back(sdlVertex(vertices[i]));
    return true;
  }
  const size_t count = indices.size() - indices.size() % 3;
  for (size_t i = 0; i < count; ++i) {
    const int index = indices[i];
    if (index < 0 || static_cast<size_t>(index) >= vertices.size()) return false;
    vertexBuffer_.push_back(sdlVertex(vertices[static_cast<size_t>(index)]));
  }
  return true;
}

void SdlRenderBackend::drawTriangles(const engine::Texture* texture,
                                     std::span<const engine::Vertex> vertices,
                                     std::span<const int> indices, engine::BlendMode blend) {
  if (clippedOut_) return;
  SDL_Renderer* renderer = sdlRenderer();
  const SDL_BlendMode mode = sdlBlendMode(blend);
  SDL_Texture* sdlTexture = nullptr;
  if (texture != nullptr) {
    const auto* own = dynamic_cast<const SdlTexture*>(texture);
    // A texture of another renderer cannot be drawn here.
    if (own == nullptr || !own->belongsTo(context_.get())) return;
    sdlTexture = own->sdlTexture();
    SDL_SetTextureBlendMode(sdlTexture, mode);
  }
  SDL_SetRenderDrawBlendMode(renderer, mode);
  // A bad index spoils the whole call, as it would in SDL.
  if (!flattenVertices(vertices, indices) || vertexBuffer_.empty()) return;

  // NOTE: SDL's software renderer fills an untextured pair of triangles that
  // forms a rectangle with a blend mode of its own choosing (by alpha); one
  // triangle at a time keeps additive and replacing draws right.
  const bool oneByOne = software_ && sdlTexture == nullptr && blend != engine::BlendMode::Alpha;
  const int total = static_cast<int>(vertexBuffer_.size());
  const int step = oneByOne ? 3 : total;
  for (int first = 0; first < total; first += step) {
    SDL_RenderGeometry(renderer, sdlTexture, vertexBuffer_.data() + first, step, nullptr, 0);
  }
}

void SdlRenderBackend::setClip(std::optional<engine::Rect> clip) {
  SDL_Renderer* renderer = sdlRenderer();
  if (!clip) {
    clippedOut_ = false;
    SDL_RenderSetClipRect(renderer, nullptr);
    return;
  }
  // Edges to the nearest pixel boundary: a pixel is in when its centre is.
  const int left = static_cast<int>(std::lround(clip->minX()));
  const int top = static_cast<int>(std::lround(clip->minY()));
  const int right = static_cast<int>(std::lround(clip->maxX()));
  const int bottom = static_cast<int>(std::lround(clip->maxY()));
  clippedOut_ = right <= left || bottom <= top;
  if (clippedOut_) return;
  const SDL_Rect rect{left, top, right - left, bottom - top};
  SDL_RenderSetClipRect(renderer, &rect);
}

void SdlRenderBackend::endFrame() {
  if (!inFrame_) return;
  inFrame_ = false;
  SDL_Renderer* renderer = sdlRenderer();
  if (!window_) {
    SDL_RenderFlush(renderer);
  } else if (frame_) {
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderCopy(renderer, frame_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer);
  } else {
    // No render targets: keep a copy before presenting spoils the back buffer.
    capturedFrame_ = readCurrentTarget();
    SDL_RenderPresent(renderer);
  }
  ++framesFinished_;
}

}  // namespace sdl
