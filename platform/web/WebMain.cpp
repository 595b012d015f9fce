// main() of the browser build: the game library on the web backend. The
// page (pyramid-page.js) has put the resources of the screen's tier under
// /res and the player's files (IndexedDB) under /data before main runs;
// main sets everything up and launches the game, then returns: from then on
// the page's animation frames call pyramid_web_frame, and its handlers queue
// touches, keys, resizes and visibility changes.
#include "app/LayoutDump.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Language.h"
#include "platform/engine/Log.h"
#include "platform/engine/View.h"
#include "platform/host/GameEntryPoints.h"
#include "platform/host/HostActivity.h"
#include "platform/host/Opener.h"
#include "platform/web/WebAudioBackend.h"
#include "platform/web/WebEventSource.h"
#include "platform/web/WebFontBackend.h"
#include "platform/web/WebHostWindow.h"
#include "platform/web/WebRenderBackend.h"
#include "vxLibGames/vxLibraryEntry.h"

#include <emscripten/emscripten.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#ifndef PYRAMID_VERSION
#define PYRAMID_VERSION "0.0.0"
#endif

namespace {

constexpr const char* kResourceFolder = "/res";
constexpr const char* kDataFolder = "/data";
// The site carries the 1024 and 2048 tiers (tools/web/make-site.py): the
// 4096 one would double what a phone downloads first.
constexpr int kSiteTextureLimit = 2048;

// What lives as long as the page.
struct WebGame {
  std::shared_ptr<web::WebHostWindow> window;
  std::unique_ptr<host::HostActivity> activity;
  std::shared_ptr<web::WebEventSource> events;
  std::shared_ptr<web::WebRenderBackend> render;
  engine::Application* application = nullptr;
};
WebGame* theGame = nullptr;

// The canvas's drawing-buffer size (the page sets it) and the pixel ratio.
EM_JS(int, pyramidCanvasWidth, (), { return Module.canvas.width; });
EM_JS(int, pyramidCanvasHeight, (), { return Module.canvas.height; });
EM_JS(double, pyramidPixelRatio, (), { return window.devicePixelRatio || 1; });

// The first of the browser's languages the game speaks, else the first.
EM_JS(char*, pyramidBrowserLanguage, (), {
  const languages = (navigator.languages && navigator.languages.length) ? navigator.languages : [navigator.language || 'en'];
  let chosen = languages[0];
  for (const language of languages) {
    const code = String(language).toLowerCase();
    if (code.startsWith('pt') || code.startsWith('en')) {
      chosen = language;
      break;
    }
  }
  const size = lengthBytesUTF8(chosen) + 1;
  const text = _malloc(size);
  stringToUTF8(chosen, text, size);
  return text;
});

// http, https and mailto addresses open in a new tab; the help pages among
// the resources open from the site; a page the game wrote in its data
// folder (the leaderboards) opens from its bytes.
EM_JS(int, pyramidOpenAddress, (const char* address), {
  const text = UTF8ToString(address);
  let url = text;
  if (text.startsWith('file:///res/')) {
    url = 'res/' + text.substring('file:///res/'.length);
  } else if (text.startsWith('file:///data/')) {
    try {
      const bytes = FS.readFile(decodeURIComponent(text.substring('file://'.length)));
      url = URL.createObjectURL(new Blob([bytes], {type: 'text/html'}));
    } catch (error) {
      return 2;
    }
  } else if (!/^(https?|mailto):/.test(text)) {
    return 22;
  }
  if (Module.pyramidOpened) Module.pyramidOpened.push(text);
  const opened = window.open(url, '_blank', 'noopener');
  return 0;
});

// The page syncs /data to IndexedDB a moment after a file was written.
EM_JS(void, pyramidFileWritten, (const char* path), {
  if (Module.pyramidSyncData) Module.pyramidSyncData(UTF8ToString(path));
});

int openInBrowser(const std::vector<std::string>& argv) {
  if (argv.size() != 2) return EINVAL;
  return pyramidOpenAddress(argv[1].c_str());
}

void useBrowserLanguage() {
  char* language = pyramidBrowserLanguage();
  if (language) engine::Language::setCommandLineLanguage(language);
  std::free(language);
}

void push(engine::InputEvent event) {
  if (theGame) theGame->events->push(event);
}

}  // namespace

