// The log file and the routing of the program's logs: lines kept whole
// through rotation, two old files at most, nothing written through a link,
// the console silent unless asked for.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/LogFile.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Gives an empty string for a file that cannot be opened, so a missing file and an empty one look
// alike here.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LogFile, AppendsToWhatEarlierRunsWroteAndIsPrivateToTheUser) {
  testsupport::TempDir dir;
  const std::string path = dir.file("pyramid.log");
  // The temporary stream closes at the end of the statement, so the text is on disk before the log
  // opens the file.
  std::ofstream(path) << "earlier run\n";
  {
    const auto log = engine::LogFile::open(path);
    ASSERT_TRUE(log);
    EXPECT_TRUE(log->write("one\n"));
    EXPECT_TRUE(log->write("two\n"));
  }
  EXPECT_EQ(contents(path), "earlier run\none\ntwo\n");

  const std::string fresh = dir.file("fresh.log");
  // Opening alone creates the file, before anything is written.
  ASSERT_TRUE(engine::LogFile::open(fresh));
  struct stat status {};
  ASSERT_EQ(stat(fresh.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(LogFile, PastItsLimitStartsAfreshKeepingTwoOldFilesOfWholeLines) {
  testsupport::TempDir dir;
  const std::string path = dir.file("pyramid.log");
  const auto log = engine::LogFile::open(path, 10);
  ASSERT_TRUE(log);
  // Each line is five bytes, so two fill the limit of 10 exactly and a third starts a new file
  // first. Seven lines rotate three times: the pairs move to .1 and then .2, and the a and b lines
  // drop off the end.
  for (const char* line : {"aaaa\n", "bbbb\n", "cccc\n", "dddd\n", "eeee\n", "ffff\n", "gggg\n"})
    ASSERT_TRUE(log->write(line));
  // The log is still open while its files are read, so write must not hold lines back in a buffer.
  EXPECT_EQ(contents(path), "gggg\n");
  EXPECT_EQ(contents(path + ".1"), "eeee\nffff\n");
  EXPECT_EQ(contents(path + ".2"), "cccc\ndddd\n");
  EXPECT_FALSE(fs::exists(path + ".3"));

  // A text longer than the limit still goes in whole, into a file of its own.
  const std::string longText(25, 'x');
  ASSERT_TRUE(log->write(longText));
  EXPECT_EQ(contents(path), longText);
  EXPECT_EQ(contents(path + ".1"), "gggg\n");
}

TEST(LogFile, AFileAlreadyPastTheLimitIsRotatedAtTheFirstLine) {
  testsupport::TempDir dir;
  const std::string path = dir.file("pyramid.log");
  std::ofstream(path) << std::string(64, 'o');
  const auto log = engine::LogFile::open(path, 32);
  ASSERT_TRUE(log);
  // The 64 bytes already there count towards the limit of 32, so the old content moves aside
  // before the new line goes in.
  ASSERT_TRUE(log->write("new\n"));
  EXPECT_EQ(contents(path), "new\n");
  EXPECT_EQ(contents(path + ".1"), std::string(64, 'o'));
}

TEST(LogFile, NeverWritesThroughALinkOrIntoAnythingButAPlainFile) {
  testsupport::TempDir dir;
  const std::string target = dir.file("elsewhere");
  std::ofstream(target) << "keep";
  fs::create_symlink(target, dir.file("linked.log"));
  EXPECT_FALSE(engine::LogFile::open(dir.file("linked.log")));
  fs::create_directory(dir.file("folder.log"));
  EXPECT_FALSE(engine::LogFile::open(dir.file("folder.log")));
  ASSERT_EQ(mkfifo(dir.file("pipe.log").c_str(), 0600), 0);
  // Opening a pipe for writing normally waits for a reader. There is none here, so open has to
  // refuse it without hanging.
  EXPECT_FALSE(engine::LogFile::open(dir.file("pipe.log")));
  // A missing folder is a failure too; it is not created.
  EXPECT_FALSE(engine::LogFile::open(dir.file("no-such-folder/pyramid.log")));

  // Rotation moves names: an old file that is a link is replaced, its
  // target left alone.
  const std::string path = dir.file("pyramid.log");
  fs::create_symlink(target, path + ".1");
  const auto log = engine::LogFile::open(path, 4);
  ASSERT_TRUE(log);
  // Six bytes exceed the limit of 4, but an empty file is not rotated, so only the second line
  // causes a rotation.
  ASSERT_TRUE(log->write("first\n"));
  ASSERT_TRUE(log->write("second\n"));
  EXPECT_EQ(contents(target), "keep");
  EXPECT_FALSE(fs::is_symlink(path + ".1"));
  EXPECT_EQ(contents(path + ".1"), "first\n");
  // The rotation renamed the link from .1 to .2 and then the log itself to .1, without following
  // the link.
  EXPECT_TRUE(fs::is_symlink(path + ".2"));
}

class LogRouting : public ::testing::Test {
 protected:
  // Where logs go is a setting of the whole process, so it is put back to console only for the
  // tests that follow.
  void TearDown() override { engine::setLogFile(nullptr, true); }
  testsupport::TempDir dir_;
};

TEST_F(LogRouting, WithAFileTheConsoleStaysSilentUnlessAskedFor) {
  const std::string path = dir_.file("pyramid.log");
  for (const bool console : {false, true}) {
    SCOPED_TRACE(console ? "console too" : "file alone");
    // Logs are appended to, so the file from the first round would otherwise spoil the comparison
    // in the second.
    std::filesystem::remove(path);
    engine::setLogFile(engine::LogFile::open(path), console);
    testsupport::CaptureStdout out(STDOUT_FILENO);
    testsupport::CaptureStdout err(STDERR_FILENO);
    engine::log("screen %dx%d", 960, 540);
    engine::logText("\nErro\nInvalid input");
    // Whatever stdio still holds has to reach the descriptors before the captures end, or it would
    // be missing from them.
    std::fflush(stdout);
    std::fflush(stderr);
    // log() goes to stderr with a prefix and a line end, logText() to stdout unchanged. The file
    // takes both in the order they were made.
    EXPECT_EQ(out.finish(), console ? "\nErro\nInvalid input" : "");
    EXPECT_EQ(err.finish(), console ? "engine: screen 960x540\n" : "");
    engine::setLogFile(nullptr, true);
    EXPECT_EQ(contents(path), "engine: screen 960x540\n\nErro\nInvalid input");
  }
}

TEST_F(LogRouting, WithoutAFileTheLogsStayOnTheConsole) {
  // Console is false here, but with no file the logs would have nowhere to go, so the setting has
  // no effect.
  engine::setLogFile(nullptr, false);
  testsupport::CaptureStdout out(STDOUT_FILENO);
  testsupport::CaptureStdout err(STDERR_FILENO);
  engine::log("loaded");
  engine::logText("text");
  std::fflush(stdout);
  std::fflush(stderr);
  EXPECT_EQ(out.finish(), "text");
  EXPECT_EQ(err.finish(), "engine: loaded\n");
}

}  // namespace
