#include "platform/sdl/SdlRenderBackend.h"

#include "platform/engine/Log.h"
#include "platform/sdl/LinearStretch.h"
#include "platform/sdl/OpaqueInterior.h"
#include "platform/sdl/PixelBlends.h"
#include "platform/sdl/SdlRenderContext.h"
#include "platform/sdl/Window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <vector>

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

struct SdlRenderBackend::KnownQuad {
  AxisAlignedQuad quad;
  PreparedQuadCache::Key key;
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

// The texels SDL's software renderer copies for texture coordinates
// (truncated as it does).
SDL_Rect sourceRectOf(float uMin, float vMin, float uMax, float vMax, int textureWidth, int textureHeight) {
  const float width = static_cast<float>(textureWidth);
  const float height = static_cast<float>(textureHeight);
  SDL_Rect source;
  source.x = static_cast<int>(uMin * width);
  source.y = static_cast<int>(vMin * height);
  source.w = static_cast<int>(uMax * width - static_cast<float>(source.x));
  source.h = static_cast<int>(vMax * height - static_cast<float>(source.y));
  return source;
}

// Two triangles of one colour covering an upright rectangle: the pixels SDL
// fills for it.
std::optional<SDL_Rect> plainRect(std::span<const SDL_Vertex> six) {
  SDL_FPoint min = six[0].position;
  SDL_FPoint max = min;
  for (const SDL_Vertex& v : six) {
    if (!sameColor(v.color, six[0].color)) return std::nullopt;
    min = {std::min(min.x, v.position.x), std::min(min.y, v.position.y)};
    max = {std::max(max.x, v.position.x), std::max(max.y, v.position.y)};
  }
  if (!(min.x < max.x && min.y < max.y)) return std::nullopt;
  // Every vertex on a corner, each triangle three different ones, the two
  // sharing a diagonal.
  int seen[2] = {0, 0};
  for (size_t i = 0; i < six.size(); ++i) {
    const SDL_FPoint p = six[i].position;
    if ((p.x != min.x && p.x != max.x) || (p.y != min.y && p.y != max.y)) return std::nullopt;
    const int corner = (p.x == max.x ? 1 : 0) | (p.y == max.y ? 2 : 0);
    if ((seen[i / 3] & (1 << corner)) != 0) return std::nullopt;
    seen[i / 3] |= 1 << corner;
  }
  const int missing0 = 15 & ~seen[0];
  const int missing1 = 15 & ~seen[1];
  // Left out: top right and bottom left, or top left and bottom right.
  const bool diagonal = (missing0 | missing1) == (2 | 4) || (missing0 | missing1) == (1 | 8);
  if (!diagonal || missing0 == missing1) return std::nullopt;
  constexpr float kFarthest = 1 << 24;
  if (std::fabs(min.x) > kFarthest || std::fabs(min.y) > kFarthest || max.x - min.x > kFarthest ||
      max.y - min.y > kFarthest) {
    return std::nullopt;
  }
  // SDL's triangles put their corners on whole pixels (truncating), and cover [min, max).
  const int left = static_cast<int>(min.x);
  const int top = static_cast<int>(min.y);
  const int right = static_cast<int>(max.x);
  const int bottom = static_cast<int>(max.y);
  if (right <= left || bottom <= top) return std::nullopt;
  return SDL_Rect{left, top, right - left, bottom - top};
}

bool samePlace(const SDL_Vertex& a, const SDL_Vertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
         a.tex_coord.y == b.tex_coord.y;
}

ProjectedQuadFiller::Corner cornerOf(const SDL_Vertex& v) {
  return {v.position.x, v.position.y, v.tex_coord.x, v.tex_coord.y};
}

// Two triangles of one colour sharing a diagonal, forming a parallelogram
// in both position and texture coordinates, not upright (a textured
// rectangle rotated flat): its corners in order around it. SDL maps each such triangle by the
// same affine map, which the filler follows exactly.
std::optional<std::array<ProjectedQuadFiller::Corner, 4>> parallelogramCorners(std::span<const SDL_Vertex> six) {
  if (six.size() != 6) return std::nullopt;
  for (const SDL_Vertex& v : six) {
    if (!sameColor(v.color, six[0].color)) return std::nullopt;
  }
  int sharedA[2] = {-1, -1};  // vertices of the first triangle also in the second
  int sharedCount = 0;
  int shared[3] = {-1, -1, -1};  // per vertex of the second: its twin in the first
  for (int b = 0; b < 3; ++b) {
    for (int a = 0; a < 3; ++a) {
      if (!samePlace(six[static_cast<size_t>(a)], six[static_cast<size_t>(3 + b)])) continue;
      if (sharedCount == 2) return std::nullopt;
      sharedA[sharedCount++] = a;
      shared[b] = a;
      break;
    }
  }
  if (sharedCount != 2 || sharedA[0] == sharedA[1]) return std::nullopt;
  const int loneA = 3 - sharedA[0] - sharedA[1];
  int loneB = 0;
  while (shared[loneB] >= 0) ++loneB;
  const SDL_Vertex& p = six[static_cast<size_t>(loneA)];
  const SDL_Vertex& q = six[static_cast<size_t>(sharedA[0])];
  const SDL_Vertex& r = six[static_cast<size_t>(3 + loneB)];
  const SDL_Vertex& t = six[static_cast<size_t>(sharedA[1])];
  // The lone corners on either side of the diagonal q-t, and p + r = q + t.
  const auto side = [&](const SDL_Vertex& v) {
    return (t.position.x - q.position.x) * (v.position.y - q.position.y) -
           (t.position.y - q.position.y) * (v.position.x - q.position.x);
  };
  if (!(side(p) * side(r) < 0.0f)) return std::nullopt;
  // Upright ones (mirrored, or split the other way) stay SDL's: it copies
  // such pixels exactly as before.
  const bool upright = (p.position.x == q.position.x || p.position.y == q.position.y) &&
                       (r.position.x == q.position.x || r.position.y == q.position.y);
  if (upright) return std::nullopt;
  const auto near = [](float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; };
  constexpr float kPixel = 1e-3f;
  constexpr float kTexel = 1e-6f;
  if (!near(p.position.x + r.position.x, q.position.x + t.position.x, kPixel) ||
      !near(p.position.y + r.position.y, q.position.y + t.position.y, kPixel) ||
      !near(p.tex_coord.x + r.tex_coord.x, q.tex_coord.x + t.tex_coord.x, kTexel) ||
      !near(p.tex_coord.y + r.tex_coord.y, q.tex_coord.y + t.tex_coord.y, kTexel)) {
    return std::nullopt;
  }
  return std::array{cornerOf(p), cornerOf(q), cornerOf(r), cornerOf(t)};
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

std::shared_ptr<SdlRenderBackend> SdlRenderBackend::createForWindow(std::shared_ptr<Window> window,
                                                                   bool sharedMemoryFrame) {
  if (!window) return nullptr;
  auto context = std::make_shared<Context>();
  if (!context->runtime.ready()) return nullptr;
  context->window = window;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  const char* chosenDriver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const bool driverChosen = chosenDriver != nullptr;
  const bool softwareChosen = driverChosen && SDL_strcasecmp(chosenDriver, "software") == 0;
  if (!driverChosen && !mayHaveGpu()) {
    engine::log("sdl: no GPU device here: using SDL's software renderer");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  } else if (!softwareChosen) {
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
  if (!context->renderer && sharedMemoryFrame) {
    const engine::Size size = window->drawableSize();
    context->shmFrame = XShmFrame::create(window->sdlWindow(), static_cast<int>(size.width),
                                          static_cast<int>(size.height));
    if (context->shmFrame) context->renderer.reset(SDL_CreateSoftwareRenderer(context->shmFrame->surface()));
    if (!context->renderer) context->shmFrame.reset();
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
        case SDL_WINDOWEVENT_EXPOSED:
          // The shared frame is our own memory: only the screen lost the
          // picture (presentKeptPicture puts it back).
          if (!backend->drawsOnSharedFrame()) backend->contentsKept_ = false;
          break;
        case SDL_WINDOWEVENT_SHOWN:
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
  const SDL_Point size = targetSize();
  return {static_cast<float>(size.x), static_cast<float>(size.y)};
}

SDL_Point SdlRenderBackend::targetSize() const {
  SDL_Point size{0, 0};
  if (drawsOnSharedFrame()) {
    // The frame takes the window's size when the next frame begins.
    SDL_GetWindowSizeInPixels(window_->sdlWindow(), &size.x, &size.y);
    return size;
  }
  // During a frame the target is the frame texture, made at this same size.
  SDL_GetRendererOutputSize(sdlRenderer(), &size.x, &size.y);
  return size;
}

bool SdlRenderBackend::drawsOnSharedFrame() const { return context_->shmFrame != nullptr; }

void SdlRenderBackend::fitSharedFrame() {
  if (!drawsOnSharedFrame()) return;
  XShmFrame& frame = *context_->shmFrame;
  const SDL_Point size = targetSize();
  if (size.x == frame.width() && size.y == frame.height()) return;
  SDL_Renderer* renderer = sdlRenderer();
  // Whatever is queued was drawn for the old size and memory.
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderFlush(renderer);
  const XShmFrame::Resized resized = frame.resize(size.x, size.y);
  if (resized == XShmFrame::Resized::Refused) {
    engine::log("sdl: no shared memory for a %dx%d frame; drawing it at %dx%d", size.x, size.y, frame.width(),
                frame.height());
  }
  contentsKept_ = false;
  // A recalled picture is whole in memory, not yet on screen.
  presentWhole_ = resized == XShmFrame::Resized::Recalled;
  recalledSize_ = presentWhole_ ? std::optional(size) : std::nullopt;
  SDL_RenderSetViewport(renderer, nullptr);
}

bool SdlRenderBackend::presentKeptPicture() {
  if (!drawsOnSharedFrame() || inFrame_ || framesFinished_ == 0 || !keepsContents()) return false;
  return context_->shmFrame->present({});
}

bool SdlRenderBackend::recallsPicture() const {
  if (!drawsOnSharedFrame() || keepsContents() || framesFinished_ == 0) return false;
  const SDL_Point size = targetSize();
  if (recalledSize_ && recalledSize_->x == size.x && recalledSize_->y == size.y) return true;
  return context_->shmFrame->recalls(size.x, size.y);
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

bool SdlRenderBackend::drawsOnWindowSurface() const { return window_ && software_; }

void SdlRenderBackend::startFrame() {
  SDL_Renderer* renderer = sdlRenderer();
  if (drawsOnWindowSurface()) {
    // The window's surface keeps its picture between frames, and SDL makes
    // it anew at each new size (the shared frame takes the new size): no
    // frame texture to fill, copy and resize.
    fitSharedFrame();
    SDL_GetRendererOutputSize(renderer, &frameWidth_, &frameHeight_);
  } else if (window_ && !prepareFrameTarget()) {
    frame_.reset();
    SDL_SetRenderTarget(renderer, nullptr);
  }
  SDL_Point size{0, 0};
  SDL_GetRendererOutputSize(renderer, &size.x, &size.y);
  drawingSize_ = size;
  if (size.x != lastFrameSize_.x || size.y != lastFrameSize_.y) {
    context_->preparedQuads.frameSizeChanged(size.x, size.y);
    lastFrameSize_ = size;
  }
  inFrame_ = true;
  pendingClear_.reset();
  clippedOut_ = false;
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

void SdlRenderBackend::beginFrame(engine::Color4B clearColor) {
  startFrame();
  partialFrame_ = false;
  // Cleared before the first draw, unless that is a backdrop hiding it all.
  pendingClear_ = clearColor;
}

void SdlRenderBackend::clearIfPending() {
  if (!pendingClear_) return;
  const engine::Color4B color = *pendingClear_;
  pendingClear_.reset();
  SDL_Renderer* renderer = sdlRenderer();
  SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
  SDL_RenderClear(renderer);
}

bool SdlRenderBackend::keepsContents() const {
  if (!contentsKept_) return false;
  if (!window_) return true;
  // The frame texture (or the window's surface) holds the picture; one of
  // another size is made anew.
  const SDL_Point size = targetSize();
  return (frame_ || drawsOnWindowSurface()) && size.x == frameWidth_ && size.y == frameHeight_;
}

void SdlRenderBackend::beginPartialFrame(engine::Color4B clearColor, std::span<const engine::Rect> damage) {
  if (!keepsContents() && !recallsPicture()) {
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
  // Every pair a quad whose key restoreWhatIsRead found: taken from there.
  const bool keysKnown = !knownQuads_.empty() && knownQuads_.size() * 6 == all.size();
  size_t first = 0;
  while (first + 3 <= all.size()) {
    if (keysKnown) {
      const KnownQuad& known = knownQuads_[first / 6];
      drawRunUpTo(first);
      if (drawPreparedQuad(known.key, known.quad, blend)) runStart = first + 6;
      first += 6;
      continue;
    }
    const std::optional<AxisAlignedQuad> quad =
        first + 6 <= all.size() ? axisAlignedQuad(all.subspan(first, 6)) : std::nullopt;
    if (!quad) {
      const auto rotated = ownFills_ && first + 6 <= all.size() ? parallelogramCorners(all.subspan(first, 6))
                                                                        : std::nullopt;
      if (!rotated) {
        first += 3;
        continue;
      }
      drawRunUpTo(first);
      if (drawRotatedQuad(texture, *rotated, all[first].color, blend)) runStart = first + 6;
      first += 6;
      continue;
    }
    drawRunUpTo(first);
    const std::optional<PreparedQuadCache::Key> key = preparedQuadKey(texture, *quad);
    if (key ? drawPreparedQuad(*key, *quad, blend) : drawPlainCopy(texture, *quad, blend)) runStart = first + 6;
    first += 6;
  }
  drawRunUpTo(all.size());
}

std::optional<PreparedQuadCache::Key> SdlRenderBackend::preparedQuadKey(SDL_Texture* texture,
                                                                       const AxisAlignedQuad& quad) const {
  if (quad.uvMin.x < 0.0f || quad.uvMin.y < 0.0f || quad.uvMax.x > 1.0f || quad.uvMax.y > 1.0f) {
    return std::nullopt;
  }
  int textureWidth = 0;
  int textureHeight = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight) != 0) return std::nullopt;
  // The rectangles SDL's software renderer copies for such a quad (truncated
  // as it does), so both draw the same pixels.
  const SDL_Rect source = sourceRectOf(quad.uvMin.x, quad.uvMin.y, quad.uvMax.x, quad.uvMax.y, textureWidth,
                                       textureHeight);
  const SDL_Rect target = quadTarget(quad);
  if (source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0) return std::nullopt;
  const SDL_Color& c = quad.color;
  const bool untinted = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
  // An unscaled, untinted copy is already a plain blit.
  if (untinted && source.w == target.w && source.h == target.h) return std::nullopt;
  return PreparedQuadCache::Key{texture, source, target.w, target.h, c, partShown(source, target)};
}

SDL_Rect SdlRenderBackend::partShown(const SDL_Rect& source, const SDL_Rect& target) const {
  // Only an image hanging over both edges of the frame (a backdrop larger
  // than the window, which stays put) is made in part: a smaller one moving
  // across an edge keeps one copy for all its places.
  const SDL_Point frame = drawingSize_;
  const bool acrossWidth = target.x < 0 && target.x + target.w > frame.x;
  const bool acrossHeight = target.y < 0 && target.y + target.h > frame.y;
  if (!(acrossWidth || acrossHeight) || source.w < 2 || source.h < 2) return {};
  const SDL_Rect whole{0, 0, frame.x, frame.y};
  SDL_Rect shown{};
  if (SDL_IntersectRect(&whole, &target, &shown) != SDL_TRUE) return {};
  return {shown.x - target.x, shown.y - target.y, shown.w, shown.h};
}

namespace {

// The rows of its source a prepared copy is made from.
SourceRows rowsReadBy(const PreparedQuadCache::Key& key) {
  // A copy made in part reads only the rows that part samples.
  return SDL_RectEmpty(&key.part) ? SourceRows{key.sourceRect.y, key.sourceRect.y + key.sourceRect.h}
                                  : sourceRowsRead(key.sourceRect, key.height, key.part);
}

}  // namespace

bool SdlRenderBackend::drawPreparedQuad(const PreparedQuadCache::Key& key, const AxisAlignedQuad& quad,
                                        engine::BlendMode blend) {
  const SDL_Rect whole = quadTarget(quad);
  const SDL_Rect made = key.madePart();
  const SDL_Rect target{whole.x + made.x, whole.y + made.y, made.w, made.h};
  std::optional<PreparedQuadCache::Prepared> prepared =
      context_->preparedQuads.find(sdlRenderer(), key, readsPacked_ != nullptr ? &packedReader_ : nullptr);
  if (!prepared && readsPacked_ != nullptr) {
    // Rows the packed bands cannot give (a source a pixel thin) come back
    // into the texture, and the copy is made from there.
    const SourceRows rows = rowsReadBy(key);
    readsPacked_->restoreRows(rows.top - 1, rows.bottom + 1);
    prepared = context_->preparedQuads.find(sdlRenderer(), key);
  }
  if (!prepared) return false;
  const bool replaces = blend == engine::BlendMode::Alpha && prepared->opaque;
  int width = 0;
  int height = 0;
  const bool unscaled = SDL_QueryTexture(prepared->texture, nullptr, nullptr, &width, &height) == 0 &&
                        width == target.w && height == target.h;
  if (blend != engine::BlendMode::Additive && unscaled) {
    const bool blends = blend == engine::BlendMode::Alpha && !replaces;
    if (copyTextureOntoFrame(prepared->texture, {0, 0, target.w, target.h}, {target.x, target.y},
                             blends ? prepared->interior : SDL_Rect{}, blends ? Copy::Blend : Copy::Replace)) {
      return true;
    }
  }
  if (blend == engine::BlendMode::Alpha && !replaces && !SDL_RectEmpty(&prepared->interior)) {
    return copyAroundInterior(prepared->texture, {0, 0, target.w, target.h}, target, prepared->interior);
  }
  SDL_SetTextureBlendMode(prepared->texture, replaces ? SDL_BLENDMODE_NONE : sdlBlendMode(blend));
  return SDL_RenderCopy(sdlRenderer(), prepared->texture, nullptr, &target) == 0;
}

std::optional<SdlRenderBackend::FramePixels> SdlRenderBackend::framePixels() {
  if (!software_ || !ownFills_ || !frameBlends_) return std::nullopt;
  SDL_Renderer* renderer = sdlRenderer();
  if (SDL_GetRenderTarget(renderer) != nullptr) return std::nullopt;
  SDL_Surface* surface = context_->shmFrame ? context_->shmFrame->surface() : context_->surface.get();
  if (surface == nullptr || SDL_MUSTLOCK(surface) || surface->pixels == nullptr || surface->pitch % 4 != 0) {
    return std::nullopt;
  }
  const Uint32 format = surface->format->format;
  if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_RGB888) return std::nullopt;
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer, &viewport);
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  if (viewport.x != 0 || viewport.y != 0 || viewport.w != surface->w || viewport.h != surface->h || scaleX != 1.0f ||
      scaleY != 1.0f) {
    return std::nullopt;
  }
  // Whatever SDL still holds queued lands first.
  SDL_RenderFlush(renderer);
  return FramePixels{static_cast<uint32_t*>(surface->pixels), surface->pitch / 4,
                     format == SDL_PIXELFORMAT_ARGB8888 ? 0xff000000u : 0u, drawableArea()};
}

void SdlRenderBackend::copyOntoFrame(const FramePixels& frame, const uint32_t* pixels, int pitch, SDL_Point to,
                                     int width, int height, const SDL_Rect& interior, Copy copy) {
  // Clipped as SDL clips a blit: to what may be drawn now.
  const int left = std::max(to.x, frame.area.left);
  const int top = std::max(to.y, frame.area.top);
  const int right = std::min(to.x + width, frame.area.right);
  const int bottom = std::min(to.y + height, frame.area.bottom);
  const bool hasInterior = copy == Copy::Blend && !SDL_RectEmpty(&interior);
  const int innerLeft = to.x + interior.x;
  const int innerRight = innerLeft + interior.w;
  for (int y = top; y < bottom; ++y) {
    uint32_t* row = frame.data + static_cast<std::ptrdiff_t>(y) * frame.pitch;
    const uint32_t* from = pixels + static_cast<std::ptrdiff_t>(y - to.y) * pitch;
    const auto run = [&](int first, int last, Copy how) {
      first = std::max(first, left);
      last = std::min(last, right);
      if (last <= first) return;
      if (how == Copy::Replace) {
        copyPixelRow(row + first, from + (first - to.x), last - first, frame.alphaMask);
      } else {
        blendPixelRow(row + first, from + (first - to.x), last - first, RowFill::Fastest);
      }
    };
    const bool inInterior = hasInterior && y - to.y >= interior.y && y - to.y < interior.y + interior.h;
    if (!inInterior) {
      run(left, right, copy);
      continue;
    }
    run(left, innerLeft, Copy::Blend);
    run(innerLeft, innerRight, Copy::Replace);
    run(innerRight, right, Copy::Blend);
  }
}

bool SdlRenderBackend::copyTextureOntoFrame(SDL_Texture* texture, const SDL_Rect& source, SDL_Point to,
                                            const SDL_Rect& interior, Copy copy) {
  Uint32 format = 0;
  int access = 0;
  int width = 0;
  int height = 0;
  if (SDL_QueryTexture(texture, &format, &access, &width, &height) != 0 || format != SDL_PIXELFORMAT_ARGB8888 ||
      access != SDL_TEXTUREACCESS_STREAMING || source.x < 0 || source.y < 0 || source.w <= 0 || source.h <= 0 ||
      source.x + source.w > width || source.y + source.h > height) {
    return false;
  }
  const std::optional<FramePixels> frame = framePixels();
  if (!frame) return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) return false;
  const uint32_t* first =
      static_cast<const uint32_t*>(pixels) + static_cast<std::ptrdiff_t>(source.y) * (pitch / 4) + source.x;
  copyOntoFrame(*frame, first, pitch / 4, to, source.w, source.h, interior, copy);
  SDL_UnlockTexture(texture);
  return true;
}

bool SdlRenderBackend::drawPlainCopy(SDL_Texture* texture, const AxisAlignedQuad& quad, engine::BlendMode blend) {
  const SDL_Color& c = quad.color;
  const bool untinted = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
  int width = 0;
  int height = 0;
  if (blend == engine::BlendMode::Additive || !untinted || quad.uvMin.x < 0.0f || quad.uvMin.y < 0.0f ||
      quad.uvMax.x > 1.0f || quad.uvMax.y > 1.0f ||
      SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) {
    return false;
  }
  // The rectangles SDL copies for it, as preparedQuadKey takes them.
  const SDL_Rect source = sourceRectOf(quad.uvMin.x, quad.uvMin.y, quad.uvMax.x, quad.uvMax.y, width, height);
  const SDL_Rect target = quadTarget(quad);
  if (source.w != target.w || source.h != target.h) return false;
  return copyTextureOntoFrame(texture, source, {target.x, target.y}, SDL_Rect{},
                              blend == engine::BlendMode::None ? Copy::Replace : Copy::Blend);
}

bool SdlRenderBackend::copyAroundInterior(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& target,
                                          const SDL_Rect& interior) {
  SDL_Renderer* renderer = sdlRenderer();
  const auto copy = [&](const SDL_Rect& part) {
    if (SDL_RectEmpty(&part)) return true;
    const SDL_Rect from{source.x + part.x, source.y + part.y, part.w, part.h};
    const SDL_Rect to{target.x + part.x, target.y + part.y, part.w, part.h};
    return SDL_RenderCopy(renderer, texture, &from, &to) == 0;
  };
  // Each copy keeps the blend mode it was queued with.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  bool copied = true;
  for (const SDL_Rect& part : partsAround(interior, source.w, source.h)) copied = copy(part) && copied;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  return copy(interior) && copied;
}

void SdlRenderBackend::restoreWhatIsRead(const SdlTexture& texture, SDL_Texture* sdlTexture) {
  knownQuads_.clear();
  if (!software_ || context_->preparedQuads.budget() == 0 || vertexBuffer_.size() % 6 != 0) {
    texture.restorePixels();
    return;
  }
  // Quads drawn from copies already made read nothing; the others read the
  // rows of their source rectangles, and only those.
  const std::span<const SDL_Vertex> all(vertexBuffer_);
  struct Missing {
    PreparedQuadCache::Key key;
    SourceRows rows;
  };
  std::vector<Missing> missing;
  for (size_t first = 0; first < all.size(); first += 6) {
    const std::optional<AxisAlignedQuad> quad = axisAlignedQuad(all.subspan(first, 6));
    const std::optional<PreparedQuadCache::Key> key = quad ? preparedQuadKey(sdlTexture, *quad) : std::nullopt;
    if (!key) {
      knownQuads_.clear();
      texture.restorePixels();
      return;
    }
    knownQuads_.push_back({*quad, *key});
    if (!context_->preparedQuads.contains(*key)) missing.push_back({*key, rowsReadBy(*key)});
  }
  std::stable_sort(missing.begin(), missing.end(),
                   [](const Missing& a, const Missing& b) { return a.rows.top < b.rows.top; });
  if (texture.readsPackedRows()) {
    // Made from the packed rows, going down the sheet (each band unpacked
    // about once): the texture's pages stay given back.
    readsPacked_ = &texture;
    packedReader_ = {SdlTexture::mostPackedRows(),
                     [&texture](int top, int bottom) { return texture.packedRows(top, bottom); }};
    for (const Missing& m : missing) static_cast<void>(context_->preparedQuads.find(sdlRenderer(), m.key, &packedReader_));
    return;
  }
  // Sprites far apart on a sheet leave the rows between them packed (and a
  // row each side is unpacked, to be safe).
  for (size_t at = 0; at < missing.size();) {
    SourceRows merged{missing[at].rows.top - 1, missing[at].rows.bottom + 1};
    for (++at; at < missing.size() && missing[at].rows.top - 1 <= merged.bottom; ++at) {
      merged.bottom = std::max(merged.bottom, missing[at].rows.bottom + 1);
    }
    texture.restoreRows(merged.top, merged.bottom);
  }
}

bool SdlRenderBackend::drawRotatedQuad(SDL_Texture* texture, const std::array<ProjectedQuadFiller::Corner, 4>& corners,
                                       SDL_Color color, engine::BlendMode blend) {
  // As SDL copies a rotated rectangle: scaled and tinted first (the prepared
  // texture), then turned pixel by pixel.
  float uMin = corners[0].u, uMax = uMin, vMin = corners[0].v, vMax = vMin;
  for (const ProjectedQuadFiller::Corner& c : corners) {
    uMin = std::min(uMin, c.u);
    uMax = std::max(uMax, c.u);
    vMin = std::min(vMin, c.v);
    vMax = std::max(vMax, c.v);
  }
  if (uMin < 0.0f || vMin < 0.0f || uMax > 1.0f || vMax > 1.0f || !(uMin < uMax) || !(vMin < vMax)) return false;
  int textureWidth = 0;
  int textureHeight = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight) != 0) return false;
  const SDL_Rect source = sourceRectOf(uMin, vMin, uMax, vMax, textureWidth, textureHeight);
  const auto length = [](const ProjectedQuadFiller::Corner& a, const ProjectedQuadFiller::Corner& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
  };
  const bool acrossFirst = std::fabs(corners[1].u - corners[0].u) > std::fabs(corners[1].v - corners[0].v);
  const float across = acrossFirst ? length(corners[0], corners[1]) : length(corners[1], corners[2]);
  const float down = acrossFirst ? length(corners[1], corners[2]) : length(corners[0], corners[1]);
  const int width = static_cast<int>(std::lround(across));
  const int height = static_cast<int>(std::lround(down));
  if (source.w <= 0 || source.h <= 0 || width <= 0 || height <= 0) return false;
  const PreparedQuadCache::Key key{texture, source, width, height, color};
  const std::optional<PreparedQuadCache::Prepared> prepared = context_->preparedQuads.find(sdlRenderer(), key);
  if (!prepared) return false;
  std::array<ProjectedQuadFiller::Corner, 4> onPrepared = corners;
  for (ProjectedQuadFiller::Corner& c : onPrepared) {
    c.u = (c.u - uMin) / (uMax - uMin);
    c.v = (c.v - vMin) / (vMax - vMin);
  }
  return fillProjectedQuad(prepared->texture, onPrepared, SDL_Color{255, 255, 255, 255}, blend,
                           ProjectedQuadFiller::Sampling::AtPixelCentres);
}

