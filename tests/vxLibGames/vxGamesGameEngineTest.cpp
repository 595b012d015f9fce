// The games' engine base: the data-file name, the background conversion
// check and its safety on early destruction, the file helpers and their logs.
#include "vxLibGames/vxGamesGameEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/engine/Director.h"
#include "platform/engine/JavaBridge.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Threads.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/TempDir.h"

using testsupport::CaptureStdout;
using testsupport::ScopedWritableDir;
using testsupport::TempDir;
using testsupport::withoutLogStamps;

namespace {

// The log a constructor is expected to write, with its stamp replaced by the placeholder that
// withoutLogStamps puts in.
std::string debugLogFor(const std::string& path) {
  return "\n====BEGIN LOG====\n⚠️DEBUG:<stamp>\nFile:vxLibGames/vxGamesGameEngine\nFunction:vxGamesGameEngine\nLine:41\n"
         "📬Engine Save File:" +
         path + "\n====END LOG====\n";
}

// A conversion that fails with a given code.
class FailingConversion : public vxGamesGameEngine {
 public:
  // ByDerivedClass leaves the start to this constructor. During the base constructor a virtual
  // call would not reach the override below, so the check must not begin there.
  FailingConversion() : vxGamesGameEngine(2, "broken", CheckStart::ByDerivedClass) { cgeStartConversionCheck(); }
  // Stopped here rather than left to the base destructor, because by then the override is gone.
  ~FailingConversion() override { cgeStopConversionCheck(); }
  int cgeCheckForEarlierVersionFiles() override { return -3; }
};

// Counts its checks and records whether one ran on a dead object.
class CountingConversion : public vxGamesGameEngine {
 public:
  // Marks a living object; the destructor replaces it with 0.
  static constexpr uint32_t kAlive = 0xa11fe;
  explicit CountingConversion(std::atomic<int>& calls)
      : vxGamesGameEngine(1, "count", CheckStart::ByDerivedClass), calls_(calls) {
    cgeStartConversionCheck();
  }
  ~CountingConversion() override {
    // The check has to be over before the mark is cleared, or a check still running would find a
    // dying object and go uncounted.
    cgeStopConversionCheck();
    state_ = 0;
  }
  int cgeCheckForEarlierVersionFiles() override {
    // Counts a check just when the object still carries its mark.
    if (state_ == kAlive) calls_.fetch_add(1);
    return 0;
  }
  // Lets a test call the check off while the object lives on.
  void stopCheck() { cgeStopConversionCheck(); }

 private:
  // Belongs to the test and must outlive the engine. It is atomic because the check may run on
  // another thread.
  std::atomic<int>& calls_;
  // Volatile, so that the compiler keeps the write in the destructor even though the object is
  // about to end.
  volatile uint32_t state_ = kAlive;
};

// A constructor that takes longer than the check's delay; the check records
// whether the object was whole when it ran.
class SlowConstruction : public vxGamesGameEngine {
 public:
  SlowConstruction() : vxGamesGameEngine(3, "slow", CheckStart::ByDerivedClass) {
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    // Set as the last step before the start, so a check that began any earlier would copy false
    // into sawWhole_.
    built_ = true;
    cgeStartConversionCheck();
  }
  ~SlowConstruction() override { cgeStopConversionCheck(); }
  int cgeCheckForEarlierVersionFiles() override {
    // Written by the check and read by the test after cgeWaitForConversionCheck has returned,
    // which is why a plain bool is enough.
    sawWhole_ = built_;
    return 0;
  }
  bool sawWhole() const { return sawWhole_; }

 private:
  bool built_ = false;
  bool sawWhole_ = false;
};

void registerDocsPath(const std::string& path) {
  // The lambda keeps its own copy of path. The bridge is shared by the whole process, so a test
  // that registers here has to unregister when it is done.
  engine::JavaBridge::instance().registerStaticMethod(
      "com/velkor/vklib/vwUtilJava", "nativeGetDocsPath", "()Ljava/lang/String;",
      [path](const std::vector<engine::JavaValue>&) { return engine::JavaValue{path}; });
}

}  // namespace

TEST(GamesEngine, ConstructionNamesTheDataFileAndTheCheckWarnsAfterwards) {
  ScopedWritableDir dir;
  CaptureStdout capture;
  {
    vxGamesGameEngine engine(7, "game");
    EXPECT_EQ(engine.dataFilePath, dir.file("gendataV7_game.dat"));
    EXPECT_EQ(engine.dataVersion, 7u);
    // Without this wait the engine could be destroyed before the check ran, and the expected
    // warning would be missing. The inner scope ends the engine before the captured text is taken.
    engine.cgeWaitForConversionCheck();
  }
  EXPECT_EQ(withoutLogStamps(capture.finish()),
            debugLogFor(dir.file("gendataV7_game.dat")) +
                "\n###\n‼️WARNING:<stamp>\nFile:vxLibGames/vxGamesGameEngine\nFunction:cgeCheckForEarlierVersionFiles\n"
                "Line:70\n📬:Implemente o método de conversão na classe filha\n###\n");
}

