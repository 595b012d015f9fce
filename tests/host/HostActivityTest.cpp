// The host activity as the game sees it: every static method of the three
// host classes registered with its signature, and the game's own calls
// (its exported functions and vwUtilInterface) reaching leaderboards.json,
// the opener, the window's shape and the native entry points.
#include "platform/host/HostActivity.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/FileUtils.h"
#include "platform/engine/JavaBridge.h"
#include "platform/engine/Language.h"
#include "platform/engine/Settings.h"
#include "platform/host/HostAddresses.h"
#include "tests/host/FakeHostWindow.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/TempDir.h"
#include "vwlib/vwUtilInterface.h"
#include "vxLibGames/vxLibraryEntry.h"

namespace {

namespace fs = std::filesystem;
using host::HostActivity;
using host::PixelSize;

// A file that cannot be opened gives an empty string, not an error, so a missing file shows up
// later, as a failed search in the text or as a JSON parse exception in leaderboardsFile().
std::string contentsOf(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Stands in for the game's native side by recording what the activity calls. The lambdas hold
// `this`, so the object must stay where it is and outlive the activity that received them. The
// lists keep growing when a test starts a second activity, because both write to this one object;
// tests that want a fresh start clear a list themselves.
struct NativeCalls {
  std::vector<PixelSize> metrics;
  std::vector<int> orientations;
  std::vector<int> orientationUpdates;
  int gamesMenuClosed = 0;
  std::vector<int> notices;

  host::NativeEntryPoints entryPoints() {
    host::NativeEntryPoints natives;
    natives.notice = [this](int code) { notices.push_back(code); };
    natives.menuGamesClosed = [this] { ++gamesMenuClosed; };
    natives.metricsSet = [this](int w, int h) { metrics.push_back({w, h}); };
    natives.orientation = [this](int o) { orientations.push_back(o); };
    natives.orientationUpdate = [this](int o) { orientationUpdates.push_back(o); };
    return natives;
  }
};

// Runs a real HostActivity against a fake window, recorded native calls and a recording opener.
// Tests call the game's own functions, which reach the activity through the bridge, then look at
// the recorders. Tests also take the part of the host's loop: they call start(), runDeferred() and
// windowResized() by hand, since nothing here does so for them.
class HostActivityTest : public ::testing::Test {
 protected:
  // The resource root is set before the activity starts. The two help pages differ in language so
  // that a test can tell which one was opened.
  void SetUp() override {
    fs::create_directories(resources_.file("help"));
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before anything reads it.
    std::ofstream(resources_.file("help/rules_en.html")) << "<html>rules</html>\n";
    std::ofstream(resources_.file("help/rules_pt.html")) << "<html>regras</html>\n";
    engine::FileUtils::instance().setResourceRoot(resources_.path());
    startActivity({});
  }

  // The activity goes first, while the settings, language and file utilities it may use are still
  // in place. Those are shared by the whole process, so leaving them set would carry one test's
  // state into the next.
  void TearDown() override {
    activity_.reset();
    engine::Settings::destroyInstance();
    engine::Language::setCommandLineLanguage("");
    engine::FileUtils::instance().setResourceRoot("");
  }

  // Replaces the running activity. The old one is destroyed before the new one is built, so two
  // never exist together here. A test that assigns a new window_ has to call this again, because
  // the activity is given the window at construction.
  void startActivity(host::HostConfig config) {
    activity_.reset();
    host::HostActivitySettings settings;
    settings.config = std::move(config);
    settings.writableDirectory = data_.path();
    settings.appVersion = "1.2.3";
    // The recorders belong to the fixture, not the activity, so calls made to an earlier activity
    // stay visible after a restart.
    activity_ =
        std::make_unique<HostActivity>(window_, natives_.entryPoints(), host::Opener(spawner()), std::move(settings));
    // Registering comes after the assignment because an activity's destruction takes its methods
    // out of the bridge.
    activity_->registerMethods();
  }

  // Records the command line instead of starting a process. The result is an error number: 0
  // reports a successful start, and a failing spawner returns something like ENOENT.
  host::Spawner spawner() {
    return [this](const std::vector<std::string>& argv) {
      opened_.push_back(argv);
      return 0;
    };
  }

  // Reads the file afresh on every call, so a test sees what is on disk after its latest action. A
  // missing or broken file throws, which fails the test.
  [[nodiscard]] nlohmann::json leaderboardsFile() const {
    return nlohmann::json::parse(contentsOf(data_.file("leaderboards.json")));
  }

  testsupport::ScopedWritableDir data_;
  testsupport::TempDir resources_;
  // A landscape window at one pixel per point, so the sizes in points and in pixels are equal
  // unless a test swaps in a window with a scale.
  std::shared_ptr<hosttest::FakeHostWindow> window_ = std::make_shared<hosttest::FakeHostWindow>(PixelSize{960, 540});
  NativeCalls natives_;
  // One entry for each command started, with the program at index 0 and the address at index 1.
  std::vector<std::vector<std::string>> opened_;
  // Declared last so that it is destroyed first: it holds callbacks into natives_ and opened_.
  std::unique_ptr<HostActivity> activity_;
};

TEST_F(HostActivityTest, RegistersEveryHostMethodWithItsSignature) {
  struct Method {
    const char* classPath;
    const char* name;
    const char* signature;
  };
  const char* lib = HostActivity::kLibActivity;
  const char* games = HostActivity::kLibPGActivity;
  const char* util = HostActivity::kUtilJava;
  const Method methods[] = {
      {lib, "onNativeFinishLoading", "()V"},
      {lib, "onFinishLoading", "()V"},
      {lib, "nativeFinish", "()V"},
      {lib, "caNCloseGamesView", "()V"},
      {lib, "onHelp", "()V"},
      {lib, "onGames", "()V"},
      {lib, "nativeSendEmail", "()V"},
      {lib, "setOrientationLockFree", "()V"},
      {lib, "setOrientationLockPortrait", "()V"},
      {lib, "setOrientationLockLandscape", "()V"},
      {lib, "getRealW", "()I"},
      {lib, "getRealH", "()I"},
      {games, "nativeOnLeaderboardCliked", "()V"},
      {games, "nativeSetRecord", "(IJ)V"},
      {games, "nativeSetAchiv", "(I)V"},
      {games, "nativeIsRecordEnabled", "()Z"},
      {util, "nativeGetUrlTypesList", "()V"},
      {util, "nativeShowVersao", "()V"},
      {util, "nativeGetFreeDiskspace", "(Z)I"},
      {util, "nativeGetScale", "()F"},
      {util, "nativeGetDpi", "()F"},
      {util, "nativeGetScreenDiagonalSize", "()F"},
      {util, "nativeGetSystemScaleFactor", "()D"},
      {util, "nativeGetDocsPath", "()Ljava/lang/String;"},
      {util, "nativeGetBundlePath", "()Ljava/lang/String;"},
      {util, "nativeGetBundleAppName", "()Ljava/lang/String;"},
      {util, "nativeGetBundleAppVersion", "()Ljava/lang/String;"},
      {util, "nativeGetSystemLanguage", "()Ljava/lang/String;"},
      {util, "nativeGetScreenSize", "()[F"},
      {util, "nativeCheckIfFileExistsAtPath", "(Ljava/lang/String;)Z"},
      {util, "nativeCheckFileExtentionAtPath", "(Ljava/lang/String;Ljava/lang/String;)Z"},
      {util, "nativeCreateDirectoryAtPath", "(Ljava/lang/String;)Z"},
      {util, "nativeCopyToFile", "(Ljava/lang/String;Ljava/lang/String;)Z"},
      {util, "nativeDeleteFile", "(Ljava/lang/String;)Z"},
  };
  auto& bridge = engine::JavaBridge::instance();
  for (const Method& m : methods) {
    auto info = bridge.findStaticMethod(m.classPath, m.name, m.signature);
    ASSERT_TRUE(info) << m.classPath << "." << m.name << m.signature;
    // A successful lookup holds a class reference that the caller must give back; the count of
    // zero at the end depends on this.
    bridge.releaseClassReference(*info);
  }
  const testsupport::EngineLogCapture log;
  EXPECT_FALSE(bridge.findStaticMethod(games, "nativeSetRecord", "(JI)V")) << "the arguments' order is fixed";
  // The result type is part of the match too: getRealW is registered as returning an int, so
  // asking for a long finds nothing.
  EXPECT_FALSE(bridge.findStaticMethod(lib, "getRealW", "()J"));
  // Covers both kinds of lookup: the references found were released, and the failed lookups left
  // none behind.
  EXPECT_EQ(bridge.heldClassReferences(), 0);
}

TEST_F(HostActivityTest, SetRecordReachesLeaderboardsJsonAndOnlyARaiseReplacesTheValue) {
  activity_->start();
  // The game's function takes the value first and the board second, while the bridge method takes
  // the int board first and the long value second. A swap on the way would give board 500 with
  // value 3.
  SetRecord(500, 3);
  EXPECT_EQ(leaderboardsFile()["boards"][0]["board"], 3);
  EXPECT_EQ(leaderboardsFile()["boards"][0]["value"], 500);
  // 420 is below the stored 500, so board 3 keeps 500.
  SetRecord(420, 3);
  // 2^33 does not fit in 32 bits, so this shows that the value stays 64 bits wide all the way to
  // the file.
  SetRecord(int64_t{1} << 33, 0);
  const nlohmann::json file = leaderboardsFile();
  ASSERT_EQ(file["boards"].size(), 2u);
  // Boards are listed by number, not by arrival: board 0 came later but now stands at index 0,
  // which moves board 3 to index 1.
  EXPECT_EQ(file["boards"][0]["board"], 0);
  EXPECT_EQ(file["boards"][0]["value"], int64_t{1} << 33);
  EXPECT_EQ(file["boards"][1]["value"], 500);
  SetAchiv(2);
  // Reporting the same achievement again must not add a second entry.
  SetAchiv(2);
  EXPECT_EQ(leaderboardsFile()["achievements"].size(), 1u);
  EXPECT_EQ(leaderboardsFile()["achievements"][0]["achievement"], 2);
  EXPECT_TRUE(isRecordEnabled());
}

TEST_F(HostActivityTest, TheLeaderboardCommandWritesTheLocalPageAndOpensIt) {
  SetRecord(777, 1);
  onLeaderboardCliked();
  const std::string page = data_.file("leaderboards.html");
  ASSERT_TRUE(fs::exists(page));
  // Boards count from 0 and the page's levels from 1, so board 1 appears as level 2.
  EXPECT_NE(contentsOf(page).find("Points of a run — level 2</td><td class=\"value\">777</td>"), std::string::npos);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], (std::vector<std::string>{"xdg-open", host::fileUrlOf(page)}));
}