void SdlRenderBackend::drawPlainTriangles() {
  // As drawTexturedTriangles: see-through rectangles come from the band,
  // the triangles between them go to SDL together.
  const std::span<const SDL_Vertex> all(vertexBuffer_);
  size_t runStart = 0;
  const auto drawRunUpTo = [&](size_t end) {
    if (end > runStart) {
      SDL_RenderGeometry(sdlRenderer(), nullptr, all.data() + runStart, static_cast<int>(end - runStart), nullptr, 0);
    }
    runStart = end;
  };
  size_t first = 0;
  while (first + 3 <= all.size()) {
    const std::optional<SDL_Rect> rect = first + 6 <= all.size() ? plainRect(all.subspan(first, 6)) : std::nullopt;
    const SDL_Color color = all[first].color;
    if (!rect) {
      first += 3;
      continue;
    }
    drawRunUpTo(first);
    if (color.a == 0 || (color.a == 255 ? fillOpaqueRect(*rect, color) : fillSeeThroughRect(*rect, color))) {
      runStart = first + 6;
    }
    first += 6;
  }
  drawRunUpTo(all.size());
}

bool SdlRenderBackend::fillOpaqueRect(const SDL_Rect& rect, SDL_Color color) {
  // Blending an opaque colour replaces: SDL's plain fill does that fast.
  SDL_Renderer* renderer = sdlRenderer();
  SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  const bool filled = SDL_RenderFillRect(renderer, &rect) == 0;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  return filled;
}

