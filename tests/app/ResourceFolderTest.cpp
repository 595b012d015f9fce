// Finding the baked resources: PYRAMID_RES_DIR first, then beside the
// program in the build tree, then where it is installed; a folder counts
// once the bake finished in it.
#include "app/ResourceFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class ResourceFolders : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(root_.file("bin")); }
  [[nodiscard]] std::string program() const { return root_.file("bin/pyramid"); }
  void bake(const std::string& folder) {
    fs::create_directories(root_.file(folder));
    std::ofstream(root_.file(folder + "/index.txt")) << "# name\n";
  }
  testsupport::TempDir root_;
};

TEST_F(ResourceFolders, TheBuildTreeComesBeforeTheInstalledFolder) {
  EXPECT_EQ(app::resourceFolderCandidates(program()),
            (std::vector<std::string>{root_.file("res"), root_.file("share/pyramid")}));
  EXPECT_FALSE(app::findResourceFolder(program(), nullptr));
  bake("share/pyramid");
  EXPECT_EQ(app::findResourceFolder(program(), nullptr), root_.file("share/pyramid"));
  bake("res");
  EXPECT_EQ(app::findResourceFolder(program(), ""), root_.file("res"));
}

TEST_F(ResourceFolders, AnUnfinishedBakeDoesNotCount) {
  fs::create_directories(root_.file("res/fonts"));
  EXPECT_FALSE(app::findResourceFolder(program(), nullptr));
}

TEST_F(ResourceFolders, TheEnvironmentWins) {
  bake("res");
  EXPECT_EQ(app::findResourceFolder(program(), "/elsewhere/res"), "/elsewhere/res");
}

TEST(ProgramPath, IsThisProcesssOwnFile) { EXPECT_TRUE(fs::equivalent(app::programPath("ignored"), "/proc/self/exe")); }

}  // namespace
