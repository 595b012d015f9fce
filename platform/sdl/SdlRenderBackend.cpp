#include "platform/sdl/SdlRenderBackend.h"

#include "platform/engine/Log.h"
#include "platform/sdl/SdlRenderContext.h"
#include "platform/sdl/Window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>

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

// The GL_RENDERER string of an OpenGL renderer's context, empty for others.
std::string glRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr) return {};
  if (std::string_view(info.name).substr(0, 6) != "opengl") return {};
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? std::string(reinterpret_cast<const char*>(name)) : std::string();
}

// False where OpenGL can only draw on the CPU for sure: Linux without a GPU
// device node (DRM, or the proprietary NVIDIA driver's own). Probing OpenGL
// there costs a context (and its memory) for nothing.
bool mayHaveGpu() {
#if defined(__linux__)
  std::error_code error;
  return std::filesystem::exists("/dev/dri", error) || std::filesystem::exists("/dev/nvidiactl", error);
#else
  return true;
#endif
}

SDL_Vertex sdlVertex(const engine::Vertex& v) {
  return SDL_Vertex{{v.x, v.y}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.u, v.v}};
}

}  // namespace

// A textured rectangle: two triangles over four corners, edges along the
// axes in both position and texture coordinates (not mirrored), one colour.
struct SdlRenderBackend::AxisAlignedQuad {
  SDL_FPoint min;
  SDL_FPoint max;
  SDL_FPoint uvMin;
  SDL_FPoint uvMax;
  SDL_Color color;
};

namespace {

using AxisAlignedQuad = SdlRenderBackend::AxisAlignedQuad;

SDL_Rect quadTarget(const AxisAlignedQuad& quad) {
  return {static_cast<int>(quad.min.x), static_cast<int>(quad.min.y), static_cast<int>(quad.max.x - quad.min.x),
          static_cast<int>(quad.max.y - quad.min.y)};
}

bool sameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

std::optional<AxisAlignedQuad> axisAlignedQuad(std::span<const SDL_Vertex> vertices) {
  if (vertices.size() != 6) return std::nullopt;
  AxisAlignedQuad quad{vertices[0].position, vertices[0].position, vertices[0].tex_coord,
                       vertices[0].tex_coord, vertices[0].color};
  for (const SDL_Vertex& v : vertices) {
    if (!sameColor(v.color, quad.color)) return std::nullopt;
    quad.min = {std::min(quad.min.x, v.position.x), std::min(quad.min.y, v.position.y)};
    quad.max = {std::max(quad.max.x, v.position.x), std::max(quad.max.y, v.position.y)};
    quad.uvMin = {std::min(quad.uvMin.x, v.tex_coord.x), std::min(quad.uvMin.y, v.tex_coord.y)};
    quad.uvMax = {std::max(quad.uvMax.x, v.tex_coord.x), std::max(quad.uvMax.y, v.tex_coord.y)};
  }
  if (!(quad.min.x < quad.max.x && quad.min.y < quad.max.y && quad.uvMin.x < quad.uvMax.x &&
        quad.uvMin.y < quad.uvMax.y)) {
    return std::nullopt;
  }
  // Corners numbered 0..3 (bit 0: right, bit 1: bottom). Each triangle has
  // three of them; SDL copies the pair as a rectangle only when both share
  // the top-left to bottom-right diagonal (the other split it draws as two
  // triangles), so the corners left out must be top-right and bottom-left.
  int missing[2] = {6, 6};
  int seen[2] = {0, 0};
  for (size_t i = 0; i < vertices.size(); ++i) {
    const SDL_Vertex& v = vertices[i];
    const bool right = v.position.x == quad.max.x;
    const bool bottom = v.position.y == quad.max.y;
    if ((!right && v.position.x != quad.min.x) || (!bottom && v.position.y != quad.min.y)) return std::nullopt;
    if (v.tex_coord.x != (right ? quad.uvMax.x : quad.uvMin.x) ||
        v.tex_coord.y != (bottom ? quad.uvMax.y : quad.uvMin.y)) {
      return std::nullopt;
    }
    const int corner = (right ? 1 : 0) | (bottom ? 2 : 0);
    const size_t triangle = i / 3;
    if ((seen[triangle] & (1 << corner)) != 0) return std::nullopt;
    seen[triangle] |= 1 << corner;
    missing[triangle] -= corner;
  }
  if (missing[0] * missing[1] != 2) return std::nullopt;  // one left out 1, the other 2
  return quad;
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
  const bool driverChosen = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (!driverChosen && !mayHaveGpu()) {
    engine::log("sdl: no GPU device here: using SDL's software renderer");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  } else {
    // The engine draws only when something changed: no vsync wait needed.
    context->renderer.reset(SDL_CreateRenderer(window->sdlWindow(), -1, SDL_RENDERER_ACCELERATED));
  }
  const std::string glRenderer = context->renderer ? glRendererName(context->renderer.get()) : std::string();
  if (!driverChosen && isCpuGlRenderer(glRenderer)) {
    // No GPU: SDL's software renderer, shown straight on the window rather
    // than through the emulated GPU (a hint the environment may override).
    engine::log("sdl: OpenGL draws on the CPU here (%s): using SDL's software renderer", glRenderer.c_str());
    context->renderer.reset();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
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
  if (window_) SDL_AddEventWatch(&SdlRenderBackend::watchEvents, this);
}

SdlRenderBackend::~SdlRenderBackend() {
  if (window_) SDL_DelEventWatch(&SdlRenderBackend::watchEvents, this);
}

int SDLCALL SdlRenderBackend::watchEvents(void* self, SDL_Event* event) {
  auto* backend = static_cast<SdlRenderBackend*>(self);
  switch (event->type) {
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: backend->contentsKept_ = false; break;
    case SDL_WINDOWEVENT:
      if (event->window.windowID != SDL_GetWindowID(backend->window_->sdlWindow())) break;
      switch (event->window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED: backend->contentsKept_ = false; break;
        default: break;
      }
      break;
    default: break;
  }
  return 1;
}

SDL_Renderer* SdlRenderBackend::sdlRenderer() const { return context_->renderer.get(); }

std::string SdlRenderBackend::rendererName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(sdlRenderer(), &info) != 0 || info.name == nullptr) return {};
  return info.name;
}

