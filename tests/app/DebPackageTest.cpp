// `make deb` as a player meets it: the package of this build, unpacked into
// a scratch root (dpkg -x), holds the program in /usr/games, the game's own
// libraries in /usr/lib/pyramid, the menu entry, icons, AppStream and
// copyright files, depends on what its binaries link, and starts from that
// root headless to take a screenshot. Skipped without Debian's packaging
// tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/sdl/HeadlessBackend.h"
#include "tests/app/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

using testsupport::onPath;

// Builds and unpacks a fresh package before a test body runs, leaving its path in deb_ and its
// files under root(). The bodies then question the package from outside: field() asks dpkg-deb for
// control fields, unpacked() names a file in the extracted tree. A skip or fatal failure in SetUp
// keeps the body from running, so the bodies can rely on both.
class DebPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tools are looked up before anything is built, and the skip leaves SetUp at once. The
    // later dereferences of onPath("dpkg") and onPath("dpkg-deb") depend on this check.
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps", "dpkg-gencontrol", "dpkg"}) {
      if (!onPath(tool))
        GTEST_SKIP() << tool << " is not installed (Debian packages dpkg, dpkg-dev): no package to build";
    }
    const apptest::ProgramRun built = apptest::runProgram(
        {std::string(PYRAMID_SOURCE_ROOT) + "/tools/make-deb.sh", PYRAMID_BUILD_DIR, scratch_.file("out")},
        scratch_.path(), {{"PYRAMID_DEB_COMPRESSION", "gzip"}, {"PYRAMID_DEB_LEVEL", "1"}, {"CMAKE", PYRAMID_CMAKE}},
        std::chrono::seconds(300));
    ASSERT_EQ(built.status, 0) << built.out << built.err;
    // The script's first output line is taken as the package's path. Without a newline find gives
    // npos and substr keeps the whole output; the check for a regular file then stops on an empty
    // or wrong path.
    deb_ = built.out.substr(0, built.out.find('\n'));
    ASSERT_TRUE(fs::is_regular_file(deb_)) << built.out;
    // dpkg -x only extracts the files: it runs no maintainer scripts and registers nothing with
    // the system, so the test needs no root rights.
    const apptest::ProgramRun unpacked = apptest::runProgram({*onPath("dpkg"), "-x", deb_, root()}, scratch_.path());
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  }

  [[nodiscard]] std::string root() const { return scratch_.file("root"); }
  [[nodiscard]] std::string unpacked(const std::string& name) const { return root() + "/" + name; }

  // Asks for a single field, so dpkg-deb prints the bare value, and the trailing newline is cut:
  // "1.2\n" has its last other character at 2 and keeps 3 characters. For empty output npos + 1
  // wraps to 0 and the result is empty.
  [[nodiscard]] std::string field(const std::string& name) {
    const apptest::ProgramRun run = apptest::runProgram({*onPath("dpkg-deb"), "-f", deb_, name}, scratch_.path());
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out.substr(0, run.out.find_last_not_of('\n') + 1);
  }

  testsupport::TempDir scratch_;
  std::string deb_;
};

TEST_F(DebPackage, IsNamedAfterItsVersionAndArchitectureAndDependsOnWhatItsBinariesLink) {
  const std::string version = field("Version");
  const std::string architecture = field("Architecture");
  EXPECT_EQ(field("Package"), "pyramid");
  EXPECT_EQ(fs::path(deb_).filename().string(), "pyramid_" + version + "_" + architecture + ".deb");
  EXPECT_EQ(field("Section"), "games");
  const std::string depends = field("Depends");
  std::set<std::string> dependencies;  // the packages' names
  // Splits the field at ", " and keeps the name before the first space. For "libc6 (>= 2.34),
  // fonts-lato" the first item ends at 15 and gives libc6; the next starts at 17, finds no comma,
  // and min() ends it at the field's length, 27. The start then becomes 29 and the loop ends.
  for (size_t start = 0; start < depends.size();) {
    const size_t end = std::min(depends.find(", ", start), depends.size());
    const std::string item = depends.substr(start, end - start);
    dependencies.insert(item.substr(0, item.find(' ')));
    start = end + 2;
  }
  // These must match a whole package name, while the tools below are searched as substrings of the
  // field, so "libcairo" also catches libcairo2.
  for (const char* library :
       {"libc6", "libstdc++6", "libsdl2-2.0-0", "libsdl2-image-2.0-0", "libsdl2-ttf-2.0-0", "libsdl2-mixer-2.0-0",
        "libpugixml1v5", "fonts-lato", "fonts-comfortaa", "fonts-dejavu-core"})
    EXPECT_TRUE(dependencies.count(library)) << library << " missing from: " << depends;
  // Build-time tools stay out.
  for (const char* tool : {"libcairo", "libpango", "libmp3lame", "libgtest"})
    EXPECT_EQ(depends.find(tool), std::string::npos) << depends;

  // The AppStream release is the package's version.
  const std::string metainfo =
      apptest::fileContents(unpacked("usr/share/metainfo/org.pyramidsolitaire.Pyramid.metainfo.xml"));
  // The closing quote belongs to the search, so version 1.2 is not satisfied by an entry for 1.20.
  EXPECT_NE(metainfo.find("<release version=\"" + version + "\""), std::string::npos) << metainfo;
}