extern "C" {

// One turn of the game's loop: the seconds until the next is due, or -1
// while idle until the next event.
EMSCRIPTEN_KEEPALIVE double pyramid_web_frame() {
  if (!theGame || !theGame->application) return -1.0;
  const std::optional<double> next = theGame->application->runOnce();
  if (theGame->events->takeFinishRequest()) {
    engine::log("web: the game asked to finish; a page stays open");
  }
  if (theGame->events->hasEvents()) return 0.0;
  return next.value_or(-1.0);
}

EMSCRIPTEN_KEEPALIVE double pyramid_web_frames_drawn() {
  const engine::Director* director = engine::Director::instance();
  return director ? static_cast<double>(director->framesDrawn()) : 0.0;
}

EMSCRIPTEN_KEEPALIVE double pyramid_web_whole_frames() {
  return theGame ? static_cast<double>(theGame->render->wholeFrames()) : 0.0;
}

// Where things are on the table (app/LayoutDump.h's text), rectangles in CSS
// pixels of the page: what a test driving the page taps. Empty while no
// table runs.
EMSCRIPTEN_KEEPALIVE const char* pyramid_web_layout() {
  static std::string text;
  text.clear();
  const engine::Director* director = engine::Director::instance();
  if (!theGame || !director) return text.c_str();
  const host::PixelSize pixels = theGame->window->pixelSize();
  const host::PixelSize points = theGame->window->pointSize();
  app::LayoutDump::PixelsToWindow scale;
  if (pixels.width > 0 && pixels.height > 0) {
    scale = {static_cast<float>(points.width) / static_cast<float>(pixels.width),
             static_cast<float>(points.height) / static_cast<float>(pixels.height)};
  }
  const engine::Size windowPoints(static_cast<float>(points.width), static_cast<float>(points.height));
  text = app::LayoutDump::describe(*director, windowPoints, scale).value_or("");
  return text.c_str();
}

// phase: 0 began, 1 moved, 2 ended, 3 cancelled; x, y in drawable pixels.
EMSCRIPTEN_KEEPALIVE void pyramid_web_touch(int phase, int id, float x, float y) {
  using Type = engine::InputEvent::Type;
  static constexpr Type kPhases[] = {Type::TouchBegan, Type::TouchMoved, Type::TouchEnded, Type::TouchCancelled};
  if (phase < 0 || phase > 3) return;
  engine::InputEvent event;
  event.type = kPhases[phase];
  event.touchId = id;
  event.x = x;
  event.y = y;
  push(event);
}

EMSCRIPTEN_KEEPALIVE void pyramid_web_key(int keyCode, int pressed, int modifiers) {
  engine::InputEvent event;
  event.type = pressed ? engine::InputEvent::Type::KeyPressed : engine::InputEvent::Type::KeyReleased;
  event.keyCode = keyCode;
  event.modifiers = modifiers;
  push(event);
}

EMSCRIPTEN_KEEPALIVE void pyramid_web_resize(int width, int height, double pixelRatio) {
  if (!theGame || width <= 0 || height <= 0) return;
  // The page set the canvas's size, which clears it.
  theGame->render->loseContents();
  theGame->window->setSize({width, height}, static_cast<float>(pixelRatio));
  engine::InputEvent event;
  event.type = engine::InputEvent::Type::Resized;
  event.width = width;
  event.height = height;
  push(event);
}

EMSCRIPTEN_KEEPALIVE void pyramid_web_visible(int visible) {
  engine::InputEvent event;
  event.type = visible ? engine::InputEvent::Type::EnteredForeground : engine::InputEvent::Type::EnteredBackground;
  push(event);
}

// An image arrived or the canvas lost its picture: draw everything again
// (what a texture shows changed where the frame's damage does not look).
EMSCRIPTEN_KEEPALIVE void pyramid_web_expose() {
  if (theGame) theGame->render->loseContents();
  engine::InputEvent event;
  event.type = engine::InputEvent::Type::Exposed;
  push(event);
}

}  // extern "C"

int main() {
  useBrowserLanguage();
  engine::FileUtils& files = engine::FileUtils::instance();
  files.setResourceRoot(kResourceFolder);
  files.setSearchPaths({""});
  files.setWritablePath(kDataFolder);
  files.setWriteObserver([](const std::string& path) { pyramidFileWritten(path.c_str()); });

  std::shared_ptr<web::WebRenderBackend> render = web::WebRenderBackend::create("#canvas", kSiteTextureLimit);
  if (!render) {
    std::fprintf(stderr, "pyramid: this browser gives no WebGL\n");
    return 1;
  }
  auto* game = new WebGame();
  game->render = render;
  const float pixelRatio = static_cast<float>(pyramidPixelRatio());
  game->window = std::make_shared<web::WebHostWindow>(host::PixelSize{pyramidCanvasWidth(), pyramidCanvasHeight()},
                                                       pixelRatio);
  host::HostActivitySettings settings;
  settings.writableDirectory = kDataFolder;
  settings.appVersion = PYRAMID_VERSION;
  settings.config = host::HostConfig::load();
  game->activity = std::make_unique<host::HostActivity>(game->window, host::gameEntryPoints(), host::Opener(openInBrowser),
                                                        std::move(settings));
  game->activity->registerMethods();
  game->events = std::make_shared<web::WebEventSource>(*game->activity);

  engine::Backend backend;
  backend.render = render;
  backend.fonts = std::make_shared<web::WebFontBackend>();
  backend.audio = std::make_shared<web::WebAudioBackend>();
  backend.events = game->events;
  engine::Director& director = engine::Director::createInstance();
  director.setBackend(backend);
  const host::PixelSize pixels = game->window->pixelSize();
  director.view().setFrameSize(engine::Size(static_cast<float>(pixels.width), static_cast<float>(pixels.height)));

  pyramidLibraryEntry();
  game->application = engine::Application::instance();
  if (!game->application) {
    std::fprintf(stderr, "pyramid: the game library made no application object\n");
    return 1;
  }
  game->activity->start();
  theGame = game;
  if (!game->application->launch()) {
    game->application = nullptr;
    return 1;
  }
  EM_ASM({ if (Module.pyramidLaunched) Module.pyramidLaunched(); });
  return 0;
}
