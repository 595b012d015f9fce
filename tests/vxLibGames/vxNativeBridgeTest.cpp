// The native bridge: the exported C symbols, the calls into the host through
// the Java bridge (found and not found), and the host's entry points.
#include "vxLibGames/vxNativeBridge.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/EventDispatcher.h"
#include "platform/engine/JavaBridge.h"
#include "platform/engine/Settings.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/TempDir.h"
#include "vxLibGames/vxGamesEvents.h"
#include "vxLibGames/vxGlobals.h"
#include "vxLibGames/vxLibraryEntry.h"

namespace {

using engine::JavaValue;

// Class paths are written with slashes, as JNI names classes. Records, achievements and the
// leaderboard go to the second class, the other calls to the first.
constexpr const char* kLibActivity = "com/velkor/vklib/LibActivity";
constexpr const char* kLibPGActivity = "com/velkor/vklib/LibPGActivity";

// A host that registers the static methods and notes every call.
class RecordingHost {
 public:
  RecordingHost() = default;
  // The registered functions hold a pointer to this host, so they must leave the shared bridge
  // before the host does.
  ~RecordingHost() { engine::JavaBridge::instance().unregisterAll(); }

  // The answer is copied into the function and returned on each call; void methods use the empty
  // default. The method name is kept as a bare pointer, so it must outlive the registration, as a
  // string literal does.
  void add(const char* classPath, const char* method, const char* signature, JavaValue answer = {}) {
    engine::JavaBridge::instance().registerStaticMethod(
        classPath, method, signature, [this, method, answer](const std::vector<JavaValue>& arguments) {
          calls.emplace_back(method, arguments);
          return answer;
        });
  }

  std::vector<std::pair<std::string, std::vector<JavaValue>>> calls;
};

// The bridge is one shared instance. Clearing it beforehand removes what another test may have
// left, and clearing it afterwards keeps this test's methods from leaking into the next.
class NativeBridge : public testing::Test {
 protected:
  NativeBridge() { engine::JavaBridge::instance().unregisterAll(); }
  ~NativeBridge() override { engine::JavaBridge::instance().unregisterAll(); }
};

// The names are looked up as plain text among the symbols of the running program. A function with
// C++ linkage has a mangled name and one that is not exported is not listed, so either would give
// null here, just as the host would fail to find it.
TEST_F(NativeBridge, EveryEntryPointIsAnExportedCSymbol) {
  for (const char* name :
       {"Java_com_velkor_vklib_LibActivity_mscSetMenuGamesClosed", "Java_com_velkor_vklib_LibActivity_msMetricsSet",
        "Java_com_velkor_vklib_LibActivity_msEventOrientation",
        "Java_com_velkor_vklib_LibActivity_msEventOrientationUpdate", "onNativeFinishLoading", "onFinishLoading",
        "onNativeFinish", "caCloseGamesView", "auxOpenHelpSite", "auxOpenGamesSite", "auxSendEmail",
        "setOrientationLockPortrait", "setOrientationLockLandscape", "setOrientationLockFree", "onLeaderboardCliked",
        "SetRecord", "SetAchiv", "isRecordEnabled", "caGetRealW", "caGetRealH", "pyramidLibraryEntry",
        "pyramidLibraryShutdown"}) {
    EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
  }
}

// Thirteen void calls and three queries make the 16 failed lookups counted below. A wrapper that
// stopped asking the bridge would lower that number, even though its default answer looked right.
TEST_F(NativeBridge, WithNoHostMethodsEveryCallIsSkippedWithItsDefault) {
  testsupport::EngineLogCapture log;
  onNativeFinishLoading();
  onFinishLoading();
  onNativeFinish();
  caCloseGamesView();
  auxOpenHelpSite();
  auxOpenGamesSite();
  auxSendEmail();
  setOrientationLockPortrait();
  setOrientationLockLandscape();
  setOrientationLockFree();
  onLeaderboardCliked();
  SetRecord(500, 3);
  SetAchiv(2);
  EXPECT_FALSE(isRecordEnabled());
  EXPECT_EQ(caGetRealW(), 0);
  EXPECT_EQ(caGetRealH(), 0);
  // Each failed lookup is reported by the bridge and holds no class reference.
  EXPECT_EQ(log.count("not found"), 16);
  EXPECT_EQ(engine::JavaBridge::instance().heldClassReferences(), 0);
}

TEST_F(NativeBridge, EachWrapperCallsItsHostMethodWithItsSignature) {
  RecordingHost host;
  // The host's names often differ from the exported ones: onNativeFinish calls nativeFinish, and
  // auxOpenHelpSite calls onHelp. They have to match the Java side letter by letter.
  const struct {
    void (*call)();
    const char* classPath;
    const char* method;
  } voids[] = {{onNativeFinishLoading, kLibActivity, "onNativeFinishLoading"},
               {onFinishLoading, kLibActivity, "onFinishLoading"},
               {onNativeFinish, kLibActivity, "nativeFinish"},
               {caCloseGamesView, kLibActivity, "caNCloseGamesView"},
               {auxOpenHelpSite, kLibActivity, "onHelp"},
               {auxOpenGamesSite, kLibActivity, "onGames"},
               {auxSendEmail, kLibActivity, "nativeSendEmail"},
               {setOrientationLockPortrait, kLibActivity, "setOrientationLockPortrait"},
               {setOrientationLockLandscape, kLibActivity, "setOrientationLockLandscape"},
               {setOrientationLockFree, kLibActivity, "setOrientationLockFree"},
               {onLeaderboardCliked, kLibPGActivity, "nativeOnLeaderboardCliked"}};
  // All methods are registered before any wrapper runs, so a wrapper that calls a neighbour's
  // method is recorded under the wrong name and fails the name check.
  for (const auto& each : voids) host.add(each.classPath, each.method, "()V");
  for (const auto& each : voids) {
    host.calls.clear();
    each.call();
    // Stops the test here if nothing was recorded, because the next lines read the first entry.
    ASSERT_EQ(host.calls.size(), 1u) << each.method;
    EXPECT_EQ(host.calls[0].first, each.method);
    EXPECT_TRUE(host.calls[0].second.empty());
  }
  EXPECT_EQ(engine::JavaBridge::instance().heldClassReferences(), 0);
}

TEST_F(NativeBridge, RecordsPassTheBoardFirstThenTheValue) {
  RecordingHost host;
  host.add(kLibPGActivity, "nativeSetRecord", "(IJ)V");
  host.add(kLibPGActivity, "nativeSetAchiv", "(I)V");
  SetRecord(500, 3);
  SetAchiv(4);
  ASSERT_EQ(host.calls.size(), 2u);
  EXPECT_EQ(host.calls[0].second, (std::vector<JavaValue>{int32_t{3}, int64_t{500}}));
  EXPECT_EQ(host.calls[1].second, std::vector<JavaValue>{int32_t{4}});
}

// Each answer has the type its signature promises: a bool for Z and an int32_t for I.
TEST_F(NativeBridge, QueriesReturnTheHostsAnswer) {
  RecordingHost host;
  host.add(kLibPGActivity, "nativeIsRecordEnabled", "()Z", true);
  host.add(kLibActivity, "getRealW", "()I", int32_t{1080});
  host.add(kLibActivity, "getRealH", "()I", int32_t{2340});
  EXPECT_TRUE(isRecordEnabled());
  EXPECT_EQ(caGetRealW(), 1080);
  EXPECT_EQ(caGetRealH(), 2340);
}

// The methods are found and called here; it is the answer that does not fit. An integer 1 is not
// taken as true and the text 1080 is not parsed, so the callers see false and 0, the same as with
// no host.
TEST_F(NativeBridge, AnAnswerOfTheWrongTypeGivesTheDefault) {
  RecordingHost host;
  host.add(kLibPGActivity, "nativeIsRecordEnabled", "()Z", int32_t{1});
  host.add(kLibActivity, "getRealW", "()I", std::string("1080"));
  EXPECT_FALSE(isRecordEnabled());
  EXPECT_EQ(caGetRealW(), 0);
}

TEST_F(NativeBridge, MetricsAreKept) {
  // The flag is a global, so it is lowered first to show that the call raises it, and lowered
  // again at the end for the tests that follow.
  globalScreenMetricsAvailable = false;
  Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, 1080, 1920);
  EXPECT_EQ(sizeW, 1080);
  EXPECT_EQ(sizeH, 1920);
  EXPECT_TRUE(globalScreenMetricsAvailable);
  globalScreenMetricsAvailable = false;
}

