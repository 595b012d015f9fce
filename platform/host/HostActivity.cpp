/*
 * Answers on the desktop the calls the game makes to its Java side. They arrive through bodies
 * registered in the Java bridge and act on the window, the opener or the leaderboards; what the
 * game must hear goes back through natives_, whose entries may be unset and are tested before use.
 * Answers that must wait until the game's own call has returned are queued in deferred_ and run by
 * runDeferred(). A resize reaches the game as a new layout only after it has passed the lock and
 * differs from laidOutSize_.
 */
#include "platform/host/HostActivity.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/JavaBridge.h"
#include "platform/engine/Language.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/host/HostAddresses.h"
#include "platform/host/JavaArguments.h"
#include "platform/host/LeaderboardsPage.h"
#include "platform/host/SdlHostWindow.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace host {
namespace {

using engine::JavaValue;
using Arguments = std::vector<JavaValue>;

// A window of the new size about the old one's centre, moved the least to lie
// within the area (its top left corner in the area when it is larger).
WindowGeometry turnedPlace(const WindowGeometry& before, PixelSize size, const WindowGeometry& area) {
  // The lower bound is applied last, so it wins when the window is too large. With low 0 and room
  // 1000, centre 900 and side 400 ask for 700 and get 600; side 1200 makes highest -200, and the
  // result is 0.
  const auto place = [](int centre, int side, int low, int room) {
    const int highest = low + room - side;
    return std::max(low, std::min(centre - side / 2, highest));
  };
  return {place(before.x + before.width / 2, size.width, area.x, area.width),
          place(before.y + before.height / 2, size.height, area.y, area.height), size.width, size.height};
}

// Registers a method that takes and returns nothing.
void registerVoid(const char* classPath, const char* method, std::function<void()> body) {
  // The body lives on in the bridge after this call, so whatever it captures must stay valid until
  // the method is unregistered.
  engine::JavaBridge::instance().registerStaticMethod(classPath, method, "()V",
                                                      [body = std::move(body)](const Arguments&) -> JavaValue {
                                                        body();
                                                        return {};
                                                      });
}

}  // namespace

// The later initialisers read window_ and settings_, not the parameters, which have been moved
// from by then. This relies on both members being declared ahead of leaderboards_, rotation_ and
// laidOutSize_.
HostActivity::HostActivity(std::shared_ptr<HostWindow> window, NativeEntryPoints natives, Opener opener,
                           HostActivitySettings settings)
    : window_(std::move(window)),
      natives_(std::move(natives)),
      opener_(std::move(opener)),
      settings_(std::move(settings)),
      leaderboards_(settings_.writableDirectory),
      rotation_(window_->pixelSize()),
      laidOutSize_(window_->pixelSize()) {
  leaderboards_.setSavingEnabled(settings_.savingEnabled);
}

HostActivity::~HostActivity() {
  // The registered bodies hold a bare this and a reference into settings_, so they must leave the
  // bridge before the members are destroyed.
  engine::JavaBridge::instance().unregisterAll();
  reapFinishedChildren();
}

void HostActivity::registerMethods() {
  registerLibActivity();
  registerLibPGActivity();
  registerUtilJava();
  registerUtilJavaFiles();
}

void HostActivity::registerLibActivity() {
  registerVoid(kLibActivity, "onNativeFinishLoading", [] { engine::log("host: the game has finished loading"); });
  registerVoid(kLibActivity, "onFinishLoading", [] { engine::log("host: the table is ready"); });
  registerVoid(kLibActivity, "nativeFinish", [this] { finish(); });
  // The desktop has no games view of its own: closing it only tells the game.
  registerVoid(kLibActivity, "caNCloseGamesView", [this] {
    // Queued because the game is still inside its own call here; calling natives_ at once would
    // enter it a second time.
    defer([this] {
      if (natives_.menuGamesClosed) natives_.menuGamesClosed();
    });
  });
  registerVoid(kLibActivity, "onHelp", [this] { openHelp(); });
  registerVoid(kLibActivity, "onGames", [this] { openGames(); });
  registerVoid(kLibActivity, "nativeSendEmail", [this] { sendEmail(); });
  registerVoid(kLibActivity, "setOrientationLockFree", [this] { setOrientationLock(OrientationLock::Free); });
  registerVoid(kLibActivity, "setOrientationLockPortrait", [this] { setOrientationLock(OrientationLock::Portrait); });
  registerVoid(kLibActivity, "setOrientationLockLandscape", [this] { setOrientationLock(OrientationLock::Landscape); });
  auto& bridge = engine::JavaBridge::instance();
  bridge.registerStaticMethod(kLibActivity, "getRealW", "()I",
                              [this](const Arguments&) -> JavaValue { return int32_t{window_->pixelSize().width}; });
  bridge.registerStaticMethod(kLibActivity, "getRealH", "()I",
                              [this](const Arguments&) -> JavaValue { return int32_t{window_->pixelSize().height}; });
}