bool SdlRenderBackend::fillSeeThroughRect(const SDL_Rect& rect, SDL_Color color) {
  const uint32_t rgb = uint32_t{color.r} << 16 | uint32_t{color.g} << 8 | color.b;
  if (const std::optional<FramePixels> frame = framePixels()) {
    // As SDL blends the band below, row by row.
    const int left = std::max(rect.x, frame->area.left);
    const int right = std::min(rect.x + rect.w, frame->area.right);
    const int bottom = std::min(rect.y + rect.h, frame->area.bottom);
    for (int y = std::max(rect.y, frame->area.top); y < bottom && left < right; ++y) {
      blendColorRow(frame->data + static_cast<std::ptrdiff_t>(y) * frame->pitch + left, right - left, rgb, color.a,
                    frame->alphaMask, RowFill::Fastest);
    }
    return true;
  }
  // SDL blends a fill pixel by pixel; copying an opaque texture of the
  // colour at the colour's alpha takes its fast blitter.
  constexpr int kBandHeight = 64;
  if (!band_ || bandWidth_ < rect.w) {
    band_.reset(SDL_CreateTexture(sdlRenderer(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, rect.w,
                                  kBandHeight));
    bandWidth_ = band_ ? rect.w : 0;
    bandColor_.reset();
    if (!band_) return false;
    SDL_SetTextureBlendMode(band_.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(band_.get(), SDL_ScaleModeNearest);
  }
  if (bandColor_ != rgb) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(band_.get(), nullptr, &pixels, &pitch) != 0) return false;
    for (int y = 0; y < kBandHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
      std::fill_n(row, bandWidth_, rgb);
    }
    SDL_UnlockTexture(band_.get());
    bandColor_ = rgb;
  }
  SDL_SetTextureAlphaMod(band_.get(), color.a);
  for (int top = 0; top < rect.h; top += kBandHeight) {
    const int height = std::min(kBandHeight, rect.h - top);
    const SDL_Rect source{0, 0, rect.w, height};
    const SDL_Rect target{rect.x, rect.y + top, rect.w, height};
    if (SDL_RenderCopy(sdlRenderer(), band_.get(), &source, &target) != 0) return false;
  }
  return true;
}

