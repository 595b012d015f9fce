#include "app/Program.h"

#include "app/DataDirectory.h"
#include "app/EmptyComposeTable.h"
#include "app/LayoutDump.h"
#include "app/QuitSignals.h"
#include "app/ResourceFolder.h"
#include "app/VisibleButtons.h"
#include "platform/engine/Application.h"
#include "platform/engine/BackgroundWriter.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Language.h"
#include "platform/engine/Log.h"
#include "platform/engine/LogFile.h"
#include "platform/engine/Random.h"
#include "platform/engine/Settings.h"
#include "platform/engine/View.h"
#include "platform/host/GameEntryPoints.h"
#include "platform/host/HostActivity.h"
#include "platform/host/HostEventSource.h"
#include "platform/host/RememberedGeometry.h"
#include "platform/host/SdlHostWindow.h"
#include "platform/host/WindowGeometry.h"
#include "platform/sdl/PageFaultPool.h"
#include "platform/sdl/SdlRuntime.h"
#include "platform/sdl/WindowBackend.h"
#include "vxLibGames/vxLibraryEntry.h"

#include <SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#define PYRAMID_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PYRAMID_LEAK_CHECKED 1
#endif
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#ifndef PYRAMID_VERSION
#define PYRAMID_VERSION "0.0.0"
#endif

