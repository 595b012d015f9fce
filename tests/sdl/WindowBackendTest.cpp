// The desktop backend: a window with its renderer, fonts, events and
// (maybe) audio. On X11 only when DISPLAY is set; SDL's dummy video driver
// runs the same checks everywhere, on its software renderer.
#include "platform/sdl/WindowBackend.h"

#include "platform/sdl/SdlRenderBackend.h"
#include "tests/e2e/XSession.h"
#include "tests/sdl/SdlTestEnv.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <SDL_syswm.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#if PYRAMID_TESTS_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

using sdltest::ScopedEnv;

using engine::Color4B;
using engine::Image;
using engine::Vertex;

// Pixels are read as four bytes each, row after row from the top: in a 320-wide image, (10, 10)
// starts at byte (10 * 320 + 10) * 4 = 12840. Nothing checks the range, so the image must hold a
// frame and the point must lie inside it.
Color4B pixelAt(const engine::Image& image, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4u;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

// Two triangles that share the diagonal from (x0, y0) to (x1, y1), with all six corners written
// out. Texture coordinates run from 0 to 1 across the rectangle, and every corner has the same
// colour, so the tint is even.
std::vector<Vertex> quad(float x0, float y0, float x1, float y1, Color4B color) {
  return {{x0, y0, 0, 0, color}, {x1, y0, 1, 0, color}, {x1, y1, 1, 1, color},
          {x0, y0, 0, 0, color}, {x1, y1, 1, 1, color}, {x0, y1, 0, 1, color}};
}

// Opens a window and draws two frames into it; each frame reads back.
void drawsAndReadsBackFrames() {
  auto desktop = sdl::WindowBackend::open({"Pyramid test", 320, 200});
  // ASSERT_ macros return from the function they stand in, so this helper has to return void. A
  // caller goes on after a failure here, which does no harm while the call is the last thing it
  // does.
  ASSERT_TRUE(desktop.has_value()) << SDL_GetError();
  const engine::Backend& backend = desktop->backend();
  ASSERT_NE(backend.render, nullptr);
  ASSERT_NE(backend.fonts, nullptr);
  ASSERT_NE(backend.events, nullptr);
  EXPECT_FALSE(desktop->renderer()->isHeadless());
  EXPECT_GT(backend.render->maxTextureSize(), 0);

  const engine::Size drawable = backend.render->drawableSize();
  EXPECT_EQ(drawable, desktop->window().drawableSize());
  // At least 320, not exactly: a window's drawable can have more pixels than the size asked for.
  EXPECT_GE(drawable.width, 320.0f);
  EXPECT_EQ(backend.render->readPixels().width, 0) << "no frame yet";

  // 2 x 2 pixels of 4 bytes make the 16 bytes, all 255. Opaque white leaves the colour of the
  // vertices as it is, so the pixel read back can be compared with it exactly.
  const Image white{2, 2, std::vector<uint8_t>(16, 255)};
  auto texture = backend.render->createTexture(white);
  ASSERT_NE(texture, nullptr);
  // Two colours, so that the second pass cannot succeed on what the first one left in the window
  // or in the read-back.
  for (const Color4B colour : {Color4B{255, 0, 0, 255}, Color4B{0, 255, 0, 255}}) {
    backend.render->beginFrame(Color4B{0, 0, 255, 255});
    // The quad covers the left half. With a drawable of 320 x 200 it ends at x = 160, so the
    // sample at (10, 10) shows the quad and the one at (310, 190) shows the blue the frame was
    // cleared to.
    backend.render->drawTriangles(texture.get(), quad(0, 0, drawable.width / 2, drawable.height, colour), {},
                                  engine::BlendMode::Alpha);
    backend.render->endFrame();
    const engine::Image frame = backend.render->readPixels();
    ASSERT_EQ(frame.width, static_cast<int>(drawable.width));
    ASSERT_EQ(frame.height, static_cast<int>(drawable.height));
    EXPECT_EQ(pixelAt(frame, 10, 10), colour) << desktop->renderer()->rendererName();
    EXPECT_EQ(pixelAt(frame, frame.width - 10, frame.height - 10), (Color4B{0, 0, 255, 255}));
  }

  // The frame after a resize must already have the new size, although the test handles no events
  // in between. The width is compared with what the backend reports, not with 360.
  desktop->window().setSize(360, 240);
  backend.render->beginFrame(Color4B{10, 20, 30, 255});
  backend.render->endFrame();
  const engine::Image resized = backend.render->readPixels();
  EXPECT_EQ(resized.width, static_cast<int>(backend.render->drawableSize().width));
  EXPECT_EQ(pixelAt(resized, 1, 1), (Color4B{10, 20, 30, 255}));
}

// The variables must be in place before SDL chooses its drivers. As members they are set before
// the test body runs and put back after it, when the window opened there as a local has already
// been closed.
class WindowBackendOnDummyVideo : public ::testing::Test {
 protected:
  sdltest::NoSessionBus noBus_;
  ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
};

TEST_F(WindowBackendOnDummyVideo, DrawsAndReadsBackFrames) {
  // The audio driver is chosen in the test and not in the fixture, because the next test needs one
  // that fails.
  const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  drawsAndReadsBackFrames();
}

TEST_F(WindowBackendOnDummyVideo, ExposesTheWindowToTheHost) {
  // SDL has no driver of this name, so audio cannot start. Opening must still succeed and report
  // the lack as a null audio pointer.
  const ScopedEnv audio("SDL_AUDIODRIVER", "no-such-audio-driver");
  auto desktop = sdl::WindowBackend::open({"Pyramid", 300, 500, false, true});
  ASSERT_TRUE(desktop.has_value()) << SDL_GetError();
  EXPECT_EQ(desktop->backend().audio, nullptr) << "no audio device: silent";
  sdl::Window& window = desktop->window();
  EXPECT_EQ(window.size(), engine::Size(300, 500));
  EXPECT_EQ(window.title(), "Pyramid");
  window.setTitle("Pyramid 2");
  EXPECT_EQ(window.title(), "Pyramid 2");
  window.setPosition(20, 30);
  EXPECT_EQ(window.position(), engine::Vec2(20, 30));
  EXPECT_FALSE(window.isFullscreen());
  EXPECT_FALSE(window.isMinimized());
}

TEST_F(WindowBackendOnDummyVideo, BundleAloneKeepsTheWindowAlive) {
  // Unlike WindowBackend::open, this hands back just the bundle of interfaces. No desktop object
  // is held here, so a frame that draws and reads back shows that the bundle itself owns what the
  // renderer needs.
  auto backend = sdl::createWindowBackend({"Pyramid", 200, 100});
  ASSERT_TRUE(backend.has_value()) << SDL_GetError();
  backend->render->beginFrame(Color4B{1, 2, 3, 255});
  backend->render->endFrame();
  EXPECT_EQ(pixelAt(backend->render->readPixels(), 5, 5), (Color4B{1, 2, 3, 255}));
}

TEST_F(WindowBackendOnDummyVideo, KeepsItsPictureForPartialFramesUntilTheWindowLosesIt) {
  auto desktop = sdl::WindowBackend::open({"Pyramid", 200, 100});
  ASSERT_TRUE(desktop.has_value()) << SDL_GetError();
  engine::RenderBackend& render = *desktop->backend().render;
  EXPECT_FALSE(render.keepsContents()) << "no frame yet";
  render.beginFrame(Color4B{1, 2, 3, 255});
  render.endFrame();
  ASSERT_TRUE(render.keepsContents()) << desktop->renderer()->rendererName();

  const engine::Rect damage[] = {{10, 10, 20, 20}};
  // The colour of a partial frame may fill the damaged rectangle only. (15, 15) lies inside it and
  // takes the new colour; (5, 5) lies before its corner at (10, 10) and must keep the colour of
  // the full frame.
  render.beginPartialFrame(Color4B{200, 100, 0, 255}, damage);
  render.endFrame();
  const Image frame = render.readPixels();
  EXPECT_EQ(pixelAt(frame, 15, 15), (Color4B{200, 100, 0, 255}));
  EXPECT_EQ(pixelAt(frame, 5, 5), (Color4B{1, 2, 3, 255}));
  EXPECT_TRUE(render.keepsContents());

  for (const SDL_WindowEventID lost : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_RESTORED}) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    // The event carries this window's ID, as SDL's own window events do, so that it can be told
    // from an event for another window.
    event.window.windowID = SDL_GetWindowID(desktop->window().sdlWindow());
    event.window.event = static_cast<Uint8>(lost);
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on an error. The test does not poll before the next check, so the loss has to be
    // noticed without the caller handling events.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    EXPECT_FALSE(render.keepsContents()) << "window event " << int(lost);
    // A full frame makes the contents valid again, which also gives the next event a true value to
    // turn false.
    render.beginFrame(Color4B{1, 2, 3, 255});
    render.endFrame();
    EXPECT_TRUE(render.keepsContents());
  }
  // The pushed events were not polled here and SDL's queue belongs to the whole process, so they
  // are dropped before another test can receive them.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// Stands outside the dummy-video fixture because it needs a video driver that does not exist. Both
