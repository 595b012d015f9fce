#include "platform/sdl/XShmFrame.h"

#include <SDL_syswm.h>

#include <algorithm>

#if defined(PYRAMID_HAVE_XSHM)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

namespace sdl {

#if defined(PYRAMID_HAVE_XSHM)

namespace {

// Grown, the memory takes a quarter more than asked on each side that grew
// (a window dragged larger then fits for a while), in whole steps.
constexpr int kGrowthStep = 64;
// Memory four times the size in use is given back.
constexpr long long kMostUnused = 4;

int grownSide(int wanted, int held) {
  if (wanted <= held) return held;
  const int roomy = std::max(wanted, held + held / 4);
  return (roomy + kGrowthStep - 1) / kGrowthStep * kGrowthStep;
}

// XShmAttach fails asynchronously (a server on another machine, or one that
// may not read our memory): its error is caught here, not by SDL's handler.
bool attachRefused = false;

int noteAttachError(Display* /*display*/, XErrorEvent* /*error*/) {
  attachRefused = true;
  return 0;
}

}  // namespace

struct XShmFrame::Connection {
  Display* display = nullptr;
  ::Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
  GC gc = nullptr;

  ~Connection() {
    if (gc != nullptr) XFreeGC(display, gc);
  }
};

struct XShmFrame::Segment {
  Display* display = nullptr;
  XShmSegmentInfo info{};
  XImage* image = nullptr;
  bool attached = false;
  SDL_Point picture{0, 0};  // the size of the finished picture it holds aside, none when 0

  [[nodiscard]] int width() const { return image->width; }
  [[nodiscard]] int height() const { return image->height; }
  [[nodiscard]] size_t bytes() const {
    return static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(image->height);
  }

  ~Segment() {
    if (attached) {
      XShmDetach(display, &info);
      XSync(display, False);
    }
    if (image != nullptr) {
      image->data = nullptr;  // the shared memory is not the image's to free
      XDestroyImage(image);
    }
    if (info.shmaddr != nullptr && info.shmaddr != reinterpret_cast<char*>(-1)) shmdt(info.shmaddr);
  }
};

std::unique_ptr<XShmFrame> XShmFrame::create(SDL_Window* window, int width, int height) {
  if (window == nullptr || width <= 0 || height <= 0) return nullptr;
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE || wm.subsystem != SDL_SYSWM_X11) return nullptr;
  auto connection = std::make_unique<Connection>();
  connection->display = wm.info.x11.display;
  connection->window = wm.info.x11.window;
  if (connection->display == nullptr || XShmQueryExtension(connection->display) != True) return nullptr;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(connection->display, connection->window, &attributes) == 0 ||
      attributes.visual == nullptr ||
      (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor)) {
    return nullptr;
  }
  connection->visual = attributes.visual;
  connection->depth = attributes.depth;
  // The format SDL gives the window's own framebuffer on this visual, so
  // every blit and blend is the one it would do there.
  const Visual& visual = *attributes.visual;
  const auto colours = static_cast<Uint32>(visual.red_mask | visual.green_mask | visual.blue_mask);
  const Uint32 alpha = attributes.depth == 32 ? ~colours : 0u;
  connection->format = SDL_MasksToPixelFormatEnum(32, static_cast<Uint32>(visual.red_mask),
                                                  static_cast<Uint32>(visual.green_mask),
                                                  static_cast<Uint32>(visual.blue_mask), alpha);
  if (connection->format == SDL_PIXELFORMAT_UNKNOWN) return nullptr;
  connection->gc = XCreateGC(connection->display, connection->window, 0, nullptr);
  if (connection->gc == nullptr) return nullptr;

  std::unique_ptr<XShmFrame> frame(new XShmFrame());
  frame->connection_ = std::move(connection);
  frame->segment_ = frame->attachSegment(width, height);
  if (!frame->segment_) return nullptr;
  frame->surface_.reset(SDL_CreateRGBSurfaceWithFormatFrom(frame->segment_->info.shmaddr, width, height, 32,
                                                           frame->segment_->image->bytes_per_line,
                                                           frame->connection_->format));
  if (!frame->surface_) return nullptr;
  return frame;
}

std::unique_ptr<XShmFrame::Segment> XShmFrame::attachSegment(int width, int height) const {
  Display* display = connection_->display;
  auto segment = std::make_unique<Segment>();
  segment->display = display;
  segment->info.shmid = -1;
  segment->image = XShmCreateImage(display, connection_->visual, static_cast<unsigned>(connection_->depth), ZPixmap,
                                   nullptr, &segment->info, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height));
  if (segment->image == nullptr || segment->image->bits_per_pixel != 32) return nullptr;
  segment->info.shmid = shmget(IPC_PRIVATE, segment->bytes(), IPC_CREAT | 0600);
  if (segment->info.shmid < 0) return nullptr;
  segment->info.shmaddr = static_cast<char*>(shmat(segment->info.shmid, nullptr, 0));
  // Removed now: the memory goes once both sides have let go of it.
  const auto removeId = [&] { shmctl(segment->info.shmid, IPC_RMID, nullptr); };
  if (segment->info.shmaddr == reinterpret_cast<char*>(-1)) {
    segment->info.shmaddr = nullptr;
    removeId();
    return nullptr;
  }
  segment->info.readOnly = True;
  segment->image->data = segment->info.shmaddr;
  XSync(display, False);
  attachRefused = false;
  const auto previousHandler = XSetErrorHandler(noteAttachError);
  const bool attached = XShmAttach(display, &segment->info) == True;
  XSync(display, False);
  XSetErrorHandler(previousHandler);
  removeId();
  segment->attached = attached && !attachRefused;
  if (!segment->attached) return nullptr;
  return segment;
}