bool SdlRenderBackend::drawsProjectedQuads() const { return software_ && ownFills_; }

void SdlRenderBackend::drawProjectedQuad(const engine::Texture* texture, const std::array<engine::Vertex, 4>& corners,
                                         engine::BlendMode blend) {
  clearIfPending();
  if (clippedOut_) return;
  const auto* own = dynamic_cast<const SdlTexture*>(texture);
  SDL_Texture* sdlTexture = own != nullptr && own->belongsTo(context_.get()) ? own->sdlTexture() : nullptr;
  if (sdlTexture != nullptr) {
    if (own->isTrimmed()) own->restorePixels();  // the filler reads them
    std::array<ProjectedQuadFiller::Corner, 4> around;
    for (size_t i = 0; i < corners.size(); ++i) around[i] = {corners[i].x, corners[i].y, corners[i].u, corners[i].v};
    const engine::Color4B c = corners[0].color;
    // SDL draws the strips of such a quad as triangles, texels nearest.
    if (fillProjectedQuad(sdlTexture, around, SDL_Color{c.r, c.g, c.b, c.a}, blend,
                          ProjectedQuadFiller::Sampling::LikeSdlTriangles)) {
      return;
    }
  }
  // Untextured (a flat colour has no perspective to follow), or not fillable.
  const std::array<int, 6> indices{0, 1, 2, 0, 2, 3};
  drawTriangles(texture, corners, indices, blend);
}