void HostActivity::registerLibPGActivity() {
  registerVoid(kLibPGActivity, "nativeOnLeaderboardCliked", [this] { showLeaderboards(); });
  auto& bridge = engine::JavaBridge::instance();
  bridge.registerStaticMethod(kLibPGActivity, "nativeSetRecord", "(IJ)V", [this](const Arguments& arguments) {
    const auto board = javaArgument<int32_t>(arguments, 0);
    const auto value = javaArgument<int64_t>(arguments, 1);
    // This tests whether the arguments are present, not their values: board 0 and a record of 0 go
    // through.
    if (!board || !value) {
      engine::log("host: nativeSetRecord wants a board (int) and a value (long); call ignored");
      return JavaValue{};
    }
    if (leaderboards_.submitRecord(*board, *value)) {
      engine::log("host: new best on board %d: %lld", *board, static_cast<long long>(*value));
    }
    return JavaValue{};
  });
  bridge.registerStaticMethod(kLibPGActivity, "nativeSetAchiv", "(I)V", [this](const Arguments& arguments) {
    const auto index = javaArgument<int32_t>(arguments, 0);
    if (!index) {
      engine::log("host: nativeSetAchiv wants an achievement index (int); call ignored");
      return JavaValue{};
    }
    if (leaderboards_.unlockAchievement(*index)) engine::log("host: achievement %d reached", *index);
    return JavaValue{};
  });
  bridge.registerStaticMethod(kLibPGActivity, "nativeIsRecordEnabled", "()Z",
                              [](const Arguments&) -> JavaValue { return true; });
}

void HostActivity::start() {
  // Loaded before the first call into the game, so anything the game asks of the leaderboards from
  // there finds them filled.
  leaderboards_.load();
  const PixelSize pixels = window_->pixelSize();
  engine::log("host: screen %dx%d pixels", pixels.width, pixels.height);
  if (natives_.metricsSet) natives_.metricsSet(pixels.width, pixels.height);
}

void HostActivity::windowResized(PixelSize pixels) {
  // Metrics go out for every size, even for one the lock refuses just below.
  if (natives_.metricsSet) natives_.metricsSet(pixels.width, pixels.height);
  if (!isAllowed(lock_, pixels) && !window_->isFullscreen()) {
    // The screen is locked: the turn is refused, the window turned back.
    engine::log("host: %dx%d is not %s; turning the window back", pixels.width, pixels.height, nameOf(lock_));
    // rotation_ and laidOutSize_ keep the last accepted size. With a portrait lock and a window at
    // 600x900, a drag to 900x600 ends here; if the window then comes back at 600x900, it equals
    // laidOutSize_ and the game gets metrics but no orientation call.
    shapeWindowFor(lock_);
    return;
  }
  // Asked before the equality test, so the detector hears of each size that passes the lock.
  const std::optional<int> turned = rotation_.resized(pixels);
  if (pixels == laidOutSize_) return;
  laidOutSize_ = pixels;
  const int orientation = rotation_.current().value_or(kAndroidOrientationLandscape);
  if (turned) {
    engine::log("host: rotated to %s (%d)", orientation == kAndroidOrientationPortrait ? "portrait" : "landscape",
                orientation);
  }
  if (natives_.orientation) natives_.orientation(orientation);
}

// Can be called on every turn of the loop: it does nothing until the settings exist, and nothing
// again once a lock has been taken.
void HostActivity::restoreStoredLock() {
  if (storedLockRestored_) return;
  const engine::Settings* store = engine::Settings::instance();
  if (!store) return;
  storedLockRestored_ = true;
  const int code = store->getIntegerForKey("varCurrentOrientation", kOrientationCodeFree);
  // A missing key reads as the free code, and a code that stands for no lock becomes Free as well.
  lock_ = lockFromOrientationCode(code).value_or(OrientationLock::Free);
  if (lock_ != OrientationLock::Free) engine::log("host: the screen is locked to %s", nameOf(lock_));
  shapeWindowFor(lock_);
}

bool HostActivity::runDeferred() {
  if (deferred_.empty()) return false;
  // A call may queue more: those run on the next turn.
  std::vector<std::function<void()>> calls;
  // The calls run from a local vector because one that defers another appends to deferred_, which
  // could move the storage under a loop over it.
  calls.swap(deferred_);
  for (auto& call : calls) call();
  return true;
}

// Works in points, the unit resizeTo is given here. The early return spares a window that already
// has an allowed shape a needless resize.
void HostActivity::shapeWindowFor(OrientationLock lock) {
  const PixelSize points = window_->pointSize();
  const PixelSize wanted = allowedSize(lock, points);
  if (wanted == points) return;
  if (window_->isFullscreen()) {
    engine::log("host: full screen keeps the display's shape; the %s lock applies to the window", nameOf(lock));
    return;
  }
  window_->resizeTo(wanted);
}