// ways of opening must report that with an empty optional.
TEST(WindowBackendWithoutVideo, FailsCleanly) {
  const sdltest::NoSessionBus noBus;
  const ScopedEnv video("SDL_VIDEODRIVER", "no-such-video-driver");
  EXPECT_FALSE(sdl::WindowBackend::open({"Pyramid", 200, 100}).has_value());
  EXPECT_FALSE(sdl::createWindowBackend({"Pyramid", 200, 100}).has_value());
}

// A real X server: DISPLAY's, else an Xvfb of the test's own. Leak checking
// is paused: Mesa and the X libraries keep one-time allocations for the life
// of the process, not ours to free; the dummy-driver tests above run the same
// code with it on.
class WindowBackendOnX11 : public ::testing::Test {
 protected:
  // Runs after the members are built, so the video driver is already set. An empty DISPLAY counts
  // as none. A skip in SetUp also keeps the test body from running, so the tests need no check of
  // their own.
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0') return;
    server_ = std::make_unique<e2e::XSession>(scratch_.path(), false);
    if (!server_->skipReason().empty()) GTEST_SKIP() << server_->skipReason();
    // setenv copies the text, so the string from display() need not outlive this statement.
    // ScopedEnv keeps the pointer to the name, which is a literal.
    display_ = std::make_unique<ScopedEnv>("DISPLAY", server_->display().c_str());
  }
  // The order of these members matters, since they are destroyed from last to first: DISPLAY is
  // put back before the server goes, and the server goes before the directory it was given.
  testsupport::TempDir scratch_;
  std::unique_ptr<e2e::XSession> server_;
  std::unique_ptr<ScopedEnv> display_;
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler systemLibrariesKeepMemory_;
#endif
  sdltest::NoSessionBus noBus_;
  ScopedEnv video_{"SDL_VIDEODRIVER", "x11"};
};