TEST_F(HostActivityTest, HelpOpensTheLocalRulesInThePlayersLanguage) {
  // With no help site configured, help falls back to the local page, here the English one. The
  // same activity then opens the Portuguese page, so the language is looked up at each call and
  // not kept from the start.
  auxOpenHelpSite();
  engine::Language::setCommandLineLanguage("pt");
  auxOpenHelpSite();
  ASSERT_EQ(opened_.size(), 2u);
  EXPECT_EQ(opened_[0][1], host::fileUrlOf(resources_.file("help/rules_en.html")));
  EXPECT_EQ(opened_[1][1], host::fileUrlOf(resources_.file("help/rules_pt.html")));
}

TEST_F(HostActivityTest, GamesAndEmailOpenOnlyTheConfiguredAddresses) {
  const testsupport::EngineLogCapture log;
  // The default configuration has neither address. Each command must then start no program, log
  // which setting is absent and send its own notice.
  auxOpenGamesSite();
  auxSendEmail();
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(log.count("set games_site"), 1);
  EXPECT_EQ(log.count("set email"), 1);
  // Nowhere to go: the game tells the player so.
  EXPECT_EQ(natives_.notices, (std::vector<int>{host::kNoticeNoGamesSite, host::kNoticeNoEmail}));

  host::HostConfig config;
  config.gamesSite = "https://example.org/games";
  config.email = "someone@example.org";
  config.helpSite = "https://example.org/help";
  // The recorders survive the restart, so the two notices from the first half are still there; an
  // unchanged count shows that the configured commands added none.
  startActivity(config);
  auxOpenGamesSite();
  auxSendEmail();
  auxOpenHelpSite();
  ASSERT_EQ(opened_.size(), 3u);
  EXPECT_EQ(opened_[0], (std::vector<std::string>{"xdg-open", "https://example.org/games"}));
  EXPECT_EQ(opened_[1], (std::vector<std::string>{"xdg-open", "mailto:someone@example.org?subject=Pyramid"}));
  EXPECT_EQ(opened_[2], (std::vector<std::string>{"xdg-open", "https://example.org/help"}));
  EXPECT_EQ(natives_.notices.size(), 2u);  // no more
}