bool HostActivity::toggleFullscreen() {
  const bool goingFullscreen = !window_->isFullscreen();
  // Noted only on the way in, so leaving full screen keeps the last windowed geometry. If the
  // switch is refused, the note still matches the window as it stands.
  if (goingFullscreen) windowedGeometry_ = window_->geometry();
  if (!window_->setFullscreen(goingFullscreen)) {
    engine::log("host: the system refused to %s full screen", goingFullscreen ? "go" : "leave");
    return false;
  }
  engine::log("host: full screen %s", goingFullscreen ? "on" : "off");
  return true;
}

bool HostActivity::turnPhone() {
  if (window_->isFullscreen()) {
    engine::log("host: full screen keeps the display's shape; leave it (F11) to turn the phone");
    return false;
  }
  const WindowGeometry before = window_->geometry();
  PixelSize turned{before.height, before.width};
  if (!isAllowed(lock_, turned)) {
    engine::log("host: the screen is locked to %s; the phone does not turn", nameOf(lock_));
    return false;
  }
  // Stands as it is when the display's usable area is unknown: same corner, sides swapped.
  WindowGeometry after{before.x, before.y, turned.width, turned.height};
  // True only while the window is exactly where the last turn left it; a move or resize in between
  // leads to a fresh calculation. On a 1440x900 area a 1200x800 window turns to 800x1200 and is
  // shrunk to 600x900. Swapping that again would give 900x600, while the stored geometry brings
  // back 1200x800.
  if (lastTurn_ && lastTurn_->to == before) {
    after = lastTurn_->from;  // back as it was, even where the turn had to shrink it
  } else if (const std::optional<WindowGeometry> area = window_->usableDisplayArea()) {
    after = turnedPlace(before, fittedSize(turned, {area->width, area->height}), *area);
  }
  engine::log("host: turning the phone: %dx%d to %dx%d", before.width, before.height, after.width, after.height);
  window_->resizeTo({after.width, after.height});
  if (after.x != before.x || after.y != before.y) window_->moveTo(after.x, after.y);
  // A turn back is recorded too, so the next one returns to the turned geometry, and repeated
  // turns alternate between the same two places.
  lastTurn_ = Turn{before, after};
  return true;
}

void HostActivity::setOrientationLock(OrientationLock lock) {
  lock_ = lock;
  // A lock set by the game wins over the stored one: without this, a later restoreStoredLock()
  // could replace it.
  storedLockRestored_ = true;
  engine::log("host: orientation lock %s", nameOf(lock));
  shapeWindowFor(lock);
  // The phone answers a lock with the option's code, which the game stores.
  defer([this, code = orientationCodeOf(lock)] {
    if (natives_.orientationUpdate) natives_.orientationUpdate(code);
  });
}

bool HostActivity::openHelp() {
  const std::optional<std::string> address = helpAddress(settings_.config, engine::Language::current());
  if (!address) {
    engine::log("host: no help pages among the resources and no help_site in %s", HostConfig::kFileName);
    notify(kNoticeCannotOpen);
    return false;
  }
  return openOrSay(*address);
}

bool HostActivity::openGames() {
  const std::optional<std::string> address = gamesAddress(settings_.config);
  if (!address) {
    engine::log("host: no games site: set games_site in %s", HostConfig::kFileName);
    notify(kNoticeNoGamesSite);
    return false;
  }
  return openOrSay(*address);
}

bool HostActivity::sendEmail() {
  const std::optional<std::string> address = emailAddress(settings_.config);
  if (!address) {
    engine::log("host: no e-mail address: set email in %s to a plain address", HostConfig::kFileName);
    notify(kNoticeNoEmail);
    return false;
  }
  return openOrSay(*address);
}

// True means the opener accepted the address. One that starts and gives up later is reported
// through openerFailed() instead.
bool HostActivity::openOrSay(const std::string& address) {
  if (opener_.open(address)) return true;
  notify(kNoticeCannotOpen);
  return false;
}

// Calls the game at once, unlike the answers that go through defer().
void HostActivity::notify(int code) {
  if (natives_.notice) natives_.notice(code);
}

bool HostActivity::showLeaderboards() {
  if (!settings_.savingEnabled) {
    engine::log("host: the data directory cannot be written, so there is no leaderboards page to show");
    return false;
  }
  const std::string path = settings_.writableDirectory + "/" + kLeaderboardsPageName;
  // Built anew on each call, so the page shows the current records in the current language.
  const std::string page =
      leaderboardsPage(leaderboards_.contents(), LeaderboardsTexts::forLanguage(engine::Language::current()));
  if (!engine::FileUtils::instance().writeFileAtomically(path, page)) {
    engine::log("host: cannot write %s", path.c_str());
    return false;
  }
  std::error_code error;
  // A file URL needs an absolute path, while the writable directory may be given as a relative
  // one. If it cannot be made absolute, the path is used as it stands.
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return opener_.open(fileUrlOf(error ? path : absolute.string()));
}

void HostActivity::finish() {
  engine::log("host: the game asks to finish");
  // The flag is raised in runDeferred(), so takeQuitRequest() cannot report it while the game is
  // still inside this call.
  defer([this] { quitRequested_ = true; });
}

}  // namespace host
