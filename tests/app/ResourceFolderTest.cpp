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
  bake("elsewhere/res");
  const std::string elsewhere = root_.file("elsewhere/res");
  EXPECT_EQ(app::findResourceFolder(program(), elsewhere.c_str()), elsewhere);
}

// A wrong PYRAMID_RES_DIR is said, not passed over for the folder beside the
// program: the game would otherwise run on resources the user did not ask for.
TEST_F(ResourceFolders, AnEnvironmentFolderWithoutABakeIsRefusedAndNamed) {
  bake("res");
  fs::create_directories(root_.file("unbaked"));
  for (const std::string& folder : {root_.file("unbaked"), root_.file("missing")}) {
    EXPECT_FALSE(app::findResourceFolder(program(), folder.c_str())) << folder;
    EXPECT_EQ(app::missingResourcesMessage(program(), folder.c_str()),
              "no game resources in " + folder +
                  ", the folder PYRAMID_RES_DIR names: point it at a baked resource folder (one holding index.txt) "
                  "or unset it");
  }
}

TEST_F(ResourceFolders, WithoutTheEnvironmentTheMessageNamesBothFoldersTried) {
  for (const char* unset : {static_cast<const char*>(nullptr), ""})
    EXPECT_EQ(app::missingResourcesMessage(program(), unset),
              "no game resources in " + root_.file("res") + " or " + root_.file("share/pyramid") +
                  ": build them with `make` (the bake) or name the folder in PYRAMID_RES_DIR");
}

TEST(ProgramPath, IsThisProcesssOwnFile) { EXPECT_TRUE(fs::equivalent(app::programPath("ignored"), "/proc/self/exe")); }

}  // namespace
