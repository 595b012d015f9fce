// The real `pyramid` in a window that the player resizes back and forth: once
// it has settled, the window shows exactly what a game started at that size
// shows, pixel for pixel (read back from the X server). Skipped where Xvfb,
// xdotool or libX11 cannot be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/PyramidPlayer.h"
#include "tests/e2e/TableLayout.h"
#include "tests/e2e/WindowSession.h"

#if PYRAMID_TESTS_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

using e2e::PyramidPlayer;
using e2e::TableLayout;

struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, rows top down
};

#if PYRAMID_TESTS_HAVE_X11
// The window's inside as the X server holds it; none when it cannot be read.
std::optional<WindowPicture> readWindow(const std::string& display, const std::string& windowId) {
  const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(display.c_str()), XCloseDisplay);
  if (!connection) return std::nullopt;
  const auto window = static_cast<Window>(std::stoul(windowId));
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(connection.get(), window, &attributes)) return std::nullopt;
  const auto destroy = [](XImage* image) { XDestroyImage(image); };  // a macro
  const std::unique_ptr<XImage, decltype(destroy)> image(
      XGetImage(connection.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap),
      destroy);
  if (!image) return std::nullopt;
  WindowPicture picture{attributes.width, attributes.height, {}};
  picture.rgb.reserve(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      picture.rgb.push_back(static_cast<uint32_t>(XGetPixel(image.get(), x, y)) & 0xFFFFFFu);
    }
  }
  return picture;
}
#endif

// Where two pictures of one size differ: "" when they do not.
std::string differences(const WindowPicture& a, const WindowPicture& b) {
  if (a.width != b.width || a.height != b.height) {
    return std::to_string(a.width) + "x" + std::to_string(a.height) + " beside " + std::to_string(b.width) + "x" +
           std::to_string(b.height);
  }
  long count = 0;
  int left = a.width, top = a.height, right = -1, bottom = -1;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const size_t at = static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x);
      if (a.rgb[at] == b.rgb[at]) continue;
      ++count;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (count == 0) return "";
  return std::to_string(count) + " pixels differ within x " + std::to_string(left) + ".." + std::to_string(right) +
         ", y " + std::to_string(top) + ".." + std::to_string(bottom);
}

class ResizedWindow : public e2e::WindowSession {
 protected:
  void SetUp() override {
#if !PYRAMID_TESTS_HAVE_X11
    GTEST_SKIP() << "built without libX11 (Debian package libx11-dev): the window's pixels cannot be read back";
#endif
    e2e::WindowSession::SetUp();
  }

  // A fresh game of the seed in a window of that size, its table settled.
  std::unique_ptr<PyramidPlayer> start(const std::string& name, int width, int height) {
    const std::string data = scratch_.file(name + "/data");
    e2e::writeSettings(data, 2);
    auto game = std::make_unique<PyramidPlayer>(
        desktop(), data, scratch_.file(name),
        std::vector<std::string>{"--seed", "5", "--size", std::to_string(width) + "x" + std::to_string(height)},
        std::map<std::string, std::string>{{"PYRAMID_REPORT_FRAMES", framesFile(name)}});
    const auto table = settledAt(*game, width, height);
    if (!table || !game->findWindow()) return nullptr;
    return game;
  }

  // The table once the game has laid it out and drawn it at that size.
  static std::optional<TableLayout> settledAt(PyramidPlayer& game, int width, int height) {
    return game.waitForTable("the table at " + std::to_string(width) + "x" + std::to_string(height),
                             [&](const TableLayout& t) {
                               return t.windowWidth == width && t.windowHeight == height && t.running &&
                                      t.cardsIn("pyramid").size() == 28 && !t.buttons.empty();
                             });
  }

  [[nodiscard]] std::string framesFile(const std::string& name) const { return scratch_.file(name + "/frames"); }

  // Frames the game has drawn, from its frame report; none while it is not written.
  [[nodiscard]] std::optional<long> framesDrawn(const std::string& name) const {
    std::ifstream report(framesFile(name));
    std::string word;
    long value = 0;
    while (report >> word >> value) {
      if (word == "frames") return value;
    }
    return std::nullopt;
  }