TEST(GamesEngine, FailedConversionIsLoggedByTheCheckThread) {
  ScopedWritableDir dir;
  CaptureStdout capture;
  {
    FailingConversion engine;
    engine.cgeWaitForConversionCheck();
  }
  // The constructor's log comes first, then the error with the -3 that the override returned. The
  // function is named operator() because the message is logged from inside a lambda.
  EXPECT_EQ(withoutLogStamps(capture.finish()),
            debugLogFor(dir.file("gendataV2_broken.dat")) +
                "\n***\n⛔️ERROR:<stamp>\nFile:vxLibGames/vxGamesGameEngine\nFunction:operator()\nLine:52\n"
                "📬:Erro ao converter arquivo. Err:-3\n***\n");
}

TEST(GamesEngine, EngineDestroyedRightAfterConstructionIsNeverCalledBack) {
  ScopedWritableDir dir;
  std::atomic<int> calls{0};
  CaptureStdout capture;
  // Destruction races with the start of the check, so a round may count one call or none; 200
  // rounds give the race many chances.
  for (int i = 0; i < 200; ++i) {
    auto engine = std::make_unique<CountingConversion>(calls);
    engine.reset();
  }
  // Each destructor has joined its thread: nothing can run any more.
  const int afterDestruction = calls.load();
  EXPECT_LE(afterDestruction, 200);
  auto survivor = std::make_unique<CountingConversion>(calls);
  survivor->cgeWaitForConversionCheck();
  // Exactly one more, from the survivor: a late call from a destroyed engine would raise the count
  // further.
  EXPECT_EQ(calls.load(), afterDestruction + 1);
  capture.finish();
}

TEST(GamesEngine, TheCheckWaitsForTheWholeObjectToBeBuilt) {
  ScopedWritableDir dir;
  CaptureStdout capture;
  SlowConstruction engine;
  // The wait comes before sawWhole is read; otherwise the flag could still hold its initial false.
  engine.cgeWaitForConversionCheck();
  EXPECT_TRUE(engine.sawWhole());
  capture.finish();
}

TEST(GamesEngine, CalledOffCheckStillReleasesItsWaiters) {
  ScopedWritableDir dir;
  std::atomic<int> calls{0};
  CaptureStdout capture;
  CountingConversion engine(calls);
  engine.stopCheck();
  engine.cgeWaitForConversionCheck();
  // The check may have run just before it was called off, so 0 and 1 are both right. The main
  // point is that the wait above returns instead of hanging.
  EXPECT_LE(calls.load(), 1);
  capture.finish();
}

TEST(GamesEngine, BaseRestoreSaysItMustBeImplemented) {
  ScopedWritableDir dir;
  vxGamesGameEngine engine(1, "x");
  // Lets the base check print its warning before the capture begins, so that the text compared
  // below comes from cgeRestoreGame alone.
  engine.cgeWaitForConversionCheck();
  CaptureStdout capture;
  // The base version returns true although it logs an error; a caller cannot tell from the result
  // that nothing was restored.
  EXPECT_TRUE(engine.cgeRestoreGame());
  EXPECT_EQ(withoutLogStamps(capture.finish()),
            "\n***\n⛔️ERROR:<stamp>\nFile:vxLibGames/vxGamesGameEngine\nFunction:cgeRestoreGame\nLine:106\n"
            "📬:Must implemet\n***\n");
}

