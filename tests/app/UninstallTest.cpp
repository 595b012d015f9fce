// `make uninstall` after `make install`: the files go, and so do the folders
// the install created once they are empty, but no folder that was there
// before and nothing the install did not put in place.
// tools/install-folders.py records the folders; the Makefile's uninstall
// target removes them (run here on a scratch record, never the build's).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/app/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::onPath;

std::set<std::string> foldersUnder(const fs::path& root) {
  std::set<std::string> folders;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_directory()) folders.insert(fs::relative(entry.path(), root).string());
  return folders;
}

// Records, installs and uninstalls as `make install` and `make uninstall` do.
class Uninstall : public ::testing::Test {
 protected:
  void SetUp() override {
    python_ = onPath("python3");
    make_ = onPath("make");
    if (!python_ || !make_) GTEST_SKIP() << "python3 and make are needed";
    fs::create_directory(record_);
  }

  void install(const fs::path& prefix, const fs::path& stage, const std::vector<std::string>& files) {
    ASSERT_EQ(run({*python_, tool_, "snapshot", prefix.string(), record_ + "/before.txt"}).status, 0);
    {
      std::ofstream list(record_ + "/installed-files.txt");
      for (const std::string& file : files) {
        fs::create_directories((stage / file).parent_path());
        std::ofstream(stage / file) << "x";
        list << (stage / file).string() << '\n';
      }
    }
    ASSERT_EQ(run({*python_, tool_, "created", record_ + "/installed-files.txt", record_ + "/before.txt",
                   record_ + "/installed-folders.txt"})
                  .status,
              0);
  }

  void uninstall() {
    const apptest::ProgramRun done = run({*make_, "-s", "-C", PYRAMID_SOURCE_ROOT, "uninstall", "BUILD=" + record_});
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    EXPECT_FALSE(fs::exists(record_ + "/installed-files.txt"));
    EXPECT_FALSE(fs::exists(record_ + "/installed-folders.txt"));
  }

  apptest::ProgramRun run(const std::vector<std::string>& argv) { return apptest::runProgram(argv, scratch_.path()); }

  testsupport::TempDir scratch_;
  const std::string record_ = scratch_.file("record");
  const std::string tool_ = std::string(PYRAMID_SOURCE_ROOT) + "/tools/install-folders.py";
  std::optional<std::string> python_;
  std::optional<std::string> make_;
};

TEST_F(Uninstall, IntoAFreshStagingFolderLeavesNothingBehind) {
  const fs::path stage = scratch_.file("stage");
  install(stage / "usr", stage,
          {"usr/games/pyramid", "usr/lib/pyramid/libpyramidgame.so", "usr/share/pyramid/index.txt"});
  uninstall();
  EXPECT_FALSE(fs::exists(stage));
}

TEST_F(Uninstall, RemovesTheFilesAndTheFoldersTheInstallCreatedOnly) {
  const fs::path stage = scratch_.file("stage");
  const fs::path prefix = stage / "usr/local";
  // Before the install: a shared folder that holds someone else's file.
  fs::create_directories(stage / "usr/local/share/applications");
  std::ofstream(stage / "usr/local/share/applications/other.desktop") << "x";
  const std::vector<std::string> installed = {
      "usr/local/bin/pyramid", "usr/local/lib/pyramid/libpyramidgame.so", "usr/local/share/pyramid/fonts/Lato-Bold.ttf",
      "usr/local/share/applications/pyramid.desktop", "usr/local/share/icons/hicolor/16x16/apps/pyramid.png"};
  install(prefix, stage, installed);
  // Something of the player's own lands in a folder the install created.
  fs::create_directories(stage / "usr/local/share/icons/hicolor/32x32/apps");
  std::ofstream(stage / "usr/local/share/icons/hicolor/32x32/apps/mine.png") << "x";

  uninstall();
  for (const std::string& file : installed) EXPECT_FALSE(fs::exists(stage / file)) << file;
  EXPECT_TRUE(fs::exists(stage / "usr/local/share/applications/other.desktop"));
  EXPECT_TRUE(fs::exists(stage / "usr/local/share/icons/hicolor/32x32/apps/mine.png"));
  EXPECT_EQ(foldersUnder(stage),
            (std::set<std::string>{"usr", "usr/local", "usr/local/share", "usr/local/share/applications",
                                   "usr/local/share/icons", "usr/local/share/icons/hicolor",
                                   "usr/local/share/icons/hicolor/32x32", "usr/local/share/icons/hicolor/32x32/apps"}));
}

}  // namespace