TEST_F(WindowBackendOnX11, DrawsAndReadsBackFrames) { drawsAndReadsBackFrames(); }

TEST_F(WindowBackendOnX11, TogglesFullScreen) {
  auto desktop = sdl::WindowBackend::open({"Pyramid", 320, 200});
  ASSERT_TRUE(desktop.has_value()) << SDL_GetError();
  ASSERT_TRUE(desktop->window().setFullscreen(true)) << SDL_GetError();
  EXPECT_TRUE(desktop->window().isFullscreen());
  ASSERT_TRUE(desktop->window().setFullscreen(false)) << SDL_GetError();
  EXPECT_FALSE(desktop->window().isFullscreen());
}

#if PYRAMID_TESTS_HAVE_X11
// The window's inside as the X server shows it, 0xRRGGBB by row; none when
// it cannot be read.
std::optional<std::vector<uint32_t>> shownOnScreen(SDL_Window* window) {
  // SDL reads the version from the struct to learn which layout the caller was built with, so it
  // must be filled in before the call.
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (SDL_GetWindowWMInfo(window, &wm) != SDL_TRUE || wm.subsystem != SDL_SYSWM_X11) return std::nullopt;
  // A connection of its own asks the server what it holds, apart from SDL's connection and
  // whatever that keeps on the client side.
  const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(std::getenv("DISPLAY")), XCloseDisplay);
  if (!connection) return std::nullopt;
  XWindowAttributes attributes{};
  // XGetImage on a window that is not viewable raises an X error and does not simply return null,
  // so the state is checked first.
  if (!XGetWindowAttributes(connection.get(), wm.info.x11.window, &attributes) || attributes.map_state != IsViewable) {
    return std::nullopt;
  }
  const auto destroy = [](XImage* image) { XDestroyImage(image); };  // a macro
  const std::unique_ptr<XImage, decltype(destroy)> image(
      XGetImage(connection.get(), wm.info.x11.window, 0, 0, static_cast<unsigned>(attributes.width),
                static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap),
      destroy);
  if (!image) return std::nullopt;
  std::vector<uint32_t> rgb;
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      // The mask drops what lies above the 24 colour bits, such as padding or alpha: 0xFF0000FF
      // becomes 0x0000FF. That lets the value be compared with rgbOf.
      rgb.push_back(static_cast<uint32_t>(XGetPixel(image.get(), x, y)) & 0xFFFFFFu);
    }
  }
  return rgb;
}

