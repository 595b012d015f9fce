// The background writer: writes land whole and in order, the newest contents
// win, writeNow reports its own write, a failure is reported once.
#include "platform/engine/BackgroundWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/FileUtils.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/TempDir.h"

namespace {

using engine::BackgroundWriter;
using engine::FileUtils;

// The writer and FileUtils are process-wide singletons, so a queued write, a set fault or an
// untaken failure would leak from one test into the next; TearDown clears all three.
class BackgroundWriterTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Flush comes first, while dir_ still exists and the test's fault is still set; failures are
    // taken last, so those the flush turns up are dropped too.
    BackgroundWriter::instance().flush();
    FileUtils::instance().setWriteFaultForTesting(FileUtils::WriteFault::None);
    (void)BackgroundWriter::instance().takeFailures();
  }
  // The fallback text tells a file that could not be read from one that is empty.
  [[nodiscard]] std::string contents(const std::string& name) const {
    return FileUtils::instance().stringFromFile(dir_.file(name)).value_or("(none)");
  }
  testsupport::TempDir dir_;
};

TEST_F(BackgroundWriterTest, TheNewestContentsOfEachFileLandAfterAFlush) {
  BackgroundWriter& writer = BackgroundWriter::instance();
  for (int k = 0; k < 200; ++k) {
    writer.submit(dir_.file("a"), "a" + std::to_string(k));
    // Both files end on k = 199, so "b" holds 199 * 100 = 19900 bytes; a mix of two writes would
    // show in its length.
    writer.submit(dir_.file("b"), std::string(static_cast<size_t>(k) * 100, 'b'));
  }
  writer.flush();
  EXPECT_EQ(contents("a"), "a199");
  EXPECT_EQ(contents("b"), std::string(19900, 'b'));
  EXPECT_TRUE(writer.takeFailures().empty());
}

TEST_F(BackgroundWriterTest, AWriteWaitedForFollowsEveryEarlierOneOfItsFile) {
  BackgroundWriter& writer = BackgroundWriter::instance();
  writer.submit(dir_.file("a"), "early");
  EXPECT_TRUE(writer.writeNow(dir_.file("a"), "late"));
  // Checked before and after the flush: the first read shows that writeNow has finished, the
  // second that "early" did not land later.
  EXPECT_EQ(contents("a"), "late");
  writer.flush();
  EXPECT_EQ(contents("a"), "late");
}

TEST_F(BackgroundWriterTest, AFailedWriteIsReportedOnceAndTheOldFileStays) {
  BackgroundWriter& writer = BackgroundWriter::instance();
  ASSERT_TRUE(writer.writeNow(dir_.file("a"), "old"));
  FileUtils::instance().setWriteFaultForTesting(FileUtils::WriteFault::Sync);
  testsupport::EngineLogCapture log;
  EXPECT_FALSE(writer.writeNow(dir_.file("a"), "new"));
  writer.submit(dir_.file("a"), "newer");
  writer.flush();
  EXPECT_EQ(contents("a"), "old");
  // Two writes of this path failed, yet it is listed once, and taking the list empties it.
  EXPECT_EQ(writer.takeFailures(), std::vector<std::string>{dir_.file("a")});
  EXPECT_TRUE(writer.takeFailures().empty());
}

TEST_F(BackgroundWriterTest, AFailureOnlyLoggedIsNotHandedOut) {
  BackgroundWriter& writer = BackgroundWriter::instance();
  FileUtils::instance().setWriteFaultForTesting(FileUtils::WriteFault::Sync);
  testsupport::EngineLogCapture log;
  writer.submit(dir_.file("a"), "aside", BackgroundWriter::Failure::OnlyLogged);
  writer.flush();
  EXPECT_EQ(contents("a"), "(none)");
  EXPECT_EQ(log.count("cannot write"), 1);
  EXPECT_TRUE(writer.takeFailures().empty());
  // The fault is still set, so "b" fails as well; with the default failure kind it is handed out,
  // while "a" stays off the list.
  writer.submit(dir_.file("b"), "game");
  writer.flush();
  EXPECT_EQ(writer.takeFailures(), std::vector<std::string>{dir_.file("b")});
}

TEST_F(BackgroundWriterTest, WritesInlineWhereThereAreNoThreads) {
  BackgroundWriter& writer = BackgroundWriter::instance();
  writer.setSynchronous(true);
  writer.submit(dir_.file("a"), "at once");
  // No flush stands between submit and this read, so the write must have happened inside submit.
  EXPECT_EQ(contents("a"), "at once");
  // TearDown does not reset this mode, so the test has to.
  writer.setSynchronous(false);
}

}  // namespace
