// The desktop host activity: what the phone's Java part does for the game.
// It registers the static methods of LibActivity, LibPGActivity and
// vwUtilJava in the engine's Java bridge, keeps the orientation lock (the
// window's shape follows it), opens the help and games sites and e-mail,
// keeps leaderboards and achievements, and tells the game the window's size
// and its rotations through the library's native entry points.
//
//   host::HostActivity activity(window, natives, host::Opener(), settings);
//   activity.registerMethods();
//   activity.start();                 // msMetricsSet with the window's size
//   ... HostEventSource calls windowResized() and runDeferred() ...
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/HostConfig.h"
#include "platform/host/HostWindow.h"
#include "platform/host/Leaderboards.h"
#include "platform/host/NativeEntryPoints.h"
#include "platform/host/Opener.h"
#include "platform/host/OrientationLock.h"
#include "platform/host/RotationDetector.h"

namespace host {

struct HostActivitySettings {
  HostConfig config;
  std::string writableDirectory;
  // False when the writable directory cannot be written: nothing is saved.
  bool savingEnabled = true;
  std::string appName = "Pyramid";
  std::string appVersion;
};

class HostActivity {
 public:
  static constexpr const char* kLibActivity = "com/velkor/vklib/LibActivity";
  static constexpr const char* kLibPGActivity = "com/velkor/vklib/LibPGActivity";
  static constexpr const char* kUtilJava = "com/velkor/vklib/vwUtilJava";

  HostActivity(std::shared_ptr<HostWindow> window, NativeEntryPoints natives, Opener opener,
               HostActivitySettings settings);
  // Takes every method out of the Java bridge again.
  ~HostActivity();
  HostActivity(const HostActivity&) = delete;
  HostActivity& operator=(const HostActivity&) = delete;

  // Puts the static methods of the three host classes into the Java bridge.
  void registerMethods();

  // The window's size as the first metrics; loads the leaderboards.
  void start();
  // After the engine took a new drawable size: metrics, then the lock (a
  // shape it forbids is turned back, and the game hears of nothing else).
  // Any other new size is a configuration change, as a phone's host hears
  // it: msEventOrientation with the orientation, so the game lays itself
  // out again; when the longer side changed axis, that is a rotation.
  void windowResized(PixelSize pixels);
  // Takes the lock the game stored ("varCurrentOrientation") once its
  // settings exist, shaping the window; no-op before.
  void restoreStoredLock();
  // Calls queued to run outside the game's own call (as the phone's host
  // answers on a later turn of the loop). True when there were any.
  bool runDeferred();

  // F11: full screen on or off. Going full screen notes the window's
  // geometry first (windowedGeometry).
  bool toggleFullscreen();
  // Ctrl+R: the window's width and height swapped, as a phone turned a
  // quarter; the resize then arrives as any other and turns the game. Kept
  // to the display (same shape, smaller) when the turned window would not
  // fit. Turning back a window left as the last turn made it restores the
  // place and size it had before. Refused, with a log line, in full screen
  // or against the lock.
  bool turnPhone();
  // The window's place and size before it last went full screen.
  [[nodiscard]] std::optional<WindowGeometry> windowedGeometry() const { return windowedGeometry_; }

  void setOrientationLock(OrientationLock lock);
  [[nodiscard]] OrientationLock orientationLock() const { return lock_; }

  // The activity's commands, as the registered methods call them. One with
  // nowhere to go (no address, no opener) has the game tell the player so.
  bool openHelp();
  bool openGames();
  bool sendEmail();
  // An opener that started and then gave up (no browser, no mail program).
  void openerFailed() { notify(kNoticeCannotOpen); }
  bool showLeaderboards();
  void finish();

  // True once after the game asked to finish (the event source then quits).
  [[nodiscard]] bool takeQuitRequest() { return std::exchange(quitRequested_, false); }

  [[nodiscard]] Leaderboards& leaderboards() { return leaderboards_; }
  [[nodiscard]] const HostActivitySettings& settings() const { return settings_; }

 private:
  // The address opened, or the player told it could not be.
  bool openOrSay(const std::string& address);
  void notify(int code);
  void registerLibActivity();
  void registerLibPGActivity();
  void registerUtilJava();
  void registerUtilJavaFiles();
  void defer(std::function<void()> call) { deferred_.push_back(std::move(call)); }
  void shapeWindowFor(OrientationLock lock);

  std::shared_ptr<HostWindow> window_;
  NativeEntryPoints natives_;
  Opener opener_;
  HostActivitySettings settings_;
  Leaderboards leaderboards_;
  RotationDetector rotation_;
  PixelSize laidOutSize_;  // the last size the game was told to lay itself out for
  OrientationLock lock_ = OrientationLock::Free;
  bool storedLockRestored_ = false;
  std::optional<WindowGeometry> windowedGeometry_;
  struct Turn {
    WindowGeometry from;
    WindowGeometry to;
  };
  std::optional<Turn> lastTurn_;
  std::vector<std::function<void()>> deferred_;
  bool quitRequested_ = false;
};

}  // namespace host
