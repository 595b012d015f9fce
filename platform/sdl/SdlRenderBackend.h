// The engine's RenderBackend over SDL_Renderer: textured, tinted, blended
// triangles through SDL_RenderGeometry. Two flavours: on a window
// (accelerated when the system has a GPU, else software), or headless (SDL's
// software renderer into a surface in memory: no window, no video driver).
//
// Alpha is straight (not premultiplied) everywhere: images, textures, blending
// and readPixels. Textures filter linearly so scaled cards stay smooth (the
// software renderer filters axis-aligned quads; rotated ones sample nearest).
#pragma once

#include "platform/engine/Backend.h"
#include "platform/sdl/PreparedQuadCache.h"
#include "platform/sdl/ProjectedQuadBands.h"
#include "platform/sdl/ProjectedQuadFiller.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SdlRuntime.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sdl {

class SdlTexture;
class Window;

class SdlRenderBackend final : public engine::RenderBackend {
 public:
  // Null when the renderer cannot be made (SDL_GetError() says why).
  [[nodiscard]] static std::shared_ptr<SdlRenderBackend> createHeadless(int width, int height);
  // A software renderer there draws on an XShmFrame when sharedMemoryFrame
  // is on and the window is on X11 with MIT-SHM, else on SDL's window surface.
  [[nodiscard]] static std::shared_ptr<SdlRenderBackend> createForWindow(std::shared_ptr<Window> window,
                                                                         bool sharedMemoryFrame = true);

  ~SdlRenderBackend() override;
  SdlRenderBackend(const SdlRenderBackend&) = delete;
  SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

  [[nodiscard]] std::shared_ptr<engine::Texture> loadTexture(const std::string& fullPath) override;
  [[nodiscard]] std::shared_ptr<engine::Texture> createTexture(const engine::Image& image) override;
  [[nodiscard]] int maxTextureSize() const override;
  [[nodiscard]] engine::Size drawableSize() const override;

  void beginFrame(engine::Color4B clearColor) override;
  // Headless, or a window drawn on its surface or through its frame
  // texture: true from the first finished frame until the window reports its
  // picture lost.
  [[nodiscard]] bool keepsContents() const override;
  // The software renderer on a window presents only the damaged rectangles;
  // an accelerated one presents the whole frame texture.
  void beginPartialFrame(engine::Color4B clearColor, std::span<const engine::Rect> damage) override;
  // A shared frame keeps the picture of the size before (see XShmFrame.h).
  [[nodiscard]] bool recallsPicture() const override;
  // An uncovered window gets the shared frame's picture again, with no frame drawn.
  bool presentKeptPicture() override;
  void drawTriangles(const engine::Texture* texture, std::span<const engine::Vertex> vertices,
                     std::span<const int> indices, engine::BlendMode blend) override;
  // Software renderer: quads turned in 3D, and textured quads rotated flat,
  // are filled by a span filler of our own (SDL's triangles are slow there).
  [[nodiscard]] bool drawsProjectedQuads() const override;
  void drawProjectedQuad(const engine::Texture* texture, const std::array<engine::Vertex, 4>& corners,
                         engine::BlendMode blend) override;
  // The software renderer keeps a backdrop in a texture of the frame's size.
  [[nodiscard]] bool keepsBackdrop() const override;
  bool beginBackdrop(engine::Color4B clearColor) override;
  void endBackdrop() override;
  void drawBackdrop() override;
  void forgetBackdrop() override;
  [[nodiscard]] bool holdsBackdrop() const { return backdrop_ != nullptr; }
  void setClip(std::optional<engine::Rect> clip) override;
  void endFrame() override;
  // Call between frames: during a frame it would read a half-drawn picture.
  [[nodiscard]] engine::Image readPixels() override;

  [[nodiscard]] SDL_Renderer* sdlRenderer() const;
  // The SDL driver's name ("software", "opengl", ...).
  [[nodiscard]] std::string rendererName() const;
  // True for the name (GL_RENDERER) of an OpenGL driver that draws on the
  // CPU, such as Mesa's llvmpipe under Xvfb: SDL's own software renderer
  // draws the same frames for a fraction of its work.
  [[nodiscard]] static bool isCpuGlRenderer(std::string_view glRenderer);
  [[nodiscard]] bool isHeadless() const { return window_ == nullptr; }
  // A window's software frame in memory shared with the X server (XShmFrame).
  [[nodiscard]] bool drawsOnSharedFrame() const;
  [[nodiscard]] long framesFinished() const { return framesFinished_; }