TEST_F(NativeBridge, OrientationCallsBeforeAnyEngineAreTolerated) {
  // The test means something only while no director exists, so it stops at once if an earlier test
  // left one running.
  ASSERT_EQ(engine::Director::instance(), nullptr);
  // The settings store is removed as well, so the calls find neither an engine nor a place to save
  // the value.
  engine::Settings::destroyInstance();
  testsupport::EngineLogCapture log;
  Java_com_velkor_vklib_LibActivity_msEventOrientation(nullptr, nullptr, 1);
  Java_com_velkor_vklib_LibActivity_msEventOrientationUpdate(nullptr, nullptr, 2);
  // Nothing is checked for this call beyond its return without an engine.
  Java_com_velkor_vklib_LibActivity_mscSetMenuGamesClosed(nullptr, nullptr);
  EXPECT_EQ(log.count("orientation 1"), 1);
  EXPECT_EQ(log.count("orientation 2"), 1);
}

TEST_F(NativeBridge, OrientationUpdateIsStoredEvenWithNoScene) {
  testsupport::ScopedWritableDir dir;
  // A store left from before is dropped first, so the one created next belongs to the temporary
  // directory.
  engine::Settings::destroyInstance();
  engine::Settings::createInstance();
  Java_com_velkor_vklib_LibActivity_msEventOrientationUpdate(nullptr, nullptr, 2);
  EXPECT_EQ(engine::Settings::instance()->getIntegerForKey("varCurrentOrientation"), 2);
  // Flushed: a fresh store reads it back from the file.
  engine::Settings::destroyInstance();
  EXPECT_EQ(engine::Settings::createInstance().getIntegerForKey("varCurrentOrientation"), 2);
  // The store is dropped while its directory is still there; dir is cleaned up when the test ends,
  // after this line.
  engine::Settings::destroyInstance();
}

// Both calls send the same notice, so the counter rises by one for each. The stored orientation is
// checked after the update call, which passes 2.
TEST_F(NativeBridge, OrientationCallsSendTheRotationNotice) {
  testsupport::HeadlessFixture fx;
  int notices = 0;
  fx.director().eventDispatcher().addCustomEventListener(EVENT_ORIENTATION_CHANGED,
                                                         [&notices](engine::EventCustom*) { ++notices; });
  Java_com_velkor_vklib_LibActivity_msEventOrientation(nullptr, nullptr, 1);
  EXPECT_EQ(notices, 1);
  Java_com_velkor_vklib_LibActivity_msEventOrientationUpdate(nullptr, nullptr, 2);
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(engine::Settings::instance()->getIntegerForKey("varCurrentOrientation"), 2);
}

}  // namespace