TEST_F(DebPackage, KeepsTheGamesLibrariesInAFolderOfTheirOwnBesideTheMenuEntryIconsAndDocuments) {
  for (const char* file :
       {"usr/games/pyramid", "usr/games/pyramid-solve", "usr/lib/pyramid/libpyramidgame.so",
        "usr/lib/pyramid/libpyramidengine.so", "usr/share/applications/pyramid.desktop",
        "usr/share/metainfo/org.pyramidsolitaire.Pyramid.metainfo.xml",
        "usr/share/icons/hicolor/256x256/apps/pyramid.png", "usr/share/icons/hicolor/16x16/apps/pyramid.png",
        "usr/share/doc/pyramid/copyright", "usr/share/doc/pyramid/changelog.gz", "usr/share/man/man6/pyramid.6.gz",
        "usr/share/man/man6/pyramid-solve.6.gz", "usr/share/pyramid/index.txt"})
    EXPECT_TRUE(fs::is_regular_file(unpacked(file))) << file;
  // Looks at the top level only, so libraries inside usr/lib/pyramid pass while one directly in
  // usr/lib fails.
  for (const auto& entry : fs::directory_iterator(unpacked("usr/lib")))
    EXPECT_TRUE(entry.is_directory()) << entry.path() << " lies loose in /usr/lib";
  EXPECT_FALSE(fs::exists(unpacked("usr/bin")));
  // The fonts are Debian's, linked under the names the game opens.
  for (const char* font : {"Lato-Bold.ttf", "Lato-Regular.ttf", "Arial Rounded Bold.ttf", "Hiragino Sans.ttc"}) {
    const fs::path link = unpacked(std::string("usr/share/pyramid/fonts/") + font);
    // Fatal, because read_symlink below throws on anything that is not a link.
    ASSERT_TRUE(fs::is_symlink(link)) << font;
    const fs::path target = fs::read_symlink(link);
    EXPECT_TRUE(target.is_relative()) << target;
    // The target is resolved from where the link lies once installed, not from the scratch root:
    // "../../fonts/a.ttf" becomes /usr/share/fonts/a.ttf. lexically_normal works on the text
    // alone, so /usr/share/pyramid need not exist here, but the font itself must be installed on
    // this machine.
    EXPECT_TRUE(fs::is_regular_file((fs::path("/usr/share/pyramid/fonts") / target).lexically_normal()))
        << font << " -> " << target;
  }

  if (const auto appstream = onPath("appstreamcli")) {
    const apptest::ProgramRun check = apptest::runProgram(
        {*appstream, "validate", "--no-net", unpacked("usr/share/metainfo/org.pyramidsolitaire.Pyramid.metainfo.xml")},
        scratch_.path());
    EXPECT_EQ(check.status, 0) << check.out << check.err;
  }
  if (const auto desktop = onPath("desktop-file-validate")) {
    const apptest::ProgramRun check =
        apptest::runProgram({*desktop, unpacked("usr/share/applications/pyramid.desktop")}, scratch_.path());
    EXPECT_EQ(check.status, 0) << check.out << check.err;
  }
  if (const auto lintian = onPath("lintian")) {
    const apptest::ProgramRun check =
        apptest::runProgram({*lintian, "--fail-on", "error", deb_}, scratch_.path(), {}, std::chrono::seconds(300));
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_EQ(check.out.find("E: "), std::string::npos) << check.out;
    // Nor a hardening tag, of any level, where the build is hardened.
    if (PYRAMID_HARDENED) {
      // A second run, since --tags limits lintian to the tags named and --display-info lets
      // through those of the lowest level too. Any output is therefore one of these tags.
      const apptest::ProgramRun hardening = apptest::runProgram(
          {*lintian, "--display-info", "--tags",
           "hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-pie,hardening-no-relro", deb_},
          scratch_.path(), {}, std::chrono::seconds(300));
      EXPECT_EQ(hardening.out, "") << hardening.err;
    }
  } else {
    std::cout << "lintian is not installed (make deps-deb): the package was not linted\n";
  }
}

TEST_F(DebPackage, StartsFromTheUnpackedRootAloneAndTakesAScreenshot) {
  // The fonts the package depends on, as an installed system has them.
  fs::create_directories(unpacked("usr/share/fonts"));
  // The game's font links are relative, so from the scratch root they lead into its own
  // usr/share/fonts. This link sends them on to the system's fonts.
  fs::create_directory_symlink("/usr/share/fonts/truetype", unpacked("usr/share/fonts/truetype"));
  const std::string shot = scratch_.file("shot.png");
  const apptest::ProgramRun run =
      apptest::runProgram({unpacked("usr/games/pyramid"), "--size", "480x640", "--data-dir", scratch_.file("data"),
                           "--seed", "4", "--screenshot", shot, "--after", "0.5"},
                          scratch_.path(), apptest::standaloneHeadlessEnvironment());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const auto image = sdl::loadPng(shot);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 480);
  EXPECT_EQ(image->height, 640);
  const std::string log = apptest::fileContents(scratch_.file("data/pyramid.log"));
  // The line that must be there comes first: it shows the log was written, without which the two
  // absent messages below would prove nothing.
  EXPECT_NE(log.find("host: the table is ready"), std::string::npos) << log;
  EXPECT_EQ(log.find("no sprite frame"), std::string::npos) << log;
  EXPECT_EQ(log.find("cannot open font"), std::string::npos) << log;
}

}  // namespace
