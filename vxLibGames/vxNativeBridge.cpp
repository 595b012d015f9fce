/*
 * Carries calls both ways between the host activity and the game scenes. Outgoing wrappers all
 * pass through callStatic, which finds a Java method by name and signature, and those that return
 * a value turn a missing answer into a fallback. Incoming native methods update the shared globals
 * or settings, call the running scene or dispatch an orientation event. Scene calls depend on
 * globalScene, so they are dropped while it is null.
 */
#include "vxLibGames/vxNativeBridge.h"

#include <variant>

#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "vxLibGames/vxGamesEvents.h"
#include "vxLibGames/vxGamesMainScene.h"
#include "vxLibGames/vxGlobals.h"
#include "vxLibGames/vxLibraryEntry.h"

namespace vxNativeBridge {

// An empty optional means the lookup failed and nothing was called.
std::optional<engine::JavaValue> callStatic(const char* classPath, const char* method, const char* signature,
                                            const std::vector<engine::JavaValue>& arguments) {
  engine::JavaBridge& bridge = engine::JavaBridge::instance();
  std::optional<engine::JavaMethodInfo> info = bridge.findStaticMethod(classPath, method, signature);
  if (!info) return std::nullopt;
  engine::JavaValue result = bridge.callStatic(*info, arguments);
  // Every successful lookup is paired with one release, made after the call because the call still
  // uses the looked-up info.
  bridge.releaseClassReference(*info);
  return result;
}

}  // namespace vxNativeBridge

namespace {

void callLibActivity(const char* method) { vxNativeBridge::callStatic(vxNativeBridge::kLibActivity, method, "()V"); }

// The host's answer when it is of the expected type, else the fallback.
template <typename T>
T resultOr(const std::optional<engine::JavaValue>& result, T fallback) {
  if (!result) return fallback;
  // The held type must match T exactly: an int64_t answer read as int32_t gives the fallback, not
  // a converted number.
  if (const T* value = std::get_if<T>(&*result)) return *value;
  return fallback;
}

void dispatchOrientationChanged() {
  engine::Director* director = engine::Director::instance();
  // Without a director the event is dropped, not queued for later.
  if (director) director->eventDispatcher().dispatchCustomEvent(EVENT_ORIENTATION_CHANGED);
}

}  // namespace

extern "C" {

void Java_com_velkor_vklib_LibActivity_mscSetMenuGamesClosed(void*, void*) {
  globalFlagGamesMenuOpen = false;
  if (globalScene) globalScene->mscSetAdBannerVisible(true);
}

void Java_com_velkor_vklib_LibActivity_msMetricsSet(void*, void*, int32_t width, int32_t height) {
  sizeW = width;
  sizeH = height;
  globalScreenMetricsAvailable = true;
}

void Java_com_velkor_vklib_LibActivity_msEventOrientation(void*, void*, int32_t orientation) {
  dispatchOrientationChanged();
  engine::log("msEventOrientation: orientation %d", orientation);
}

void Java_com_velkor_vklib_LibActivity_msEventOrientationUpdate(void*, void*, int32_t orientation) {
  if (engine::Settings* settings = engine::Settings::instance()) {
    // Stored before the event goes out, so a listener that reads this key finds the new
    // orientation. Without a settings object the event is still sent.
    settings->setIntegerForKey("varCurrentOrientation", orientation);
    settings->flush();
  }
  dispatchOrientationChanged();
  engine::log("msEventOrientationUpdate: orientation %d stored", orientation);
}

void onNativeFinishLoading() { callLibActivity("onNativeFinishLoading"); }

void onFinishLoading() { callLibActivity("onFinishLoading"); }

// The Java name differs from the exported one here and in several wrappers below. Lookup is by
// string, so a mismatch shows up only at run time, as a skipped call.
void onNativeFinish() { callLibActivity("nativeFinish"); }

void caCloseGamesView() { callLibActivity("caNCloseGamesView"); }

void auxOpenHelpSite() { callLibActivity("onHelp"); }

void auxOpenGamesSite() { callLibActivity("onGames"); }

void auxSendEmail() { callLibActivity("nativeSendEmail"); }

void setOrientationLockPortrait() { callLibActivity("setOrientationLockPortrait"); }

void setOrientationLockLandscape() { callLibActivity("setOrientationLockLandscape"); }

void setOrientationLockFree() { callLibActivity("setOrientationLockFree"); }

void onLeaderboardCliked() {
  vxNativeBridge::callStatic(vxNativeBridge::kLibPGActivity, "nativeOnLeaderboardCliked", "()V");
}

void SetRecord(int64_t value, int32_t board) {
  vxNativeBridge::callStatic(vxNativeBridge::kLibPGActivity, "nativeSetRecord", "(IJ)V", {board, value});
}

void SetAchiv(int32_t index) {
  vxNativeBridge::callStatic(vxNativeBridge::kLibPGActivity, "nativeSetAchiv", "(I)V", {index});
}

bool isRecordEnabled() {
  return resultOr<bool>(vxNativeBridge::callStatic(vxNativeBridge::kLibPGActivity, "nativeIsRecordEnabled", "()Z"),
                        false);
}

int32_t caGetRealW() {
  return resultOr<int32_t>(vxNativeBridge::callStatic(vxNativeBridge::kLibActivity, "getRealW", "()I"), 0);
}

int32_t caGetRealH() {
  return resultOr<int32_t>(vxNativeBridge::callStatic(vxNativeBridge::kLibActivity, "getRealH", "()I"), 0);
}

}  // extern "C"

// Defined outside the extern "C" block, yet it keeps C linkage from its declaration in
// vxLibraryEntry.h, so that include is needed.
void auxShowHostNotice(int32_t code) {
  if (globalScene) globalScene->mscShowNotice(code);
}