ProjectedQuadFiller::Area SdlRenderBackend::drawableArea() const {
  SDL_Renderer* renderer = sdlRenderer();
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  ProjectedQuadFiller::Area area{0, 0, width, height};
  if (SDL_RenderIsClipEnabled(renderer)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer, &clip);
    area = {std::max(area.left, clip.x), std::max(area.top, clip.y), std::min(area.right, clip.x + clip.w),
            std::min(area.bottom, clip.y + clip.h)};
  }
  return area;
}

bool SdlRenderBackend::reserveScratch(int width, int height) {
  if (scratch_ && width <= scratchWidth_ && height <= scratchHeight_) return true;
  // Grown in steps, so a card growing a little does not make a new one each frame.
  constexpr int kStep = 128;
  const int newWidth = std::max(scratchWidth_, (width + kStep - 1) / kStep * kStep);
  const int newHeight = std::max(scratchHeight_, (height + kStep - 1) / kStep * kStep);
  scratch_.reset(SDL_CreateTexture(sdlRenderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, newWidth,
                                   newHeight));
  if (!scratch_) {
    scratchWidth_ = scratchHeight_ = 0;
    return false;
  }
  SDL_SetTextureScaleMode(scratch_.get(), SDL_ScaleModeNearest);
  scratchWidth_ = newWidth;
  scratchHeight_ = newHeight;
  return true;
}