TEST(GamesEngine, FileHelpersTellExistenceAndLogDeletions) {
  TempDir dir;
  const std::string path = dir.file("data.dat");
  EXPECT_FALSE(vxGamesGameEngine::cgeAuxFileExistAt(path));
  // The temporary stream is closed at the end of the statement, so the file is on disk for the
  // next line.
  std::ofstream(path) << "x";
  EXPECT_TRUE(vxGamesGameEngine::cgeAuxFileExistAt(path));

  CaptureStdout capture;
  EXPECT_TRUE(vxGamesGameEngine::cgeAuxDeleteFileAt(path));
  // The second deletion finds no file, which gives false and the error log.
  EXPECT_FALSE(vxGamesGameEngine::cgeAuxDeleteFileAt(path));
  EXPECT_EQ(withoutLogStamps(capture.finish()),
            "\n====BEGIN LOG====\n⚠️DEBUG:<stamp>\nFile:vxLibGames/vxGamesGameEngine\nFunction:cgeAuxDeleteFileAt\n"
            "Line:90\n📬File successfully deleted\n====END LOG====\n"
            "\n***\n⛔️ERROR:<stamp>\nFile:vxLibGames/vxGamesGameEngine\nFunction:cgeAuxDeleteFileAt\nLine:85\n"
            "📬:Error deleting file\n***\n");
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(GamesEngine, DeleteMatchWithoutANameOnlySaysInvalidInput) {
  CaptureStdout capture;
  vxGamesGameEngine::deleteMatchForGame(3, nullptr);
  // The text goes to standard output without a stamp, a frame or a newline.
  EXPECT_EQ(capture.finish(), "Invalid input");
}

TEST(GamesEngine, DeleteMatchRemovesTheFileInTheHostsDocumentsDirectory) {
  TempDir docs;
  registerDocsPath(docs.path());
  // Two versions of the same game: deleting version 3 must leave version 2 alone.
  std::ofstream(docs.file("gendataV3_cards.dat")) << "x";
  std::ofstream(docs.file("gendataV2_cards.dat")) << "x";
  CaptureStdout errors(STDERR_FILENO);
  vxGamesGameEngine::deleteMatchForGame(3, "cards");
  // text looks at the output so far while the capture goes on; finish, further down, ends it.
  EXPECT_EQ(errors.text(), "");
  EXPECT_FALSE(std::filesystem::exists(docs.file("gendataV3_cards.dat")));
  EXPECT_TRUE(std::filesystem::exists(docs.file("gendataV2_cards.dat")));
  // The file is already gone, so this call reports the system's text for a missing file on
  // standard error.
  vxGamesGameEngine::deleteMatchForGame(3, "cards");
  EXPECT_EQ(errors.finish(), "Error opening deleted file: No such file or directory\n");
  // Drops the registered method so that later tests do not see it; the count then shows that no
  // class reference is still held.
  engine::JavaBridge::instance().unregisterAll();
  EXPECT_EQ(engine::JavaBridge::instance().heldClassReferences(), 0);
}

// The browser build has no threads: the check is a call on the main loop.
class WithoutThreads : public ::testing::Test {
 protected:
  WithoutThreads() { engine::setThreadsAvailableForTesting(false); }
  // An empty optional takes the override away, so that later tests see the platform's own answer
  // again.
  ~WithoutThreads() override { engine::setThreadsAvailableForTesting(std::nullopt); }
  ScopedWritableDir dir_;
};

TEST_F(WithoutThreads, TheCheckRunsOnceOnTheMainLoopAMomentLater) {
  // Declared before the engine, so the scheduler is there when the check is scheduled and when the
  // engine takes it back.
  testsupport::ScopedDirector scoped;
  std::atomic<int> calls{0};
  CaptureStdout capture;
  CountingConversion engine(calls);
  EXPECT_EQ(calls.load(), 0) << "never inside the constructor, where the override is not yet there";
  scoped.director().scheduler().update(0.005f);
  EXPECT_EQ(calls.load(), 0);
  // 0.005 and 0.01 add up to 0.015 seconds. The check was not due at the first mark and is due by
  // the second.
  scoped.director().scheduler().update(0.01f);
  EXPECT_EQ(calls.load(), 1);
  // The check has already run, so neither this wait nor the long update may run it again.
  engine.cgeWaitForConversionCheck();
  scoped.director().scheduler().update(1.0f);
  EXPECT_EQ(calls.load(), 1);
  capture.finish();
}

TEST_F(WithoutThreads, AnEngineGoneFirstIsNeverCalledBackAndAWaitRunsTheCheckItself) {
  testsupport::ScopedDirector scoped;
  std::atomic<int> calls{0};
  CaptureStdout capture;
  auto gone = std::make_unique<CountingConversion>(calls);
  // Destruction takes the scheduled call back, so an update well past the delay counts nothing.
  gone.reset();
  scoped.director().scheduler().update(1.0f);
  EXPECT_EQ(calls.load(), 0);

  CountingConversion waited(calls);
  // With no thread to wait for, the wait runs the pending check at once and removes it from the
  // scheduler.
  waited.cgeWaitForConversionCheck();
  EXPECT_EQ(calls.load(), 1);
  scoped.director().scheduler().update(1.0f);
  EXPECT_EQ(calls.load(), 1) << "the scheduled call was taken back";

  CountingConversion calledOff(calls);
  // A check that was called off is not run by a wait either; the count stays at the 1 from the
  // engine before.
  calledOff.stopCheck();
  calledOff.cgeWaitForConversionCheck();
  scoped.director().scheduler().update(1.0f);
  EXPECT_EQ(calls.load(), 1);
  capture.finish();
}
