// The desktop backend: a window with its renderer, fonts, events and
// (maybe) audio. On X11 only when DISPLAY is set; SDL's dummy video driver
// runs the same checks everywhere, on its software renderer.
#include "platform/sdl/WindowBackend.h"

#include "platform/sdl/SdlRenderBackend.h"
#include "tests/sdl/SdlTestEnv.h"

#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <string>

namespace {

using sdltest::ScopedEnv;

using engine::Color4B;
using engine::Image;
using engine::Vertex;

Color4B pixelAt(const engine::Image& image, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4u;
  return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2], image.rgba[at + 3]};
}

std::vector<Vertex> quad(float x0, float y0, float x1, float y1, Color4B color) {
  return {{x0, y0, 0, 0, color}, {x1, y0, 1, 0, color}, {x1, y1, 1, 1, color},
          {x0, y0, 0, 0, color}, {x1, y1, 1, 1, color}, {x0, y1, 0, 1, color}};
}

// Opens a window and draws two frames into it; each frame reads back.
void drawsAndReadsBackFrames() {
  auto desktop = sdl::WindowBackend::open({"Pyramid test", 320, 200});
  ASSERT_TRUE(desktop.has_value()) << SDL_GetError();
  const engine::Backend& backend = desktop->backend();
  ASSERT_NE(backend.render, nullptr);
  ASSERT_NE(backend.fonts, nullptr);
  ASSERT_NE(backend.events, nullptr);
  EXPECT_FALSE(desktop->renderer()->isHeadless());
  EXPECT_GT(backend.render->maxTextureSize(), 0);

  const engine::Size drawable = backend.render->drawableSize();
  EXPECT_EQ(drawable, desktop->window().drawableSize());
  EXPECT_GE(drawable.width, 320.0f);
  EXPECT_EQ(backend.render->readPixels().width, 0) << "no frame yet";

  const Image white{2, 2, std::vector<uint8_t>(16, 255)};
  auto texture = backend.render->createTexture(white);
  ASSERT_NE(texture, nullptr);
  for (const Color4B colour : {Color4B{255, 0, 0, 255}, Color4B{0, 255, 0, 255}}) {
    backend.render->beginFrame(Color4B{0, 0, 255, 255});
    backend.render->drawTriangles(texture.get(), quad(0, 0, drawable.width / 2, drawable.height, colour), {},
                                  engine::BlendMode::Alpha);
    backend.render->endFrame();
    const engine::Image frame = backend.render->readPixels();
    ASSERT_EQ(frame.width, static_cast<int>(drawable.width));
    ASSERT_EQ(frame.height, static_cast<int>(drawable.height));
    EXPECT_EQ(pixelAt(frame, 10, 10), colour) << desktop->renderer()->rendererName();
    EXPECT_EQ(pixelAt(frame, frame.width - 10, frame.height - 10), (Color4B{0, 0, 255, 255}));
  }

  desktop->window().setSize(360, 240);
  backend.render->beginFrame(Color4B{10, 20, 30, 255});
  backend.render->endFrame();
  const engine::Image resized = backend.render->readPixels();
  EXPECT_EQ(resized.width, static_cast<int>(backend.render->drawableSize().width));
  EXPECT_EQ(pixelAt(resized, 1, 1), (Color4B{10, 20, 30, 255}));
}

class WindowBackendOnDummyVideo : public ::testing::Test {
 protected:
  sdltest::NoSessionBus noBus_;
  ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
};

TEST_F(WindowBackendOnDummyVideo, DrawsAndReadsBackFrames) {
  const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  drawsAndReadsBackFrames();
}

TEST_F(WindowBackendOnDummyVideo, ExposesTheWindowToTheHost) {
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
  render.beginPartialFrame(Color4B{200, 100, 0, 255}, damage);
  render.endFrame();
  const Image frame = render.readPixels();
  EXPECT_EQ(pixelAt(frame, 15, 15), (Color4B{200, 100, 0, 255}));
  EXPECT_EQ(pixelAt(frame, 5, 5), (Color4B{1, 2, 3, 255}));
  EXPECT_TRUE(render.keepsContents());

  for (const SDL_WindowEventID lost : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED, SDL_WINDOWEVENT_RESTORED}) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(desktop->window().sdlWindow());
    event.window.event = static_cast<Uint8>(lost);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    EXPECT_FALSE(render.keepsContents()) << "window event " << int(lost);
    render.beginFrame(Color4B{1, 2, 3, 255});
    render.endFrame();
    EXPECT_TRUE(render.keepsContents());
  }
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST(WindowBackendWithoutVideo, FailsCleanly) {
  const sdltest::NoSessionBus noBus;
  const ScopedEnv video("SDL_VIDEODRIVER", "no-such-video-driver");
  EXPECT_FALSE(sdl::WindowBackend::open({"Pyramid", 200, 100}).has_value());
  EXPECT_FALSE(sdl::createWindowBackend({"Pyramid", 200, 100}).has_value());
}

// A real X server (Xvfb will do). Leak checking is paused: Mesa and the X
// libraries keep one-time allocations for the life of the process, not ours
// to free; the dummy-driver tests above run the same code with it on.
class WindowBackendOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "DISPLAY is not set: no X server to open a window on";
  }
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

}  // namespace