namespace app {
namespace {

// Baked with the resources, at the size window managers show best.
constexpr const char* kWindowIcon = "icons/hicolor/64x64/apps/pyramid.png";

constexpr const char* kLogFileName = "pyramid.log";

bool useResourceFolder(const std::string& program) {
  const char* environmentFolder = std::getenv("PYRAMID_RES_DIR");
  const std::optional<std::string> folder = findResourceFolder(program, environmentFolder);
  if (!folder) {
    std::fprintf(stderr, "pyramid: %s\n", missingResourcesMessage(program, environmentFolder).c_str());
    return false;
  }
  if (const std::optional<std::string> missing = missingResourceFile(*folder)) {
    std::fprintf(stderr,
                 "pyramid: the game resource %s is missing from %s: the cards or texts cannot be shown; build the "
                 "resources again with `make` (the bake) or reinstall\n",
                 missing->c_str(), folder->c_str());
    return false;
  }
  engine::FileUtils& files = engine::FileUtils::instance();
  files.setResourceRoot(*folder);
  files.setSearchPaths({""});
  return true;
}

// The data folder, absolute; false in savingEnabled when it cannot be written.
std::string useDataFolder(const CommandLineOptions& options, bool& savingEnabled) {
  engine::FileUtils& files = engine::FileUtils::instance();
  if (options.dataDir) files.setWritablePath(*options.dataDir);
  // The game and the host hand the folder around: absolute, whatever was given.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(files.writablePath(), error);
  if (!error) files.setWritablePath(absolute.lexically_normal().string());
  const std::string folder = files.writablePath();
  const std::optional<std::string> problem = dataDirectoryProblem(folder);
  savingEnabled = !problem;
  if (problem) {
    std::fprintf(stderr, "pyramid: the data folder %s cannot be written (%s): the game runs without saving\n",
                 folder.c_str(), problem->c_str());
  }
  return folder;
}

// The log goes to pyramid.log in the data folder (and the console with
// --verbose); with no folder to write, to the console as before.
void useLogFile(const CommandLineOptions& options, const std::string& dataFolder, bool savingEnabled) {
  std::shared_ptr<engine::LogFile> file;
  if (savingEnabled) file = engine::LogFile::open(dataFolder + "/" + kLogFileName);
  if (savingEnabled && !file)
    std::fprintf(stderr, "pyramid: cannot write %s/%s: the log goes to the console\n", dataFolder.c_str(),
                 kLogFileName);
  engine::setLogFile(std::move(file), options.verbose);
}

// Whether SDL_VIDEODRIVER was set when the program started.
bool userNamedVideoDriver() {
  static const bool named = std::getenv("SDL_VIDEODRIVER") != nullptr;
  return named;
}

// Without XDG_RUNTIME_DIR no Wayland compositor can be reached, and SDL's
// probe for one only makes the Wayland library print an error line: go
// straight to X11 there. (An environment variable, since SDL_Quit clears
// hints.)
void skipHopelessWaylandProbe() {
  const char* runtimeFolder = std::getenv("XDG_RUNTIME_DIR");
  const char* display = std::getenv("DISPLAY");
  if (userNamedVideoDriver() || (runtimeFolder && *runtimeFolder) || !display || !*display) return;
  setenv("SDL_VIDEODRIVER", "x11", 1);
}

bool isOffScreenDriver(const char* driver) {
  return driver && (std::string_view(driver) == "offscreen" || std::string_view(driver) == "dummy");
}

// With no desktop SDL falls back to drawing off screen, where nobody would
// see the game; asked for by name (SDL_VIDEODRIVER), that is the user's choice.
// The video the check started is kept (null when there is nothing to keep):
// the window opens on it instead of SDL starting its video, X connection and
// all, a second time.
bool hasDesktop(std::optional<sdl::SdlRuntime>& video) {
  if (userNamedVideoDriver()) return true;
  video.emplace(SDL_INIT_VIDEO);
  if (!video->ready() || !isOffScreenDriver(SDL_GetCurrentVideoDriver())) return true;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  std::fprintf(stderr, "pyramid: no desktop to open a window on (DISPLAY=%s, WAYLAND_DISPLAY=%s)\n",
               display ? display : "unset", wayland ? wayland : "unset");
  return false;
}

// The window as the player last left it, unless the command line names a
// shape or full screen, or that place is off the screen now.
void placeAsRemembered(sdl::Window& window, const CommandLineOptions& options, const std::string& dataFolder) {
  if (options.size || options.device || options.fullscreen) return;
  const auto remembered = host::rememberedGeometryToUse(dataFolder, host::SdlHostWindow::displayBounds());
  if (!remembered) return;
  window.setSize(remembered->width, remembered->height);
  window.setPosition(remembered->x, remembered->y);
}

std::optional<sdl::WindowBackend> openWindow(const CommandLineOptions& options, const std::string& dataFolder) {
  std::optional<sdl::SdlRuntime> video;  // until the window holds the video itself
  const WindowSize size = options.windowSize();
  std::optional<sdl::WindowBackend> desktop;
  {
    // SDL opens the X input method as its video starts (for the check, or
    // with the window).
    const EmptyComposeTable noComposeTable;
    if (!hasDesktop(video)) return std::nullopt;
    desktop = sdl::WindowBackend::open({"Pyramid", size.width, size.height, options.fullscreen, true, true});
  }
  if (!desktop) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "pyramid: cannot open a %dx%d window (DISPLAY=%s)\n", size.width, size.height,
                 display ? display : "unset");
    return std::nullopt;
  }
  if (!options.fullscreen) {
    // A shape larger than the desktop is shown smaller, keeping its ratio.
    const host::SdlHostWindow window(desktop->sharedWindow());
    if (const auto room = window.usableDisplaySize()) {
      const host::PixelSize fitted = host::fittedSize({size.width, size.height}, *room);
      if (fitted != host::PixelSize{size.width, size.height}) {
        engine::log("host: %dx%d does not fit on the display, the window is %dx%d", size.width, size.height,
                    fitted.width, fitted.height);
        desktop->window().setSize(fitted.width, fitted.height);
      }
    }
  }
  placeAsRemembered(desktop->window(), options, dataFolder);
  const std::string icon = engine::FileUtils::instance().fullPathForFilename(kWindowIcon);
  if (icon.empty() || !desktop->window().setIcon(icon)) engine::log("host: no window icon %s", kWindowIcon);
  return desktop;
}

// The window's place and size for the next run: as it is, or as it was
// before it went full screen; none for a minimised window.
std::optional<host::WindowGeometry> geometryToRemember(const host::SdlHostWindow& window,
                                                       const host::HostActivity& activity) {
  if (!activity.settings().savingEnabled || window.isMinimized()) return std::nullopt;
  return window.isFullscreen() ? activity.windowedGeometry() : std::optional(window.geometry());
}