TEST_F(HostActivityTest, AnOpenerThatCannotStartOrGivesUpIsToldToThePlayer) {
  // Built by hand because startActivity() always uses the recording spawner. ENOENT makes the
  // start itself fail, which is reported within the call; openerFailed() below covers a program
  // that started and failed later.
  activity_ = std::make_unique<HostActivity>(window_, natives_.entryPoints(),
                                             host::Opener([](const std::vector<std::string>&) { return ENOENT; }),
                                             host::HostActivitySettings{});
  activity_->registerMethods();
  const testsupport::EngineLogCapture log;
  auxOpenHelpSite();
  EXPECT_EQ(natives_.notices, (std::vector<int>{host::kNoticeCannotOpen}));
  activity_->openerFailed();  // what the host's loop calls for an opener that ended in failure
  EXPECT_EQ(natives_.notices.size(), 2u);
}

TEST_F(HostActivityTest, ALockShapesTheWindowAndTheGameGetsTheOptionsCodeOnTheNextTurn) {
  setOrientationLockPortrait();
  // The window is reshaped inside the call, by swapping 960x540 to 540x960, while the message to
  // the game is queued for runDeferred().
  EXPECT_EQ(window_->resizes, (std::vector<PixelSize>{PixelSize{540, 960}}));
  EXPECT_TRUE(natives_.orientationUpdates.empty()) << "not inside the game's own call";
  EXPECT_TRUE(activity_->runDeferred());
  EXPECT_EQ(natives_.orientationUpdates, std::vector<int>{17001});
  // The result tells whether anything was waiting, so a second run with an empty queue returns
  // false.
  EXPECT_FALSE(activity_->runDeferred());

  // Two locks before one turn: both codes arrive, in call order, and the later one does not
  // replace the earlier. Going free leaves the window as it is; the landscape lock then turns
  // 540x960 back to 960x540, hence one new resize and not two.
  setOrientationLockFree();
  setOrientationLockLandscape();
  activity_->runDeferred();
  EXPECT_EQ(natives_.orientationUpdates, (std::vector<int>{17001, 17000, 17002}));
  EXPECT_EQ(window_->resizes, (std::vector<PixelSize>{{540, 960}, {960, 540}}));
  EXPECT_EQ(activity_->orientationLock(), host::OrientationLock::Landscape);
}