bool SdlRenderBackend::fillProjectedQuad(SDL_Texture* texture, const std::array<ProjectedQuadFiller::Corner, 4>& corners,
                                         SDL_Color color, engine::BlendMode blend,
                                         ProjectedQuadFiller::Sampling sampling) {
  // The quad's pixels go through a copy that cannot replace only the quad's own.
  if (blend == engine::BlendMode::None) return false;
  const ProjectedQuadFiller filler(corners, sampling);
  if (!filler.ok()) return true;  // no area: nothing to draw
  const ProjectedQuadFiller::Area bounds = filler.bounds();
  const ProjectedQuadFiller::Area limit = drawableArea();
  const ProjectedQuadFiller::Area area{std::max(bounds.left, limit.left), std::max(bounds.top, limit.top),
                                       std::min(bounds.right, limit.right), std::min(bounds.bottom, limit.bottom)};
  if (area.isEmpty()) return true;
  Uint32 format = 0;
  int textureWidth = 0;
  int textureHeight = 0;
  if (SDL_QueryTexture(texture, &format, nullptr, &textureWidth, &textureHeight) != 0 ||
      format != SDL_PIXELFORMAT_ARGB8888) {
    return false;
  }
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (!reserveScratch(width, height)) return false;
  void* sourcePixels = nullptr;
  int sourcePitch = 0;
  if (SDL_LockTexture(texture, nullptr, &sourcePixels, &sourcePitch) != 0) return false;
  const SDL_Rect scratchArea{0, 0, width, height};
  void* targetPixels = nullptr;
  int targetPitch = 0;
  if (SDL_LockTexture(scratch_.get(), &scratchArea, &targetPixels, &targetPitch) != 0) {
    SDL_UnlockTexture(texture);
    return false;
  }
  quadBands_.fill(filler, {static_cast<const uint32_t*>(sourcePixels), sourcePitch / 4, textureWidth, textureHeight},
                  {color.r, color.g, color.b, color.a},
                  {static_cast<uint32_t*>(targetPixels), targetPitch / 4, width, height}, area);
  const SDL_Rect interior = blend == engine::BlendMode::Alpha
                                ? opaqueInterior({static_cast<const uint32_t*>(targetPixels), targetPitch / 4, width, height})
                                : SDL_Rect{};
  ++projectedQuadsFilled_;
  if (blend == engine::BlendMode::Alpha) {
    if (const std::optional<FramePixels> frame = framePixels()) {
      copyOntoFrame(*frame, static_cast<const uint32_t*>(targetPixels), targetPitch / 4, {area.left, area.top}, width,
                    height, interior, Copy::Blend);
      SDL_UnlockTexture(scratch_.get());
      SDL_UnlockTexture(texture);
      return true;
    }
  }
  SDL_UnlockTexture(scratch_.get());
  SDL_UnlockTexture(texture);
  const SDL_Rect target{area.left, area.top, width, height};
  if (!SDL_RectEmpty(&interior)) return copyAroundInterior(scratch_.get(), scratchArea, target, interior);
  SDL_SetTextureBlendMode(scratch_.get(), sdlBlendMode(blend));
  return SDL_RenderCopy(sdlRenderer(), scratch_.get(), &scratchArea, &target) == 0;
}

