// The contract between the engine and a backend (platform/sdl: a real window
// or headless software rendering). The engine computes every vertex in
// drawable pixels and calls these interfaces; a backend knows nothing of
// nodes. Everything here runs on the main thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Geometry.h"

namespace engine {

// Pixels in memory: RGBA, 8 bits a channel, rows top to bottom, not premultiplied.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// A texture living in the backend. Size in pixels.
class Texture {
 public:
  Texture() : serial_(nextSerial()) {}
  virtual ~Texture() = default;
  [[nodiscard]] virtual int width() const = 0;
  [[nodiscard]] virtual int height() const = 0;
  // Unique among all textures made: tells a new texture from a freed one
  // that had the same address.
  [[nodiscard]] uint64_t serial() const { return serial_; }

  // A texture of an image file may hold its pixels only while it is shown.
  // prefetchPixels() starts getting them ready for a draw (nothing when they
  // are); releasePixels() lets them go until the next draw brings them back,
  // false when it cannot (pixels given from memory, or still being decoded).
  virtual void prefetchPixels() const {}
  virtual bool releasePixels() { return false; }
  // While nothing moves: lets go of pixels a backend drew only through
  // copies made from them (scaled and tinted ahead), keeping those copies;
  // the pixels are decoded again the moment a draw needs them. False when
  // the texture keeps them.
  virtual bool trimPixels() { return false; }
  [[nodiscard]] virtual bool holdsPixels() const { return true; }
  // A worker is decoding its pixels right now.
  [[nodiscard]] virtual bool isDecoding() const { return false; }

 private:
  static uint64_t nextSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }
  uint64_t serial_;
};

// One vertex of a triangle: position in drawable pixels (origin top left,
// y down), texture coordinates 0..1, colour multiplied with the texel.
struct Vertex {
  float x = 0.0f;
  float y = 0.0f;
  float u = 0.0f;
  float v = 0.0f;
  Color4B color;
};

enum class BlendMode { Alpha, Additive, None };

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  // Null when the file is missing or not an image; the backend logs nothing,
  // the engine's caches log the name.
  [[nodiscard]] virtual std::shared_ptr<Texture> loadTexture(const std::string& fullPath) = 0;
  [[nodiscard]] virtual std::shared_ptr<Texture> createTexture(const Image& image) = 0;
  [[nodiscard]] virtual int maxTextureSize() const = 0;

  // Drawable size in pixels (HiDPI: larger than the window's size in points).
  [[nodiscard]] virtual Size drawableSize() const = 0;

  virtual void beginFrame(Color4B clearColor) = 0;
  // True when the picture of the last finished frame is still whole in what
  // the next frame draws into, and on screen: the next frame may then redraw
  // only what changed (beginPartialFrame). False until a first frame, and
  // after the picture was lost (window uncovered, resized, restored).
  [[nodiscard]] virtual bool keepsContents() const { return false; }
  // Optional: true when the drawable has the size again that the frames had
  // before their last change of size, and what the next frame draws into
  // holds the picture of the last of those frames (not on screen: the next
  // frame, partial or not, presents all of it). A window resized back and
  // forth then redraws only what differs from that frame.
  [[nodiscard]] virtual bool recallsPicture() const { return false; }
  // Optional: puts the picture of the last finished frame on screen again,
  // whole, from where the drawing keeps it, for a window whose picture on
  // screen was lost (uncovered) while that memory kept it. False when it
  // cannot: the next frame must then be drawn whole.
  virtual bool presentKeptPicture() { return false; }
  // Only when keepsContents() or recallsPicture(): a frame that keeps the
  // picture it starts from outside these disjoint rectangles (whole drawable
  // pixels), clears them, and presents only them at endFrame (none: nothing
  // changed on screen).
  virtual void beginPartialFrame(Color4B clearColor, std::span<const Rect> damage) {
    static_cast<void>(damage);
    beginFrame(clearColor);
  }
  // texture null draws the vertex colours alone. indices may be empty
  // (then vertices are taken three by three).
  virtual void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const int> indices, BlendMode blend) = 0;
  // Optional: backends that map a texture through a perspective themselves
  // draw a node turned in 3D as one quad (drawProjectedQuad, its corners
  // projected to pixels, in order around it); for the others the engine cuts
  // it into a grid of small triangles.
  [[nodiscard]] virtual bool drawsProjectedQuads() const { return false; }
  virtual void drawProjectedQuad(const Texture* texture, const std::array<Vertex, 4>& corners, BlendMode blend) {
    static_cast<void>(texture);
    static_cast<void>(corners);
    static_cast<void>(blend);
  }
  // Optional: backends that draw slowly (on the CPU) keep a picture of the
  // first draws of a frame, the backdrop, when those draw alike frame after
  // frame (the table under the victory dance); later frames then start from
  // it instead of drawing them again. Between beginBackdrop (true when it
  // could be made) and endBackdrop every draw goes into the backdrop,
  // cleared first; drawBackdrop copies it into a frame within the clip;
  // forgetBackdrop frees it.
  [[nodiscard]] virtual bool keepsBackdrop() const { return false; }
  virtual bool beginBackdrop(Color4B clearColor) {
    static_cast<void>(clearColor);
    return false;
  }
  virtual void endBackdrop() {}
  virtual void drawBackdrop() {}
  virtual void forgetBackdrop() {}
  // Clip to a rectangle in drawable pixels, or none.
  virtual void setClip(std::optional<Rect> clip) = 0;
  virtual void endFrame() = 0;

  // The last finished frame (headless screenshots, tests).
  [[nodiscard]] virtual Image readPixels() = 0;
};