  // Frames drawn once no frame has come for half a second.
  [[nodiscard]] std::optional<long> framesOnceQuiet(const std::string& name) const {
    std::optional<long> last = framesDrawn(name);
    auto quietSince = std::chrono::steady_clock::now();
    const auto deadline = quietSince + e2e::kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const std::optional<long> now = framesDrawn(name);
      if (now != last) {
        last = now;
        quietSince = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - quietSince >= std::chrono::milliseconds(500)) {
        return last;
      }
    }
    return std::nullopt;
  }

  [[nodiscard]] std::optional<WindowPicture> picture(const PyramidPlayer& game) const {
#if PYRAMID_TESTS_HAVE_X11
    return readWindow(desktop().display(), game.window());
#else
    (void)game;
    return std::nullopt;
#endif
  }
};

TEST_F(ResizedWindow, ShowsWhatAGameStartedAtItsNewSizeShows) {
  struct Shape {
    int width;
    int height;
  };
  // Larger and back, then larger again (sizes drawn before come back), then
  // a shape of its own, all on the same axis.
  const Shape first{1024, 640};
  const Shape steps[] = {{1280, 800}, {1024, 640}, {1280, 800}, {1180, 700}};
  std::unique_ptr<PyramidPlayer> resized = start("resized", first.width, first.height);
  ASSERT_TRUE(resized);
  for (const Shape& shape : steps) {
    resized->resize(shape.width, shape.height);
    ASSERT_TRUE(settledAt(*resized, shape.width, shape.height));
  }
  const std::optional<WindowPicture> after = picture(*resized);
  ASSERT_TRUE(after) << "cannot read the resized window back";

  const Shape last = steps[std::size(steps) - 1];
  std::unique_ptr<PyramidPlayer> fresh = start("fresh", last.width, last.height);
  ASSERT_TRUE(fresh);
  const std::optional<WindowPicture> started = picture(*fresh);
  ASSERT_TRUE(started) << "cannot read the fresh window back";
  EXPECT_EQ(differences(*after, *started), "");
}

#if PYRAMID_TESTS_HAVE_X11
// Covers the window with another of one colour and takes it away again: the
// window must draw what was under it (an Expose).
bool coverAndUncover(const std::string& display, const std::string& windowId) {
  const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(display.c_str()), XCloseDisplay);
  if (!connection) return false;
  Display* x = connection.get();
  const auto window = static_cast<Window>(std::stoul(windowId));
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(x, window, &attributes)) return false;
  int left = 0;
  int top = 0;
  Window child = 0;
  XTranslateCoordinates(x, window, attributes.root, 0, 0, &left, &top, &child);
  XSetWindowAttributes cover{};
  cover.override_redirect = True;  // no frame, no placing by a window manager
  cover.background_pixel = 0xFF00FFu;
  const Window over = XCreateWindow(x, attributes.root, left, top, static_cast<unsigned>(attributes.width),
                                    static_cast<unsigned>(attributes.height), 0, CopyFromParent, InputOutput,
                                    CopyFromParent, CWOverrideRedirect | CWBackPixel, &cover);
  XMapRaised(x, over);
  XSync(x, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  XDestroyWindow(x, over);
  XSync(x, False);
  return true;
}
#endif

TEST_F(ResizedWindow, AnUncoveredWindowShowsItsPictureAgainWithoutDrawingAFrame) {
  std::unique_ptr<PyramidPlayer> game = start("uncovered", 1024, 640);
  ASSERT_TRUE(game);
  const std::optional<long> before = framesOnceQuiet("uncovered");
  ASSERT_TRUE(before) << "the game never stopped drawing";
  const std::optional<WindowPicture> shown = picture(*game);
  ASSERT_TRUE(shown) << "cannot read the window back";
#if PYRAMID_TESTS_HAVE_X11
  ASSERT_TRUE(coverAndUncover(desktop().display(), game->window()));
#endif
  // The picture comes back (the uncovered window is blank until it does).
  std::string differ = "never read";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    if (const std::optional<WindowPicture> now = picture(*game)) differ = differences(*now, *shown);
    if (differ.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(differ, "");
  EXPECT_EQ(framesOnceQuiet("uncovered"), before) << "a frame was drawn for the uncovered window";
}

}  // namespace