bool SdlRenderBackend::isCpuGlRenderer(std::string_view glRenderer) {
  for (const std::string_view cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (glRenderer.find(cpu) != std::string_view::npos) return true;
  }
  return false;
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

void SdlRenderBackend::startFrame() {
  SDL_Renderer* renderer = sdlRenderer();
  if (window_ && !prepareFrameTarget()) {
    frame_.reset();
    SDL_SetRenderTarget(renderer, nullptr);
  }
  inFrame_ = true;
  clippedOut_ = false;
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

void SdlRenderBackend::beginFrame(engine::Color4B clearColor) {
  startFrame();
  partialFrame_ = false;
  SDL_Renderer* renderer = sdlRenderer();
  SDL_SetRenderDrawColor(renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  SDL_RenderClear(renderer);
}

bool SdlRenderBackend::keepsContents() const {
  if (!contentsKept_) return false;
  if (!window_) return true;
  // The frame texture holds the picture; one of another size is made anew.
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(sdlRenderer(), &width, &height);
  return frame_ && width == frameWidth_ && height == frameHeight_;
}

void SdlRenderBackend::beginPartialFrame(engine::Color4B clearColor, std::span<const engine::Rect> damage) {
  if (!keepsContents()) {
    beginFrame(clearColor);
    return;
  }
  startFrame();
  partialFrame_ = true;
  presentRects_.clear();
  SDL_Renderer* renderer = sdlRenderer();
  SDL_SetRenderDrawColor(renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  for (const engine::Rect& rect : damage) {
    const SDL_Rect area{static_cast<int>(std::lround(rect.minX())), static_cast<int>(std::lround(rect.minY())),
                        static_cast<int>(std::lround(rect.size.width)),
                        static_cast<int>(std::lround(rect.size.height))};
    if (area.w <= 0 || area.h <= 0) continue;
    presentRects_.push_back(area);
    SDL_RenderFillRect(renderer, &area);
  }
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

void SdlRenderBackend::setPreparedQuadBudget(size_t bytes) { context_->preparedQuads.setBudget(bytes); }

size_t SdlRenderBackend::preparedQuadCount() const { return context_->preparedQuads.size(); }

void SdlRenderBackend::drawTexturedTriangles(SDL_Texture* texture, engine::BlendMode blend) {
  // Pairs of triangles in turn, as SDL's software renderer takes them: a pair
  // forming a quad is copied prepared; the triangles between such quads go to
  // SDL together, so it sees them in the same pairs.
  const std::span<const SDL_Vertex> all(vertexBuffer_);
  size_t runStart = 0;
  const auto drawRunUpTo = [&](size_t end) {
    if (end > runStart) {
      SDL_RenderGeometry(sdlRenderer(), texture, all.data() + runStart, static_cast<int>(end - runStart), nullptr, 0);
    }
    runStart = end;
  };
  size_t first = 0;
  while (first + 3 <= all.size()) {
    const std::optional<AxisAlignedQuad> quad =
        first + 6 <= all.size() ? axisAlignedQuad(all.subspan(first, 6)) : std::nullopt;
    if (!quad) {
      first += 3;
      continue;
    }
    drawRunUpTo(first);
    if (drawPreparedQuad(texture, *quad, blend)) runStart = first + 6;
    first += 6;
  }
  drawRunUpTo(all.size());
}

std::optional<PreparedQuadCache::Key> SdlRenderBackend::preparedQuadKey(SDL_Texture* texture,
                                                                       const AxisAlignedQuad& quad) {
  if (quad.uvMin.x < 0.0f || quad.uvMin.y < 0.0f || quad.uvMax.x > 1.0f || quad.uvMax.y > 1.0f) {
    return std::nullopt;
  }
  int textureWidth = 0;
  int textureHeight = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight) != 0) return std::nullopt;
  // The rectangles SDL's software renderer copies for such a quad (truncated
  // as it does), so both draw the same pixels.
  const float width = static_cast<float>(textureWidth);
  const float height = static_cast<float>(textureHeight);
  SDL_Rect source;
  source.x = static_cast<int>(quad.uvMin.x * width);
  source.y = static_cast<int>(quad.uvMin.y * height);
  source.w = static_cast<int>(quad.uvMax.x * width - static_cast<float>(source.x));
  source.h = static_cast<int>(quad.uvMax.y * height - static_cast<float>(source.y));
  const SDL_Rect target = quadTarget(quad);
  if (source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0) return std::nullopt;
  const SDL_Color& c = quad.color;
  const bool untinted = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
  // An unscaled, untinted copy is already a plain blit.
  if (untinted && source.w == target.w && source.h == target.h) return std::nullopt;
  return PreparedQuadCache::Key{texture, source, target.w, target.h, c};
}

bool SdlRenderBackend::drawPreparedQuad(SDL_Texture* texture, const AxisAlignedQuad& quad,
                                        engine::BlendMode blend) {
  const std::optional<PreparedQuadCache::Key> key = preparedQuadKey(texture, quad);
  if (!key) return false;
  const SDL_Rect target = quadTarget(quad);
  const std::optional<PreparedQuadCache::Prepared> prepared = context_->preparedQuads.find(sdlRenderer(), *key);
  if (!prepared) return false;
  const bool replaces = blend == engine::BlendMode::Alpha && prepared->opaque;
  SDL_SetTextureBlendMode(prepared->texture, replaces ? SDL_BLENDMODE_NONE : sdlBlendMode(blend));
  return SDL_RenderCopy(sdlRenderer(), prepared->texture, nullptr, &target) == 0;
}

// The flattened vertices are all quads drawn from prepared copies already made.
bool SdlRenderBackend::drawsFromCopiesOnly(SDL_Texture* texture) const {
  if (!software_ || context_->preparedQuads.budget() == 0 || vertexBuffer_.size() % 6 != 0) return false;
  const std::span<const SDL_Vertex> all(vertexBuffer_);
  for (size_t first = 0; first < all.size(); first += 6) {
    const std::optional<AxisAlignedQuad> quad = axisAlignedQuad(all.subspan(first, 6));
    if (!quad) return false;
    const std::optional<PreparedQuadCache::Key> key = preparedQuadKey(texture, *quad);
    if (!key || !context_->preparedQuads.contains(*key)) return false;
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
  const SdlTexture* own = nullptr;
  if (texture != nullptr) {
    own = dynamic_cast<const SdlTexture*>(texture);
    // A texture of another renderer cannot be drawn here.
    if (own == nullptr || !own->belongsTo(context_.get())) return;
    sdlTexture = own->sdlTexture();
    // An image that could not be decoded draws nothing.
    if (sdlTexture == nullptr) return;
    SDL_SetTextureBlendMode(sdlTexture, mode);
  }
  SDL_SetRenderDrawBlendMode(renderer, mode);
  // A bad index spoils the whole call, as it would in SDL.
  if (!flattenVertices(vertices, indices) || vertexBuffer_.empty()) return;
  if (own != nullptr && own->isTrimmed() && !drawsFromCopiesOnly(sdlTexture)) own->restorePixels();
  if (software_ && sdlTexture != nullptr && context_->preparedQuads.budget() > 0) {
    drawTexturedTriangles(sdlTexture, blend);
    return;
  }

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
    presentFrameTexture();
  } else {
    // No render targets: keep a copy before presenting spoils the back buffer.
    capturedFrame_ = readCurrentTarget();
    SDL_RenderPresent(renderer);
  }
  contentsKept_ = !window_ || frame_ != nullptr;
  ++framesFinished_;
}

void SdlRenderBackend::presentFrameTexture() {
  SDL_Renderer* renderer = sdlRenderer();
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderSetClipRect(renderer, nullptr);
  if (!partialFrame_) {
    SDL_RenderCopy(renderer, frame_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer);
    return;
  }
  // Nothing changed: the screen still shows the last frame.
  if (presentRects_.empty()) return;
  if (!software_) {
    // After a present the back buffer is undefined: all of it again.
    SDL_RenderCopy(renderer, frame_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer);
    return;
  }
  // The software renderer draws into the window's surface: copy and show
  // just the damage.
  for (const SDL_Rect& rect : presentRects_) SDL_RenderCopy(renderer, frame_.get(), &rect, &rect);
  SDL_RenderFlush(renderer);
  SDL_UpdateWindowSurfaceRects(window_->sdlWindow(), presentRects_.data(), static_cast<int>(presentRects_.size()));
}

}  // namespace sdl