// TrueType text. Measuring never rasterises.
class FontBackend {
 public:
  virtual ~FontBackend() = default;
  // Font files are full paths; sizes in pixels. A font that cannot be opened
  // gives nullopt / an empty image.
  [[nodiscard]] virtual std::optional<Size> measureLine(const std::string& fontPath, float size,
                                                         const std::string& utf8) = 0;
  [[nodiscard]] virtual std::optional<float> lineHeight(const std::string& fontPath, float size) = 0;
  // One line of white text on a transparent background (tinted by vertex
  // colour); never null (an empty image when nothing could be drawn). The
  // image may be shared with the backend's own cache: it never changes.
  [[nodiscard]] virtual std::shared_ptr<const Image> renderLine(const std::string& fontPath, float size,
                                                                const std::string& utf8) = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool preloadEffect(const std::string& fullPath) = 0;
  virtual bool playEffect(const std::string& fullPath, float pitch, float pan, float gain) = 0;
};

// What a backend reports to the engine's loop.
struct InputEvent {
  enum class Type {
    TouchBegan,
    TouchMoved,
    TouchEnded,
    TouchCancelled,
    KeyPressed,
    KeyReleased,
    Resized,         // width/height: new drawable size in pixels
    Exposed,         // the window's picture was lost (uncovered, restored): draw again
    EnteredBackground,
    EnteredForeground,
    Quit,
  };
  Type type = Type::Quit;
  int touchId = 0;       // touches
  float x = 0.0f;        // touches: drawable pixels, origin top left
  float y = 0.0f;
  int keyCode = 0;       // keys: engine key codes (back 6, menu 18, ...)
  int modifiers = 0;     // keys: KeyModifier bits
  int width = 0;         // Resized
  int height = 0;
};

enum KeyModifier { KeyModShift = 1, KeyModCtrl = 2, KeyModAlt = 4 };

class EventSource {
 public:
  virtual ~EventSource() = default;
  // Waits at most timeoutSeconds (0: just poll; negative: forever) for the
  // next event.
  [[nodiscard]] virtual std::optional<InputEvent> waitEvent(double timeoutSeconds) = 0;

  // A source that really sleeps calls the handler once a wait has lasted
  // `seconds` with at least as long again to go (a queue that never waits
  // does not); one wrapping another hands it on.
  virtual void setIdleHandler(double seconds, std::function<void()> handler) {
    idleAfterSeconds_ = seconds;
    idleHandler_ = std::move(handler);
  }

 protected:
  double idleAfterSeconds_ = 0.0;
  std::function<void()> idleHandler_;
};

// One backend instance: what the application runs on.
struct Backend {
  std::shared_ptr<RenderBackend> render;
  std::shared_ptr<FontBackend> fonts;
  std::shared_ptr<AudioBackend> audio;   // may be null: silent
  std::shared_ptr<EventSource> events;   // headless mode: a queue tests push to
};

}  // namespace engine