TEST_F(HostActivityTest, AFullScreenWindowKeepsItsShapeUnderALock) {
  // Set directly on the fake, so it is not recorded as a request by the activity.
  window_->fullscreen = true;
  setOrientationLockPortrait();
  EXPECT_TRUE(window_->resizes.empty());
  // The window cannot follow, but the game must still learn of the new lock.
  activity_->runDeferred();
  EXPECT_EQ(natives_.orientationUpdates, std::vector<int>{17001});
}

TEST_F(HostActivityTest, MetricsArriveAtStartAndOnEveryResizeAndEachNewSizeLaysTheGameOut) {
  activity_->start();
  EXPECT_EQ(natives_.metrics, (std::vector<PixelSize>{PixelSize{960, 540}}));
  EXPECT_TRUE(natives_.orientations.empty()) << "the game lays itself out at its start";
  const testsupport::EngineLogCapture log;
  // Six resizes give six metrics but five orientations: 1280x720 gives 2, 720x1280 gives 1,
  // 600x1280 gives 1, its repeat gives none, 800x800 keeps 1, and 1280x600 gives 2. A new size
  // calls for a layout even when the orientation is unchanged.
  activity_->windowResized({1280, 720});
  activity_->windowResized({720, 1280});
  activity_->windowResized({600, 1280});
  activity_->windowResized({600, 1280});
  activity_->windowResized({800, 800});
  activity_->windowResized({1280, 600});
  EXPECT_EQ(natives_.metrics,
            (std::vector<PixelSize>{
                {960, 540}, {1280, 720}, {720, 1280}, {600, 1280}, {600, 1280}, {800, 800}, {1280, 600}}));
  EXPECT_EQ(natives_.orientations, (std::vector<int>{2, 1, 1, 1, 2})) << "a square keeps the last orientation";
  // The log line marks a real change of orientation, not each layout: portrait is entered once, at
  // 720x1280, and landscape once, at 1280x600. The resize to 1280x720 logs nothing because the
  // window was already landscape.
  EXPECT_EQ(log.count("host: rotated to portrait (1)"), 1);
  EXPECT_EQ(log.count("host: rotated to landscape (2)"), 1);
  EXPECT_TRUE(natives_.orientationUpdates.empty()) << "a rotation does not touch the stored option";
}