  // Software renderer: textured axis-aligned quads of one colour are drawn
  // from textures scaled and tinted once, kept within this many bytes (least
  // recently used go first; zero draws every quad through SDL directly).
  void setPreparedQuadBudget(size_t bytes);
  [[nodiscard]] size_t preparedQuadCount() const;
  // Off: such quads, and see-through or opaque rectangles of one colour, go
  // to SDL as triangles (strips for turned ones), to compare with.
  void setOwnFills(bool enabled) { ownFills_ = enabled; }
  // Off: what the software renderer blends or copies onto its frame goes
  // through SDL's blits instead of rows of our own (the same pixels), to
  // compare with.
  void setFrameBlends(bool enabled) { frameBlends_ = enabled; }
  // Quads our filler has drawn so far.
  [[nodiscard]] long projectedQuadsFilled() const { return projectedQuadsFilled_; }

  // Shared with the textures, which must not outlive the SDL_Renderer they
  // belong to: they hold it weakly and skip destroying themselves once the
  // renderer (which frees all its textures) is gone.
  struct Context;
  struct AxisAlignedQuad;

 private:
  explicit SdlRenderBackend(std::shared_ptr<Context> context, std::shared_ptr<Window> window);

  // SDL_TextureAccess of new textures.
  [[nodiscard]] int textureAccess() const;
  [[nodiscard]] bool fitsInTexture(int width, int height) const;
  [[nodiscard]] std::shared_ptr<engine::Texture> textureFromArgb(const void* pixels, int pitch,
                                                                 int width, int height);
  bool prepareFrameTarget();
  // Both kinds of frame start here: the target set and the clip cleared.
  void startFrame();
  // A software renderer on a window draws straight on the window's surface
  // (or its own shared frame).
  [[nodiscard]] bool drawsOnWindowSurface() const;
  // The size frames are drawn at now: the window's, or the output's.
  [[nodiscard]] SDL_Point targetSize() const;
  // The shared frame takes the window's size (between frames).
  void fitSharedFrame();
  // That surface onto the screen, all of it or the damage.
  void presentWindowSurface();
  // Other windows: the frame texture onto the window, all of it.
  void presentFrameTexture();
  // SDL event watch: window events that lose the picture on screen.
  static int SDLCALL watchEvents(void* self, SDL_Event* event);
  [[nodiscard]] engine::Image readCurrentTarget() const;
  // The triangles' vertices one after the other; false for a bad index.
  bool flattenVertices(std::span<const engine::Vertex> vertices, std::span<const int> indices);
  // Software renderer: the flattened vertices, quads from prepared textures.
  void drawTexturedTriangles(SDL_Texture* texture, engine::BlendMode blend);
  // The prepared copy a quad of the texture is drawn from; none when it is drawn as triangles.
  [[nodiscard]] std::optional<PreparedQuadCache::Key> preparedQuadKey(SDL_Texture* texture,
                                                                      const AxisAlignedQuad& quad) const;
  // The part of a quad's copy to make, in its own pixels (empty: all of it).
  [[nodiscard]] SDL_Rect partShown(const SDL_Rect& source, const SDL_Rect& target) const;
  // What the flattened vertices read of a trimmed texture: the prepared
  // copies they lack made from its packed rows (readsPacked_), or its pixels
  // back where they are read; when every pair is a quad drawn prepared,
  // their keys kept in knownQuads_.
  void restoreWhatIsRead(const SdlTexture& texture, SDL_Texture* sdlTexture);
  // An unscaled copy of source onto target: interior (in source's pixels,
  // all opaque) without blending, the rest blended.
  bool copyAroundInterior(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& target,
                          const SDL_Rect& interior);
  // The frame's own pixels when drawing goes straight onto a surface of
  // ours, unscaled (not onto a texture): rows blended there as SDL would
  // blit them need no blit of SDL's. Flushes what SDL holds queued.
  struct FramePixels {
    uint32_t* data = nullptr;
    int pitch = 0;           // in pixels
    uint32_t alphaMask = 0;  // the format's alpha bits
    ProjectedQuadFiller::Area area;  // what may be drawn now
  };
  [[nodiscard]] std::optional<FramePixels> framePixels();
  // As SDL_BLENDMODE_BLEND or SDL_BLENDMODE_NONE copies.
  enum class Copy { Blend, Replace };
  // width x height pixels (pitch in pixels) onto the frame at to, blended
  // but for interior (in their own pixels, all opaque), which is replaced.
  void copyOntoFrame(const FramePixels& frame, const uint32_t* pixels, int pitch, SDL_Point to, int width, int height,
                     const SDL_Rect& interior, Copy copy);
  // A streaming texture's source pixels onto the frame at to, unscaled;
  // false when they cannot be drawn so (copy them through SDL then).
  bool copyTextureOntoFrame(SDL_Texture* texture, const SDL_Rect& source, SDL_Point to, const SDL_Rect& interior,
                            Copy copy);
  // An untinted, unscaled quad straight from its texture onto the frame;
  // false when it cannot be drawn so (draw it as triangles then).
  bool drawPlainCopy(SDL_Texture* texture, const AxisAlignedQuad& quad, engine::BlendMode blend);
  // False when the quad cannot be drawn prepared (draw it as triangles then).
  bool drawPreparedQuad(const PreparedQuadCache::Key& key, const AxisAlignedQuad& quad, engine::BlendMode blend);
  // Fills the quad into the scratch texture and copies that onto the target;
  // false when it cannot be drawn so (draw it as triangles then).
  bool fillProjectedQuad(SDL_Texture* texture, const std::array<ProjectedQuadFiller::Corner, 4>& corners,
                         SDL_Color color, engine::BlendMode blend, ProjectedQuadFiller::Sampling sampling);
  // The clear of the frame begun, done now unless already done.
  void clearIfPending();
  // Software renderer, untextured, alpha blended: the flattened vertices.
  void drawPlainTriangles();
  // Rectangles of one colour; false when they cannot be filled so.
  bool fillOpaqueRect(const SDL_Rect& rect, SDL_Color color);
  // A see-through one, from the band.
  bool fillSeeThroughRect(const SDL_Rect& rect, SDL_Color color);
  // A textured rectangle rotated flat, from its prepared texture.
  bool drawRotatedQuad(SDL_Texture* texture, const std::array<ProjectedQuadFiller::Corner, 4>& corners,
                       SDL_Color color, engine::BlendMode blend);
  // The scratch texture, at least this large; false when it cannot be made.
  bool reserveScratch(int width, int height);
  // The pixels drawing may touch now: the target within the clip.
  [[nodiscard]] ProjectedQuadFiller::Area drawableArea() const;