// Where two pictures differ first: "" when they do not.
std::string firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  // Comparing sizes first keeps the loop within both vectors. The result is text so that a failed
  // check prints one pixel and not two whole pictures. Positions count along rows, so pixel 321 of
  // a 320-wide picture is (1, 1); colours appear in decimal, blue as 255.
  if (a.size() != b.size()) return std::to_string(a.size()) + " pixels beside " + std::to_string(b.size());
  for (size_t at = 0; at < a.size(); ++at) {
    if (a[at] != b[at]) {
      return "pixel " + std::to_string(at) + ": " + std::to_string(a[at]) + " beside " + std::to_string(b[at]);
    }
  }
  return "";
}

// Packs pixels the way shownOnScreen does, leaving alpha out: the bytes 10, 20, 30, 255 become
// 0x0A141E.
std::vector<uint32_t> rgbOf(const Image& image) {
  std::vector<uint32_t> rgb;
  for (size_t at = 0; at + 3 < image.rgba.size(); at += 4) {
    rgb.push_back(uint32_t{image.rgba[at]} << 16 | uint32_t{image.rgba[at + 1]} << 8 | image.rgba[at + 2]);
  }
  return rgb;
}

// A frame of a backdrop, a see-through textured quad over half of it, and a
// partial frame with another colour in one rectangle.
void drawTestFrames(engine::RenderBackend& render, const engine::Texture& texture) {
  const engine::Size size = render.drawableSize();
  render.beginFrame(Color4B{0, 0, 255, 255});
  // Alpha 160 makes the result depend on blending: over the blue backdrop it gives about (160, 25,
  // 95), so renderers that blend or round differently would show it.
  render.drawTriangles(&texture, quad(0, 0, size.width / 2, size.height, Color4B{255, 40, 0, 160}), {},
                       engine::BlendMode::Alpha);
  render.endFrame();
  // At 320 x 200 the rectangle starts at (80, 50) and its other two values are 106.67 and 66.67.
  // Sizes that are not whole also put the rounding of damage to the test.
  const engine::Rect damage[] = {{size.width / 4, size.height / 4, size.width / 3, size.height / 3}};
  render.beginPartialFrame(Color4B{0, 200, 30, 255}, damage);
  render.endFrame();
}