TEST_F(HostActivityTest, UnderALockAForbiddenShapeIsTurnedBackAndNoRotationReachesTheGame) {
  setOrientationLockPortrait();
  activity_->runDeferred();
  // The fake takes a resize at once but tells nobody, so the test reports the new size itself, as
  // a window event would.
  activity_->windowResized(window_->pixelSize());
  EXPECT_EQ(natives_.orientations, std::vector<int>{1}) << "the lock itself turns the screen";
  // Cleared so that the checks below see just what the forbidden drag causes.
  window_->resizes.clear();
  natives_.orientations.clear();

  window_->userResize({1000, 600});
  // The drag to 1000x600 is landscape under a portrait lock, so the activity asks for the swapped
  // 600x1000 and holds back the layout until that size is reported by the next call.
  activity_->windowResized(window_->pixelSize());
  EXPECT_EQ(window_->resizes, (std::vector<PixelSize>{PixelSize{600, 1000}}));
  EXPECT_TRUE(natives_.orientations.empty()) << "the forbidden shape is not laid out";
  activity_->windowResized(window_->pixelSize());
  EXPECT_EQ(natives_.orientations, std::vector<int>{1}) << "laid out again, still standing";
  EXPECT_EQ(natives_.metrics.back(), (PixelSize{600, 1000}));
}

// The new corner is the old centre minus half the new size, then moved to lie within the display.
// In the first case the centre is (580, 370), so 540x960 would start at (310, -110), and the
// negative y becomes 0.
TEST_F(HostActivityTest, TurningThePhoneSwapsTheWindowAboutItsCentreAndKeepsItOnTheDisplay) {
  using Corner = hosttest::FakeHostWindow::Corner;
  struct Case {
    const char* what;
    host::WindowGeometry before;
    std::optional<host::WindowGeometry> display;
    PixelSize turned;
    // None means that no move may be asked for at all.
    std::optional<Corner> movedTo;
  };
  // In the third case 800x1280 is taller than the display's 1080, so both sides shrink by
  // 1080/1280 to 675x1080. In the fourth the display begins at x = 1920: the centre (2500, 400)
  // gives (2200, 0), in desktop coordinates and not relative to that display.
  const Case cases[] = {
      {"room enough: only the size", {100, 100, 960, 540}, host::WindowGeometry{0, 0, 1920, 1080}, {540, 960}, Corner{310, 0}},
      {"centred stays centred", {480, 270, 960, 540}, host::WindowGeometry{0, 0, 1920, 1080}, {540, 960}, Corner{690, 60}},
      {"too tall: same shape, smaller", {320, 140, 1280, 800}, host::WindowGeometry{0, 0, 1920, 1080}, {675, 1080}, Corner{623, 0}},
      {"on a second display", {2100, 100, 800, 600}, host::WindowGeometry{1920, 0, 1280, 1024}, {600, 800}, Corner{2200, 0}},
      {"the system knows no display", {0, 0, 960, 540}, std::nullopt, {540, 960}, std::nullopt},
  };
  // Every case gets a new window and activity, because an activity remembers the window it turned
  // and could restore it in the next case.
  for (const Case& c : cases) {
    window_ = std::make_shared<hosttest::FakeHostWindow>(PixelSize{c.before.width, c.before.height});
    window_->place = {c.before.x, c.before.y};
    window_->display = c.display;
    startActivity({});
    EXPECT_TRUE(activity_->turnPhone()) << c.what;
    EXPECT_EQ(window_->resizes, (std::vector<PixelSize>{c.turned})) << c.what;
    if (c.movedTo) {
      EXPECT_EQ(window_->place, *c.movedTo) << c.what << ": " << window_->place.x << "," << window_->place.y;
    } else {
      EXPECT_TRUE(window_->moves.empty()) << c.what;
    }
  }
}