void SdlRenderBackend::drawTriangles(const engine::Texture* texture,
                                     std::span<const engine::Vertex> vertices,
                                     std::span<const int> indices, engine::BlendMode blend) {
  clearIfPending();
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
  knownQuads_.clear();
  if (own != nullptr && own->isTrimmed()) restoreWhatIsRead(*own, sdlTexture);
  if (software_ && sdlTexture != nullptr && context_->preparedQuads.budget() > 0) {
    drawTexturedTriangles(sdlTexture, blend);
    readsPacked_ = nullptr;
    return;
  }
  readsPacked_ = nullptr;

  if (software_ && ownFills_ && sdlTexture == nullptr && blend == engine::BlendMode::Alpha) {
    drawPlainTriangles();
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

bool SdlRenderBackend::keepsBackdrop() const {
  SDL_RendererInfo info{};
  return software_ && SDL_GetRendererInfo(sdlRenderer(), &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}

bool SdlRenderBackend::beginBackdrop(engine::Color4B clearColor) {
  clearIfPending();
  if (!keepsBackdrop()) return false;
  SDL_Renderer* renderer = sdlRenderer();
  fitSharedFrame();
  SDL_SetRenderTarget(renderer, nullptr);
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  drawingSize_ = {width, height};
  int backdropWidth = 0;
  int backdropHeight = 0;
  if (backdrop_ && (SDL_QueryTexture(backdrop_.get(), nullptr, nullptr, &backdropWidth, &backdropHeight) != 0 ||
                    backdropWidth != width || backdropHeight != height)) {
    backdrop_.reset();
  }
  if (!backdrop_) {
    backdrop_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!backdrop_) return false;
    SDL_SetTextureBlendMode(backdrop_.get(), SDL_BLENDMODE_NONE);
  }
  if (SDL_SetRenderTarget(renderer, backdrop_.get()) != 0) {
    backdrop_.reset();
    return false;
  }
  clippedOut_ = false;
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
  SDL_RenderClear(renderer);
  return true;
}

void SdlRenderBackend::endBackdrop() {
  SDL_Renderer* renderer = sdlRenderer();
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_SetRenderTarget(renderer, nullptr);
}

void SdlRenderBackend::drawBackdrop() {
  SDL_Renderer* renderer = sdlRenderer();
  int width = 0;
  int height = 0;
  // Copied unblended over the whole frame, it replaces what a clear would.
  const bool hidesAll = backdrop_ && !clippedOut_ && !SDL_RenderIsClipEnabled(renderer) &&
                        SDL_QueryTexture(backdrop_.get(), nullptr, nullptr, &width, &height) == 0 &&
                        width == drawingSize_.x && height == drawingSize_.y;
  if (hidesAll) {
    pendingClear_.reset();
  } else {
    clearIfPending();
  }
  if (!backdrop_ || clippedOut_) return;
  SDL_RenderCopy(renderer, backdrop_.get(), nullptr, nullptr);
}

void SdlRenderBackend::forgetBackdrop() { backdrop_.reset(); }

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
  clearIfPending();
  if (!inFrame_) return;
  inFrame_ = false;
  SDL_Renderer* renderer = sdlRenderer();
  if (!window_) {
    SDL_RenderFlush(renderer);
  } else if (drawsOnWindowSurface()) {
    presentWindowSurface();
  } else if (frame_) {
    presentFrameTexture();
  } else {
    // No render targets: keep a copy before presenting spoils the back buffer.
    capturedFrame_ = readCurrentTarget();
    SDL_RenderPresent(renderer);
  }
  contentsKept_ = !window_ || frame_ != nullptr || drawsOnWindowSurface();
  ++framesFinished_;
}

void SdlRenderBackend::presentWindowSurface() {
  SDL_Renderer* renderer = sdlRenderer();
  if (drawsOnSharedFrame()) {
    const bool whole = !partialFrame_ || presentWhole_;
    presentWhole_ = false;
    recalledSize_.reset();
    if (!whole && presentRects_.empty()) return;
    SDL_RenderFlush(renderer);
    context_->shmFrame->present(whole ? std::span<const SDL_Rect>() : std::span<const SDL_Rect>(presentRects_));
    return;
  }
  if (!partialFrame_) {
    SDL_RenderPresent(renderer);
    return;
  }
  // Nothing changed: the screen still shows the last frame.
  if (presentRects_.empty()) return;
  SDL_RenderFlush(renderer);
  SDL_UpdateWindowSurfaceRects(window_->sdlWindow(), presentRects_.data(), static_cast<int>(presentRects_.size()));
}

void SdlRenderBackend::presentFrameTexture() {
  SDL_Renderer* renderer = sdlRenderer();
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderSetClipRect(renderer, nullptr);
  // Nothing changed: the screen still shows the last frame. Otherwise all of
  // it again: after a present the back buffer is undefined.
  if (partialFrame_ && presentRects_.empty()) return;
  SDL_RenderCopy(renderer, frame_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

}  // namespace sdl
