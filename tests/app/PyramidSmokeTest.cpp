// The real program end to end: `pyramid --screenshot out.png --after 1` in a
// window on an Xvfb server of the test's own (skipped where there is no
// Xvfb), with a fresh data folder; the picture has the window's size. SDL
// draws in software and plays silently, so no GPU or sound card is needed.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/host/WindowGeometry.h"
#include "platform/sdl/HeadlessBackend.h"
#include "tests/app/RunProgram.h"
#include "tests/support/TempDir.h"

// Starts the built pyramid executable as a child process and judges it from outside: by exit
// status, printed output, the saved PNG, the log and the files it leaves. The tests that need a
// real window share a fixture that starts an X server, waits for its display number and hands that
// to the child in DISPLAY. The others check refusals that end with status 1, or run on SDL's dummy
// video driver. Each test has its own scratch folder, so state carries over only between runs
// within one test. runProgram reports -1 for a child that was killed or never started, so a check
// for 0 or 1 rules that out too.
extern char** environ;

namespace {

namespace fs = std::filesystem;

using testsupport::onPath;

// An Xvfb of our own on the first free display (it picks the number itself).
class OwnXvfb {
 public:
  // Returns once the server has reported its display or failed to; after a failure display() stays
  // empty, which the fixture checks.
  explicit OwnXvfb(const std::string& xvfb) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    // The child inherits the write end under the same number, so the number can be passed as text
    // for -displayfd.
    const std::string fd = std::to_string(pipeEnds[1]);
    std::vector<std::string> args{xvfb, "-displayfd", fd, "-screen", "0", "1280x1200x24", "-nolisten", "tcp"};
    // These pointers refer into the strings of args, so args must stay alive and unchanged until
    // posix_spawn has returned.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int error = posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before reading: while it is open, a server that
    // dies early would give no end of file, and the loop below would sit out its whole timeout.
    close(pipeEnds[1]);
    if (error != 0) {
      // After a failed spawn the content of pid_ is unspecified; zero tells the destructor that
      // there is no process to stop.
      pid_ = 0;
      close(pipeEnds[0]);
      return;
    }
    // Reads the number byte by byte up to the newline. End of file or ten seconds without a byte
    // also end the loop. A server that sends "12" and a newline gives the display ":12".
    std::string number;
    pollfd ready{pipeEnds[0], POLLIN, 0};
    char c = 0;
    while (poll(&ready, 1, 10000) > 0 && read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeEnds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~OwnXvfb() {
    // The guard matters beyond the failed start: kill with pid 0 would signal the test's own
    // process group.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Reaps the server, so no zombie remains and the display is gone before the next test starts
    // its own.
    waitpid(pid_, nullptr, 0);
  }
  // A copy would hold the same pid, and both destructors would signal and wait for it.
  OwnXvfb(const OwnXvfb&) = delete;
  OwnXvfb& operator=(const OwnXvfb&) = delete;

  [[nodiscard]] const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

class PyramidOnXvfb : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so each one gets its own server. A skip in here
  // also keeps the test body from running.
  void SetUp() override {
    const std::optional<std::string> xvfb = onPath("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb): no window to run pyramid in";
    server_.emplace(*xvfb);
    if (server_->display().empty()) GTEST_SKIP() << "Xvfb did not start: no window to run pyramid in";
  }

  // Puts the executable in front of the given arguments and runs it on the fixture's display. The
  // empty PYRAMID_DATA_DIR removes that variable, so a value from the caller's environment cannot
  // reach the child.
  apptest::ProgramRun runPyramid(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), PYRAMID_EXE);
    return apptest::runProgram(arguments, scratch_.path(),
                               {{"DISPLAY", server_->display()},
                                {"SDL_VIDEODRIVER", "x11"},
                                {"SDL_RENDER_DRIVER", "software"},
                                {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
                                {"SDL_AUDIODRIVER", "dummy"},
                                {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pyramid-test-bus"},
                                {"PYRAMID_DATA_DIR", ""}});
  }

  // Optional because the path of Xvfb is known only in SetUp; it stays empty when Xvfb is not
  // installed.
  std::optional<OwnXvfb> server_;
  testsupport::TempDir scratch_;
};

TEST_F(PyramidOnXvfb, SavesTheFrameWithTheWindowsSizeAndQuits) {
  const std::string shot = scratch_.file("out.png");
  const apptest::ProgramRun run = runPyramid({"--device", "phone-16x9-portrait", "--data-dir", scratch_.file("data"),
                                              "--seed", "7", "--screenshot", shot, "--after", "1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("screenshot 540x960 saved"), std::string::npos) << run.out;
  const auto image = sdl::loadPng(shot);
  ASSERT_TRUE(image) << shot;
  EXPECT_EQ(image->width, 540);
  EXPECT_EQ(image->height, 960);
  EXPECT_TRUE(fs::is_directory(scratch_.file("data")));
  // The first start offers the tutorial over a translucent layer: still an
  // opaque picture, as the screen shows it.
  size_t seeThrough = 0;
  // Pixels are four bytes with alpha last, so the alphas sit at 3, 7, 11 and so on; each one that
  // is not 255 adds one to the count.
  for (size_t alpha = 3; alpha < image->rgba.size(); alpha += 4) seeThrough += image->rgba[alpha] != 255;
  EXPECT_EQ(seeThrough, 0u);
}

TEST_F(PyramidOnXvfb, ANormalStartPrintsOneLineAndLogsToTheDataFolderOrAlsoTheConsoleWhenVerbose) {
  const std::string data = scratch_.file("data");
  const std::string shot = scratch_.file("out.png");
  const std::string log = data + "/pyramid.log";
  const apptest::ProgramRun quiet = runPyramid({"--data-dir", data, "--screenshot", shot, "--after", "0.5"});
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  // Compared whole, not searched, so one more printed line fails the test.
  EXPECT_EQ(quiet.out, "pyramid: screenshot 960x540 saved as " + shot + "\n");
  EXPECT_EQ(quiet.err, "");
  // Read before the second run, because the text is needed below to show that the log was
  // continued.
  const std::string firstRun = apptest::fileContents(log);
  EXPECT_NE(firstRun.find("engine: host: the table is ready\n"), std::string::npos) << firstRun;
  EXPECT_NE(firstRun.find("applicationDidFinishLaunching"), std::string::npos) << firstRun;

  const apptest::ProgramRun verbose =
      runPyramid({"--data-dir", data, "--screenshot", shot, "--after", "0.5", "--verbose"});
  ASSERT_EQ(verbose.status, 0) << verbose.err;
  EXPECT_NE(verbose.err.find("engine: host: the table is ready\n"), std::string::npos) << verbose.err;
  EXPECT_NE(verbose.out.find("applicationDidFinishLaunching"), std::string::npos) << verbose.out;
  // The file goes on from the first run.
  const std::string both = apptest::fileContents(log);
  // rfind with position 0 can match only at the very start, so this asks whether the log still
  // begins with the first run's text; the size check then shows that the second run added to it.
  EXPECT_EQ(both.rfind(firstRun, 0), 0u);
  EXPECT_GT(both.size(), firstRun.size());
}

TEST_F(PyramidOnXvfb, ADataFolderThatCannotBeWrittenIsSaidAndTheGameStillRuns) {
  // A regular file stands where the parent folder should be, so creating the data folder fails
  // even for root, whom permission bits would not stop.
  std::ofstream(scratch_.file("plain-file")) << "x";
  const std::string shot = scratch_.file("out.png");
  const apptest::ProgramRun run = runPyramid(
      {"--size", "800x600", "--data-dir", scratch_.file("plain-file/data"), "--screenshot", shot, "--after", "0.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("pyramid: the data folder " + scratch_.file("plain-file/data") + " cannot be written"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("the game runs without saving"), std::string::npos);
  const auto image = sdl::loadPng(shot);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 800);
  EXPECT_EQ(image->height, 600);
}

TEST_F(PyramidOnXvfb, TheWindowComesBackWhereItWasLeftUnlessThatIsOffTheScreenNow) {
  const std::string data = scratch_.file("data");
  const std::string shot = scratch_.file("out.png");
  fs::create_directories(data);
  struct Case {
    const char* what;
    host::WindowGeometry remembered;
    host::WindowGeometry expected;  // where the window is, and what is remembered next
  };
  // The test's screen is 1280x1200; the default window 960x540, centred.
  const Case cases[] = {
      {"on the screen", {100, 60, 700, 500}, {100, 60, 700, 500}},
      {"off the screen", {3000, 2000, 700, 500}, {160, 330, 960, 540}},
      {"larger than the screen", {0, 0, 1600, 900}, {160, 330, 960, 540}},
  };
  for (const Case& c : cases) {
    // Written anew for each case, since a run leaves its own geometry in the same data folder. The
    // centred default is (1280-960)/2 = 160 across and (1200-540)/2 = 330 down.
    ASSERT_TRUE(host::writeWindowGeometry(data, c.remembered));
    const apptest::ProgramRun run = runPyramid({"--data-dir", data, "--screenshot", shot, "--after", "0.5"});
    ASSERT_EQ(run.status, 0) << c.what << "\n" << run.err;
    const auto image = sdl::loadPng(shot);
    ASSERT_TRUE(image) << c.what;
    EXPECT_EQ(image->width, c.expected.width) << c.what;
    EXPECT_EQ(image->height, c.expected.height) << c.what;
    EXPECT_EQ(host::readWindowGeometry(data), c.expected) << c.what;
  }
  // A shape asked for on the command line wins over the remembered one.
  ASSERT_TRUE(host::writeWindowGeometry(data, {100, 60, 700, 500}));
  const apptest::ProgramRun run =
      runPyramid({"--size", "640x480", "--data-dir", data, "--screenshot", shot, "--after", "0.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(sdl::loadPng(shot)->width, 640);
  // The remembered position is dropped along with the size: 640x480 is centred at (1280-640)/2 =
  // 320 and (1200-480)/2 = 360.
  EXPECT_EQ(host::readWindowGeometry(data), (host::WindowGeometry{320, 360, 640, 480}));
}

}  // namespace

namespace {

// The empty values remove the variables, SDL_VIDEODRIVER included, since an inherited dummy driver
// would let a window open without a desktop. Either message is accepted, as the refusal may come
// before or at the opening of the window.
TEST(PyramidWithoutItsNeeds, NoDesktopIsSaidAndEndsWithStatusOne) {
  testsupport::TempDir scratch;
  const apptest::ProgramRun run =
      apptest::runProgram({PYRAMID_EXE, "--data-dir", scratch.file("data")}, scratch.path(),
                          {{"DISPLAY", ""},
                           {"WAYLAND_DISPLAY", ""},
                           {"SDL_VIDEODRIVER", ""},
                           {"SDL_AUDIODRIVER", "dummy"},
                           {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pyramid-test-bus"}});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_TRUE(run.err.find("pyramid: no desktop to open a window on") != std::string::npos ||
              run.err.find("pyramid: cannot open a 960x540 window") != std::string::npos)
      << run.err;
}

TEST(PyramidWithoutItsNeeds, NoResourcesAreSaidAndEndWithStatusOne) {
  testsupport::TempDir scratch;
  fs::create_directories(scratch.file("bin"));
  // The folders searched are derived from the program's own path, so a copy in bin looks for res
  // and share/pyramid under the scratch folder, where neither exists. PYRAMID_RES_DIR is removed
  // below because a set value would be named in the message instead.
  fs::copy_file(PYRAMID_EXE, scratch.file("bin/pyramid"));
  const apptest::ProgramRun run =
      apptest::runProgram({scratch.file("bin/pyramid")}, scratch.path(), {{"PYRAMID_RES_DIR", ""}});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(
      run.err.find("pyramid: no game resources in " + scratch.file("res") + " or " + scratch.file("share/pyramid")),
      std::string::npos)
      << run.err;
}

// A resource folder lacking one font or one card sheet: the start is
// refused with the file's name, before any window opens.
TEST(PyramidWithoutItsNeeds, AMissingFontOrCardSheetIsNamedAndEndsWithStatusOne) {
  const char* resources = std::getenv("PYRAMID_RES_DIR");
  ASSERT_TRUE(resources && *resources) << "the tests run with PYRAMID_RES_DIR set";
  for (const std::string missing : {"fonts/Lato-Bold.ttf", "cardsClassic1024.png", "cardsNew2048.plist"}) {
    SCOPED_TRACE(missing);
    testsupport::TempDir scratch;
    const std::string copy = scratch.file("res");
    fs::create_directories(copy);
    // The baked folder, file by file as links, less the one file.
    for (const auto& entry : fs::recursive_directory_iterator(resources)) {
      // The path below the resource folder serves both to rebuild the tree and to recognise the
      // file to leave out. A folder is visited before its contents, so it exists by the time links
      // go into it.
      const fs::path relative = fs::relative(entry.path(), resources);
      if (entry.is_directory()) {
        fs::create_directories(fs::path(copy) / relative);
      } else if (relative != missing) {
        // The link target is the entry's path as found, so PYRAMID_RES_DIR must be absolute for
        // the links to resolve from the scratch folder.
        fs::create_symlink(entry.path(), fs::path(copy) / relative);
      }
    }
    const apptest::ProgramRun run = apptest::runProgram({PYRAMID_EXE, "--data-dir", scratch.file("data")},
                                                        scratch.path(), {{"PYRAMID_RES_DIR", copy}});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("pyramid: the game resource " + missing + " is missing from " + copy), std::string::npos)
        << run.err;
    // A refused start must not have got as far as writing this file.
    EXPECT_FALSE(fs::exists(scratch.file("data/game_Ketrolav2.dat")));
  }
}

}  // namespace

namespace {

// The frame report the performance report reads: rewritten in place, whole
// lines of fixed width; a name that is a link or no regular file is refused
// before anything is written, and the game goes on without it.
TEST(PyramidFrameReport, IsWrittenToARegularFileOnlyNeverThroughALinkOrIntoAPipe) {
  enum class Kind { Missing, LongerFile, LinkToAFile, Pipe };
  const struct {
    const char* name;
    Kind kind;
    bool written;
  } cases[] = {{"a new file", Kind::Missing, true},
               {"an old longer file", Kind::LongerFile, true},
               {"a link to another file", Kind::LinkToAFile, false},
               {"a named pipe nobody reads", Kind::Pipe, false}};
  const std::string victimText = "not the game's to write\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir scratch;
    const std::string report = scratch.file("frames");
    const std::string victim = scratch.file("victim");
    // The victim exists in all the cases, though only the link points at it, so the check that its
    // text is unchanged runs each time.
    std::ofstream(victim) << victimText;
    switch (c.kind) {
      case Kind::Missing: break;
      case Kind::LongerFile: std::ofstream(report) << std::string(400, 'x') << '\n'; break;
      case Kind::LinkToAFile: fs::create_symlink(victim, report); break;
      // Opening a pipe for writing normally blocks until someone reads it. A program that did so
      // would hang until runProgram's time limit and come back with status -1.
      case Kind::Pipe: ASSERT_EQ(mkfifo(report.c_str(), 0600), 0); break;
    }
    // An empty value in this map removes the variable from the child, whereas erasing the entry
    // lets the child inherit the test's own value. The two erased below are therefore passed on as
    // they are.
    std::map<std::string, std::string> env = apptest::standaloneHeadlessEnvironment();
    env.erase("PYRAMID_RES_DIR");  // the build's resources
    env.erase("LD_LIBRARY_PATH");
    env["PYRAMID_REPORT_FRAMES"] = report;
    const apptest::ProgramRun run =
        apptest::runProgram({PYRAMID_EXE, "--size", "320x240", "--data-dir", scratch.file("data"), "--screenshot",
                             scratch.file("shot.png"), "--after", "0.3"},
                            scratch.path(), env);
    // Holds for the refused names as well: a report that cannot be written must not end the game.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(apptest::fileContents(victim), victimText);
    if (c.written) {
      std::istringstream words(apptest::fileContents(report));
      std::map<std::string, long long> figures;
      std::string name;
      long long value = 0;
      while (words >> name >> value) figures[name] = value;
      // A value that is not a number stops the loop before the end of the text, and eof() is then
      // false.
      EXPECT_TRUE(words.eof()) << apptest::fileContents(report);
      // Looking up a name that was not in the report gives 0, so these comparisons also fail when
      // a figure is missing.
      EXPECT_GT(figures["first_frame_unix_ns"], 0);
      EXPECT_GE(figures["frames"], 1);
      EXPECT_GE(figures["last_frame_unix_ns"], figures["first_frame_unix_ns"]);
    } else {
      EXPECT_NE(apptest::fileContents(scratch.file("data/pyramid.log")).find("cannot write the frame report"),
                std::string::npos);
    }
    // The name must still be a link afterwards, not a regular file put in its place.
    if (c.kind == Kind::LinkToAFile) {
      EXPECT_TRUE(fs::is_symlink(report));
    }
  }
}

}  // namespace