TEST_F(HostActivityTest, TurningBackRestoresTheWindowATurnHadToShrink) {
  window_ = std::make_shared<hosttest::FakeHostWindow>(PixelSize{1280, 800});
  window_->place = {320, 140};
  window_->display = host::WindowGeometry{0, 0, 1920, 1080};
  startActivity({});
  ASSERT_TRUE(activity_->turnPhone());
  // Swapping 675x1080 alone would give 1080x675. The original size and corner come back because
  // the first turn kept them.
  ASSERT_TRUE(activity_->turnPhone());
  EXPECT_EQ(window_->resizes, (std::vector<PixelSize>{{675, 1080}, {1280, 800}}));
  EXPECT_EQ(window_->geometry(), (host::WindowGeometry{320, 140, 1280, 800}));

  // Once the player has reshaped the window, a turn starts from that.
  ASSERT_TRUE(activity_->turnPhone());
  // The drag makes the remembered window out of date, so the next turn swaps the present 600x1000
  // to 1000x600 and does not bring back 1280x800.
  window_->userResize({600, 1000});
  ASSERT_TRUE(activity_->turnPhone());
  EXPECT_EQ(window_->resizes.back(), (PixelSize{1000, 600}));
}

TEST_F(HostActivityTest, ThePhoneDoesNotTurnInFullScreenOrAgainstTheLock) {
  window_->fullscreen = true;
  EXPECT_FALSE(activity_->turnPhone());
  window_->fullscreen = false;
  // The window is already landscape, so the lock itself asks for no resize, and the empty list
  // below can speak for the refused turns.
  setOrientationLockLandscape();
  const testsupport::EngineLogCapture log;
  EXPECT_FALSE(activity_->turnPhone());
  EXPECT_EQ(log.count("locked to landscape"), 1);
  EXPECT_TRUE(window_->resizes.empty());
  setOrientationLockFree();
  EXPECT_TRUE(activity_->turnPhone());
  EXPECT_EQ(window_->resizes, (std::vector<PixelSize>{PixelSize{540, 960}}));
}

TEST_F(HostActivityTest, FullScreenTogglesAndNotesTheWindowItLeaves) {
  window_->place = {40, 30};
  // There is nothing to report until the window has been left for full screen once.
  EXPECT_FALSE(activity_->windowedGeometry());
  EXPECT_TRUE(activity_->toggleFullscreen());
  // The geometry is noted on the way into full screen and stays available after the return, as the
  // last check shows.
  EXPECT_EQ(activity_->windowedGeometry(), (host::WindowGeometry{40, 30, 960, 540}));
  EXPECT_TRUE(activity_->toggleFullscreen());
  EXPECT_EQ(window_->fullscreenRequests, (std::vector<bool>{true, false}));
  EXPECT_EQ(activity_->windowedGeometry(), (host::WindowGeometry{40, 30, 960, 540}));
}

TEST_F(HostActivityTest, TheStoredLockIsTakenOnceTheGamesSettingsExist) {
  window_ = std::make_shared<hosttest::FakeHostWindow>(PixelSize{540, 960});
  startActivity({});
  // Without settings this changes nothing and does not use up the single restore: the next call,
  // once they exist, still takes the stored lock.
  activity_->restoreStoredLock();
  EXPECT_EQ(activity_->orientationLock(), host::OrientationLock::Free);
  engine::Settings::createInstance().setIntegerForKey("varCurrentOrientation", 17002);
  activity_->restoreStoredLock();
  EXPECT_EQ(activity_->orientationLock(), host::OrientationLock::Landscape);
  // A restored lock shapes the window just as one set by the game does, here from 540x960 to
  // 960x540.
  EXPECT_EQ(window_->resizes, (std::vector<PixelSize>{PixelSize{960, 540}}));
  activity_->runDeferred();
  EXPECT_TRUE(natives_.orientationUpdates.empty()) << "the stored value is already there";
  engine::Settings::instance()->setIntegerForKey("varCurrentOrientation", 17001);
  activity_->restoreStoredLock();
  EXPECT_EQ(activity_->orientationLock(), host::OrientationLock::Landscape) << "only once";
}