TEST_F(WindowBackendOnX11, SharedFrameShowsWhatTheWindowSurfaceShowsAtEverySize) {
  auto shared = sdl::WindowBackend::open({"Pyramid shared", 320, 200});
  sdl::WindowOptions plainOptions{"Pyramid plain", 320, 200};
  plainOptions.sharedMemoryFrame = false;
  auto plain = sdl::WindowBackend::open(plainOptions);
  ASSERT_TRUE(shared.has_value() && plain.has_value()) << SDL_GetError();
  // Side by side: the server shows nothing of a window under another.
  shared->window().setPosition(0, 0);
  // 600 lies beyond the widest size used below, 500, so the two windows stay apart through all the
  // resizes.
  plain->window().setPosition(600, 0);
  if (shared->renderer()->rendererName() != "software") GTEST_SKIP() << "not SDL's software renderer here";
  ASSERT_TRUE(shared->renderer()->drawsOnSharedFrame()) << "Xvfb shares memory (MIT-SHM)";
  EXPECT_FALSE(plain->renderer()->drawsOnSharedFrame());
  const Image white{2, 2, std::vector<uint8_t>(16, 255)};
  // The textures are declared after the backends and so are released before the renderers they
  // came from.
  auto sharedTexture = shared->backend().render->createTexture(white);
  auto plainTexture = plain->backend().render->createTexture(white);
  ASSERT_TRUE(sharedTexture && plainTexture);
  // Larger (the memory grows), much smaller (it is given back), a little
  // smaller (reused), and back.
  const SDL_Point sizes[] = {{320, 200}, {500, 330}, {120, 80}, {110, 70}, {320, 200}};
  for (const SDL_Point size : sizes) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    shared->window().setSize(size.x, size.y);
    plain->window().setSize(size.x, size.y);
    // Lets SDL take in what the server reports about both resizes before anything is drawn at the
    // new size.
    SDL_PumpEvents();
    engine::RenderBackend& render = *shared->backend().render;
    ASSERT_EQ(render.drawableSize(), shared->window().drawableSize());
    drawTestFrames(render, *sharedTexture);
    drawTestFrames(*plain->backend().render, *plainTexture);
    const Image frame = render.readPixels();
    ASSERT_EQ(frame.width, static_cast<int>(render.drawableSize().width));
    const std::optional<std::vector<uint32_t>> onScreen = shownOnScreen(shared->window().sdlWindow());
    const std::optional<std::vector<uint32_t>> plainOnScreen = shownOnScreen(plain->window().sdlWindow());
    ASSERT_TRUE(onScreen && plainOnScreen) << "the windows cannot be read back";
    // The shared window's screen contents are compared with its own read-back and then with the
    // plain window's screen, so a failure tells a presentation fault from a difference in drawing.
    EXPECT_EQ(firstDifference(*onScreen, rgbOf(frame)), "") << "the screen shows the frame read back";
    EXPECT_EQ(firstDifference(*onScreen, *plainOnScreen), "") << "and what SDL's window surface shows";
    EXPECT_TRUE(render.keepsContents());
  }
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(WindowBackendOnX11, SharedFrameResizedBackStartsFromThePictureItHadAtThatSize) {
  auto desktop = sdl::WindowBackend::open({"Pyramid", 320, 200});
  ASSERT_TRUE(desktop.has_value()) << SDL_GetError();
  if (!desktop->renderer()->drawsOnSharedFrame()) GTEST_SKIP() << "no shared frame here";
  desktop->window().setPosition(1500, 800);  // clear of the other tests' windows
  engine::RenderBackend& render = *desktop->backend().render;
  const Image white{2, 2, std::vector<uint8_t>(16, 255)};
  auto texture = render.createTexture(white);
  ASSERT_NE(texture, nullptr);
  EXPECT_FALSE(render.recallsPicture()) << "no frame yet";
  drawTestFrames(render, *texture);
  const Image small = render.readPixels();
  desktop->window().setSize(400, 260);
  EXPECT_FALSE(render.recallsPicture()) << "never drawn at this size";
  // One flat colour, unlike the first picture, so the two remembered pictures cannot be mistaken
  // for each other.
  render.beginFrame(Color4B{90, 0, 90, 255});
  render.endFrame();
  const Image large = render.readPixels();
  // The second round shows that a picture can be recalled again after it has been swapped out and
  // back.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    desktop->window().setSize(320, 200);
    ASSERT_TRUE(render.recallsPicture());
    EXPECT_FALSE(render.keepsContents()) << "not on screen";
    // With no damage nothing is to be redrawn, so the picture that appears must come from the one
    // remembered for this size. The frame also moves the state on: nothing is left to recall, and
    // the contents now count as kept.
    render.beginPartialFrame(Color4B{0, 0, 255, 255}, {});
    render.endFrame();
    EXPECT_FALSE(render.recallsPicture());
    EXPECT_TRUE(render.keepsContents());
    const std::optional<std::vector<uint32_t>> onScreen = shownOnScreen(desktop->window().sdlWindow());
    ASSERT_TRUE(onScreen.has_value());
    EXPECT_EQ(firstDifference(*onScreen, rgbOf(small)), "") << "the whole picture presented again";
    desktop->window().setSize(400, 260);
    ASSERT_TRUE(render.recallsPicture());
    render.beginPartialFrame(Color4B{0, 0, 255, 255}, {});
    render.endFrame();
    EXPECT_EQ(firstDifference(rgbOf(render.readPixels()), rgbOf(large)), "");
  }
  // A third size: the first one's picture goes (only the size before is kept).
  desktop->window().setSize(300, 180);
  // The loop ended at 400 x 260, so drawing here makes that the size before, and the picture of
  // 320 x 200 is dropped.
  render.beginFrame(Color4B{1, 2, 3, 255});
  render.endFrame();
  // No frame is drawn at this size, so the visit does not push out the picture of 400 x 260 that
  // is asked for next.
  desktop->window().setSize(320, 200);
  EXPECT_FALSE(render.recallsPicture());
  desktop->window().setSize(400, 260);
  EXPECT_TRUE(render.recallsPicture());
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
#endif

}  // namespace
