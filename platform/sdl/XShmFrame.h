// The software renderer's picture for an X11 window, in memory shared with
// the X server (MIT-SHM): presenting is one XShmPutImage per damaged
// rectangle. SDL's own window framebuffer is a new shared segment at every
// window size (made, faulted in page by page, then unmapped); this one grows
// in steps and is reused at other sizes, so resizing costs only the drawing.
// The picture of the size before is kept aside: a window resized back to it
// (maximised and restored, turned and turned back) starts from that picture.
//
//   auto frame = XShmFrame::create(window, 1280, 800);   // null: not X11, no MIT-SHM
//   SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame->surface());
//   frame->resize(1600, 1000);  // between frames; then SDL_RenderSetViewport(renderer, nullptr)
//   frame->present(damage);
#pragma once

#include "platform/sdl/SdlHandles.h"

#include <memory>
#include <span>

namespace sdl {

class XShmFrame {
 public:
  // Null where the window is not on X11, the server cannot share memory with
  // us, or its visual is not 32 bits a pixel (SDL's window surface then).
  [[nodiscard]] static std::unique_ptr<XShmFrame> create(SDL_Window* window, int width, int height);

  ~XShmFrame();
  XShmFrame(const XShmFrame&) = delete;
  XShmFrame& operator=(const XShmFrame&) = delete;

  // The surface to draw on: the same object for the frame's whole life, its
  // size (and, when the memory grows, its pixels) changed by resize().
  [[nodiscard]] SDL_Surface* surface() const { return surface_.get(); }
  [[nodiscard]] int width() const;
  [[nodiscard]] int height() const;
  // Bytes of shared memory held now (the spare segment too).
  [[nodiscard]] size_t capacityBytes() const;

  enum class Resized {
    Kept,      // the size it had
    Fresh,     // the picture is undefined
    Recalled,  // the picture last finished at this size, not on screen yet
    Refused,   // no memory for it: the size it had
  };
  // Call between frames only, with nothing queued that draws on the surface.
  // The picture of the size before is kept aside (the one kept before goes).
  Resized resize(int width, int height);
  // Whether resize(width, height) would give back a picture.
  [[nodiscard]] bool recalls(int width, int height) const;
  // The rectangles of the surface onto the window (all of it when empty),
  // and waits until the server has read them, so drawing may go on.
  bool present(std::span<const SDL_Rect> rects);

 private:
  struct Segment;
  struct Connection;

  XShmFrame() = default;
  // A segment for at least width x height, attached to the server.
  [[nodiscard]] std::unique_ptr<Segment> attachSegment(int width, int height) const;
  void pointSurfaceAt(const Segment& segment, int width, int height);

  std::unique_ptr<Connection> connection_;
  std::unique_ptr<Segment> segment_;  // drawn on now
  std::unique_ptr<Segment> spare_;    // the picture of the size before, or memory to reuse
  SurfacePtr surface_;
};

}  // namespace sdl