TEST_F(HostActivityTest, AnOddStoredLockMeansFree) {
  // In the resize tests 2 is the landscape orientation given to the game, but the lock codes are
  // 17000 to 17002, so it must not be read as a landscape lock.
  engine::Settings::createInstance().setIntegerForKey("varCurrentOrientation", 2);
  activity_->restoreStoredLock();
  EXPECT_EQ(activity_->orientationLock(), host::OrientationLock::Free);
  EXPECT_TRUE(window_->resizes.empty());
}

TEST_F(HostActivityTest, TheRealSizeAndTheUtilitiesDescribeTheWindow) {
  // Two pixels per point: 540x960 points are 1080x1920 pixels, and the sizes checked below are in
  // pixels.
  window_ = std::make_shared<hosttest::FakeHostWindow>(PixelSize{540, 960}, 2);
  startActivity({});
  EXPECT_EQ(caGetRealW(), 1080);
  EXPECT_EQ(caGetRealH(), 1920);
  EXPECT_FLOAT_EQ(vwUtilInterface::vkGetScale(), 2.0f);
  EXPECT_DOUBLE_EQ(vwUtilInterface::vkGetSystemScaleFactor(), 2.0);
  // The fake's dpi is still empty, so the fallback of 96 is used.
  EXPECT_FLOAT_EQ(vwUtilInterface::vkGetDpi(), 96.0f) << "a display that does not say";
  window_->dpi = 220.0f;
  EXPECT_FLOAT_EQ(vwUtilInterface::vkGetDpi(), 220.0f);
  // The pixel diagonal, about 2203, divided by 220 dots per inch gives roughly 10 inches.
  EXPECT_NEAR(vwUtilInterface::vkGetScreenDiagonalSize(), std::hypot(1080.0, 1920.0) / 220.0, 1e-3);
  EXPECT_EQ(vwUtilInterface::vkGetScreenSize(), engine::Size(1080, 1920));
  EXPECT_EQ(vwUtilInterface::vkGetDocsPath(), data_.path());
  EXPECT_EQ(vwUtilInterface::vkGetBundlePath(), engine::FileUtils::instance().resourceRoot());
  EXPECT_EQ(vwUtilInterface::vkGetBundleAppName(), "Pyramid");
  EXPECT_EQ(vwUtilInterface::vkGetBundleAppVersion(), "1.2.3");
  EXPECT_EQ(vwUtilInterface::vkGetSystemLanguage(), "en");
  engine::Language::setCommandLineLanguage("pt");
  EXPECT_EQ(vwUtilInterface::vkGetSystemLanguage(), "pt");
  EXPECT_GT(vwUtilInterface::getFreeDiskspace(false), vwUtilInterface::getFreeDiskspace(true));
  EXPECT_GT(vwUtilInterface::getFreeDiskspace(true), 0);
}