  std::shared_ptr<Context> context_;
  std::shared_ptr<Window> window_;  // null when headless
  // Accelerated windows draw into this texture so the last frame can be read
  // back after it was presented; empty when the renderer cannot render to
  // textures (and for software ones, which draw on the window's surface).
  TexturePtr frame_;
  int frameWidth_ = 0;  // of the frame texture, or the window's surface at the last frame
  int frameHeight_ = 0;
  SDL_Point lastFrameSize_{0, 0};  // of the last frame begun (prepared quads of old sizes go)
  SDL_Point drawingSize_{0, 0};    // of what is drawn now: the frame or the backdrop begun last
  engine::Image capturedFrame_;  // windows without render targets: copy taken at endFrame
  std::vector<SDL_Vertex> vertexBuffer_;
  // The flattened vertices' quads, one per pair of triangles, with their keys
  // (empty unless every pair is one).
  struct KnownQuad;
  std::vector<KnownQuad> knownQuads_;
  // The trimmed texture the triangles being drawn are prepared from, with
  // the reader of its packed rows; null between draws.
  const SdlTexture* readsPacked_ = nullptr;
  PreparedQuadCache::SourceRowsReader packedReader_;
  bool software_ = false;
  bool inFrame_ = false;
  std::optional<engine::Color4B> pendingClear_;  // of the frame begun, until its first draw
  bool clippedOut_ = false;  // an empty clip rectangle: nothing may be drawn
  std::atomic<bool> contentsKept_ = false;  // the last frame's picture is whole, in the target and on screen
  bool partialFrame_ = false;  // this frame redraws presentRects_ only
  bool presentWhole_ = false;  // the shared frame went back to a picture not on screen
  std::optional<SDL_Point> recalledSize_;  // of that picture, until this frame ends
  std::vector<SDL_Rect> presentRects_;
  long framesFinished_ = 0;
  bool ownFills_ = true;
  bool frameBlends_ = true;
  long projectedQuadsFilled_ = 0;
  TexturePtr scratch_;  // reused by every projected quad, never shrinks
  // NOTE: no helper threads: with the vector rows a card fills in a tenth
  // of a frame's time, and helpers woken for each card cost more CPU than
  // they save, and frames under load (measured side by side).
  ProjectedQuadBands quadBands_{0};
  int scratchWidth_ = 0;
  int scratchHeight_ = 0;
  TexturePtr backdrop_;  // the picture of a frame's first draws (see keepsBackdrop)
  TexturePtr band_;  // rows of one opaque colour, copied see-through over rectangles
  int bandWidth_ = 0;
  std::optional<uint32_t> bandColor_;
};

}  // namespace sdl