void XShmFrame::pointSurfaceAt(const Segment& segment, int width, int height) {
  // Our own surface over our own memory: SDL reads its pixels, pitch and
  // size afresh at every draw (the renderer holds only the pointer).
  SDL_Surface* surface = surface_.get();
  surface->pixels = segment.info.shmaddr;
  surface->pitch = segment.image->bytes_per_line;
  surface->w = width;
  surface->h = height;
  SDL_SetClipRect(surface, nullptr);
}

int XShmFrame::width() const { return surface_->w; }

int XShmFrame::height() const { return surface_->h; }

size_t XShmFrame::capacityBytes() const { return segment_->bytes() + (spare_ ? spare_->bytes() : 0); }

bool XShmFrame::recalls(int width, int height) const {
  return (width != surface_->w || height != surface_->h) && spare_ && spare_->picture.x == width &&
         spare_->picture.y == height;
}

namespace {

// Memory that holds the size without wasting much.
template <typename Segment>
bool suits(const Segment& segment, int width, int height) {
  const long long held = static_cast<long long>(segment.width()) * segment.height();
  return width <= segment.width() && height <= segment.height() &&
         static_cast<long long>(width) * height * kMostUnused >= held;
}

}  // namespace

XShmFrame::Resized XShmFrame::resize(int width, int height) {
  if (width <= 0 || height <= 0) return Resized::Refused;
  if (width == surface_->w && height == surface_->h) return Resized::Kept;
  const SDL_Point before{surface_->w, surface_->h};
  if (recalls(width, height)) {
    std::swap(segment_, spare_);
    spare_->picture = before;
    segment_->picture = {0, 0};
    pointSurfaceAt(*segment_, width, height);
    return Resized::Recalled;
  }
  std::unique_ptr<Segment> next;
  if (spare_ && suits(*spare_, width, height)) {
    next = std::move(spare_);
  } else {
    const bool shrinking = width <= segment_->width() && height <= segment_->height();
    next = attachSegment(shrinking ? width : grownSide(width, segment_->width()),
                         shrinking ? height : grownSide(height, segment_->height()));
  }
  if (!next) {
    // No new memory: the one drawn on, where the size fits in it.
    if (width > segment_->width() || height > segment_->height()) return Resized::Refused;
    pointSurfaceAt(*segment_, width, height);
    return Resized::Fresh;
  }
  next->picture = {0, 0};
  segment_->picture = before;
  spare_ = std::move(segment_);
  segment_ = std::move(next);
  pointSurfaceAt(*segment_, width, height);
  return Resized::Fresh;
}

bool XShmFrame::present(std::span<const SDL_Rect> rects) {
  Display* display = connection_->display;
  const SDL_Rect whole{0, 0, surface_->w, surface_->h};
  const std::span<const SDL_Rect> parts = rects.empty() ? std::span<const SDL_Rect>(&whole, 1) : rects;
  bool shown = true;
  for (const SDL_Rect& rect : parts) {
    SDL_Rect visible{};
    if (SDL_IntersectRect(&rect, &whole, &visible) != SDL_TRUE) continue;
    shown = XShmPutImage(display, connection_->window, connection_->gc, segment_->image, visible.x, visible.y,
                         visible.x, visible.y, static_cast<unsigned>(visible.w), static_cast<unsigned>(visible.h),
                         False) == True &&
            shown;
  }
  // The server reads the memory later: done before the next frame draws on it.
  XSync(display, False);
  return shown;
}

XShmFrame::~XShmFrame() {
  // The surface only borrows the segment's memory.
  surface_.reset();
  spare_.reset();
  segment_.reset();
}

#else  // no X11 at build time: SDL's window surface is used everywhere.

struct XShmFrame::Segment {};
struct XShmFrame::Connection {};

std::unique_ptr<XShmFrame> XShmFrame::create(SDL_Window* /*window*/, int /*width*/, int /*height*/) {
  return nullptr;
}
XShmFrame::~XShmFrame() = default;
int XShmFrame::width() const { return 0; }
int XShmFrame::height() const { return 0; }
size_t XShmFrame::capacityBytes() const { return 0; }
XShmFrame::Resized XShmFrame::resize(int /*width*/, int /*height*/) { return Resized::Refused; }
bool XShmFrame::recalls(int /*width*/, int /*height*/) const { return false; }
bool XShmFrame::present(std::span<const SDL_Rect> /*rects*/) { return false; }

#endif

}  // namespace sdl