TEST_F(HostActivityTest, FilesChangeOnlyInsideTheWritableDirectory) {
  testsupport::TempDir outside;
  const std::string outsideFile = outside.file("keep.txt");
  std::ofstream(outsideFile) << "mine\n";
  // The link lies inside the writable directory while its target lies outside, so comparing the
  // path's text alone would let it through.
  fs::create_symlink(outsideFile, data_.file("link.txt"));
  const testsupport::EngineLogCapture log;

  EXPECT_TRUE(vwUtilInterface::vkCreateDirectoryAtPath("saves/old"));
  EXPECT_TRUE(fs::is_directory(data_.file("saves/old")));
  // The limit applies to what is written: the source may lie outside, and the relative target is
  // taken from the writable directory.
  EXPECT_TRUE(vwUtilInterface::vkCopyToFile(outsideFile, "saves/copy.txt"));
  EXPECT_EQ(contentsOf(data_.file("saves/copy.txt")), "mine\n");
  EXPECT_TRUE(vwUtilInterface::vkCheckIfFileExistsAtPath("saves/copy.txt"));
  EXPECT_TRUE(vwUtilInterface::vkCheckIfFileExistsAtPath(data_.file("saves/copy.txt")));
  EXPECT_TRUE(vwUtilInterface::vkDeleteFile(data_.file("saves/copy.txt")));
  EXPECT_FALSE(vwUtilInterface::vkCheckIfFileExistsAtPath("saves/copy.txt"));
  EXPECT_FALSE(vwUtilInterface::vkDeleteFile("saves/copy.txt")) << "already gone";

  // Six calls from here on are refused and each logs "outside" once. The failed delete of the
  // missing copy above is an ordinary failure and is not among the six.
  EXPECT_FALSE(vwUtilInterface::vkCreateDirectoryAtPath(outside.file("made")));
  EXPECT_FALSE(vwUtilInterface::vkCreateDirectoryAtPath("../escaped"));
  EXPECT_FALSE(vwUtilInterface::vkCopyToFile(outsideFile, outside.file("copy.txt")));
  // The path begins in a permitted folder but climbs two levels, ending above the writable
  // directory, so it has to be resolved before it is judged.
  EXPECT_FALSE(vwUtilInterface::vkCopyToFile(outsideFile, "saves/../../copy.txt"));
  EXPECT_FALSE(vwUtilInterface::vkDeleteFile(outsideFile));
  EXPECT_FALSE(vwUtilInterface::vkDeleteFile("link.txt")) << "a link leading out";
  EXPECT_TRUE(fs::exists(outsideFile));
  EXPECT_FALSE(fs::exists(outside.file("made")));
  EXPECT_FALSE(fs::exists(outside.file("copy.txt")));
  EXPECT_EQ(log.count("outside"), 6);

  // Case does not matter and the dot before the wanted extension is optional, but the file name
  // needs a dot of its own: "cards/plist" has no extension.
  EXPECT_TRUE(vwUtilInterface::vkCheckFileExtentionAtPath("cards/cardsNew2048.PLIST", "plist"));
  EXPECT_TRUE(vwUtilInterface::vkCheckFileExtentionAtPath("cards/cardsNew2048.plist", ".plist"));
  EXPECT_FALSE(vwUtilInterface::vkCheckFileExtentionAtPath("cards/cardsNew2048.plist", "png"));
  EXPECT_FALSE(vwUtilInterface::vkCheckFileExtentionAtPath("cards/plist", "plist"));
}

TEST_F(HostActivityTest, FinishAndClosingTheGamesViewAnswerOnTheNextTurn) {
  onNativeFinish();
  caCloseGamesView();
  // Both calls come from inside the game, so their effects wait for runDeferred(); until then
  // there is no quit request to take.
  EXPECT_FALSE(activity_->takeQuitRequest());
  EXPECT_EQ(natives_.gamesMenuClosed, 0);
  activity_->runDeferred();
  EXPECT_TRUE(activity_->takeQuitRequest());
  // Taking the request clears it, so one finish cannot end the program twice.
  EXPECT_FALSE(activity_->takeQuitRequest()) << "once";
  EXPECT_EQ(natives_.gamesMenuClosed, 1);
}

TEST_F(HostActivityTest, CallsWithoutTheirArgumentsAreIgnored) {
  auto& bridge = engine::JavaBridge::instance();
  auto info = bridge.findStaticMethod(HostActivity::kLibPGActivity, "nativeSetRecord", "(IJ)V");
  ASSERT_TRUE(info);
  const testsupport::EngineLogCapture log;
  bridge.callStatic(*info, {});
  // Two arguments with the right values but in the wrong order of types, long before int. The
  // types are checked, not just the number, so this is ignored like the empty call.
  bridge.callStatic(*info, {int64_t{500}, int32_t{3}});
  bridge.releaseClassReference(*info);
  EXPECT_EQ(log.count("call ignored"), 2);
  // No record got through, so the file was never created.
  EXPECT_FALSE(fs::exists(data_.file("leaderboards.json")));
}

TEST_F(HostActivityTest, LeavingTakesTheMethodsOutOfTheBridge) {
  // After this the game's functions find no method in the bridge and return false or 0. TearDown
  // resets the pointer again, which does nothing when it is already empty.
  activity_.reset();
  const testsupport::EngineLogCapture log;
  EXPECT_FALSE(isRecordEnabled());
  EXPECT_EQ(caGetRealW(), 0);
}

}  // namespace