// The game, its settings, the window's place and the log are on disk by now:
// the process ends at once, the system freeing the textures, threads, sound
// and display connection far faster than taking each down (a tenth of a
// second). Sanitized builds take everything down, for the leak check.
// NOTE: whatever must reach the disk at the end is written before this.
#ifndef PYRAMID_LEAK_CHECKED
[[noreturn]] void endProcess(int status) {
  std::fflush(stdout);
  engine::setLogFile(nullptr, true);
  std::fflush(nullptr);
  std::_Exit(status);
}
#endif

// The desk's keys tap the visible buttons of the running table.
std::optional<engine::Vec2> tapForShortcut(host::Shortcut shortcut) {
  const engine::Director* director = engine::Director::instance();
  if (!director) return std::nullopt;
  return VisibleButtons(*director).tapFor(shortcut);
}

// --level: the level the options menu would store; the table reads it when it
// deals (a saved game resumes as it was and the next deal is at this level).
void storeLevel(int level) {
  engine::Settings& store = engine::Settings::createInstance();
  store.setIntegerForKey("varLevel", level);
  store.flush();
}

// What is not on disk yet goes there now (the game hands every change to
// the background writer as it happens).
void saveEverything() {
  if (engine::Settings* settings = engine::Settings::instance()) settings->writeSoonIfChanged();
  engine::BackgroundWriter::instance().flush();
}

}  // namespace

int runProgram(const CommandLineOptions& options, const std::string& programPath) {
  const QuitSignals quitSignals;
  if (options.seed) engine::Random::seed(*options.seed);
  if (options.language) engine::Language::setCommandLineLanguage(*options.language);
  if (!useResourceFolder(programPath)) return 1;
  host::HostActivitySettings settings;
  settings.writableDirectory = useDataFolder(options, settings.savingEnabled);
  useLogFile(options, settings.writableDirectory, settings.savingEnabled);
  if (options.level) storeLevel(*options.level);
  settings.appVersion = PYRAMID_VERSION;
  settings.config = host::HostConfig::load();

  skipHopelessWaylandProbe();
  // The textures' pixels come in on several threads, not the main one alone.
  sdl::faultLargeSdlBlocksInParallel();
  std::optional<sdl::WindowBackend> desktop = openWindow(options, settings.writableDirectory);
  if (!desktop) return 1;
  QuitSignals::onDisplayLost(saveEverything);
  auto window = std::make_shared<host::SdlHostWindow>(desktop->sharedWindow());
  host::HostActivity activity(window, host::gameEntryPoints(), host::Opener(), std::move(settings));
  activity.registerMethods();
  auto events = std::make_shared<host::HostEventSource>(desktop->backend().events, activity);
  if (options.screenshot) events->requestScreenshot(*options.screenshot, options.after.value_or(0.0));
  events->setTapFinder(tapForShortcut);
  // The window's place goes to disk while the game runs (the end then has
  // nothing to wait for); the sound device and its decoders open once the
  // table is on screen.
  host::RememberedGeometry rememberedGeometry(activity.settings().writableDirectory);
  events->setAfterFirstFrame([&] {
    rememberedGeometry.keep(geometryToRemember(*window, activity));
    desktop->openAudio();
  });

  engine::Backend backend = desktop->backend();
  backend.events = events;
  if (options.layoutDump) backend.events = std::make_shared<LayoutDump>(events, window, *options.layoutDump);
  engine::Director& director = engine::Director::createInstance();
  director.setBackend(backend);
  const host::PixelSize pixels = window->pixelSize();
  director.view().setFrameSize(engine::Size(static_cast<float>(pixels.width), static_cast<float>(pixels.height)));

  pyramidLibraryEntry();
  engine::Application* application = engine::Application::instance();
  int status = 1;
  if (!application) {
    std::fprintf(stderr, "pyramid: the game library made no application object\n");
  } else {
    activity.start();
    status = application->run();
    rememberedGeometry.keep(geometryToRemember(*window, activity));
  }
  const bool screenshotFailed = events->screenshotFailed();
  saveEverything();
  pyramidLibraryShutdown();
  if (status == 0 && screenshotFailed) status = 1;
#ifndef PYRAMID_LEAK_CHECKED
  endProcess(status);
#endif
  engine::Director::destroyInstance();
  engine::Settings::destroyInstance();
  std::fflush(stdout);
  engine::setLogFile(nullptr, true);
  return status;
}

}  // namespace app
