// The data folder's check at start: made when missing, and a folder in
// which no file can be made is reported (the game then runs without saving).
#include "app/DataDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(DataDirectory, AMissingFolderIsMadeAndLeftEmpty) {
  testsupport::TempDir root;
  const std::string folder = root.file("a/b/pyramid");
  EXPECT_FALSE(app::dataDirectoryProblem(folder));
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_empty(folder)) << "the test file is gone";
}

TEST(DataDirectory, AFolderThatCannotBeWrittenIsReported) {
  testsupport::TempDir root;
  std::ofstream(root.file("plain-file")) << "x";
  const auto underAFile = app::dataDirectoryProblem(root.file("plain-file/pyramid"));
  ASSERT_TRUE(underAFile);
  EXPECT_NE(underAFile->find("cannot be created"), std::string::npos) << *underAFile;
  const auto aFile = app::dataDirectoryProblem(root.file("plain-file"));
  ASSERT_TRUE(aFile);
  EXPECT_EQ(*aFile, "it is not a folder");
  // Root writes anywhere; a read-only mount refuses everyone.
  if (fs::is_directory("/proc/self")) {
    const auto readOnly = app::dataDirectoryProblem("/proc/self");
    ASSERT_TRUE(readOnly);
    EXPECT_NE(readOnly->find("no file can be made"), std::string::npos) << *readOnly;
  }
}

}  // namespace
