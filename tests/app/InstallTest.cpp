// `make install` as a packager runs it: this build installed by its own cmake
// into a scratch DESTDIR. The installed tree holds what a desktop expects, its
// run paths stay inside it (so it still works once moved out of DESTDIR), and
// the program starts on the installed resources alone.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sdl/HeadlessBackend.h"
#include "tests/app/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefix = "/usr/local";
constexpr const char* kPrograms[] = {"bin/pyramid", "bin/pyramid-solve"};
// Bare file names; the tests put PYRAMID_INSTALL_LIBDIR before them. The list has to be exact: one
// test compares the whole installed tree with it, another the set of libraries the program loads,
// so a library added to or dropped from the install must change here too.
const std::vector<std::string> kLibraries = {"libpyramidgame.so", "libpyramidsolver.so", "libpyramidengine.so", "libpyramidsdl.so",
                                             "libpyramidhost.so", "libvxLibAds.so",      "libvxLibAnalytics.so"};
const std::vector<int> kIconSizes = {16, 24, 32, 48, 64, 128, 256};

using testsupport::onPath;

// The regular files under root, as paths relative to it.
std::set<std::string> filesUnder(const fs::path& root) {
  // Folders are walked but not recorded, so an empty one goes unnoticed. A root that does not
  // exist makes the iterator throw.
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), root).string());
  return files;
}

bool isElf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char magic[4] = {};
  // A file shorter than four bytes sets the stream's fail state, and the test of the stream below
  // then answers false before the bytes are compared.
  in.read(magic, 4);
  return in && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

// The entries of the file's RPATH and RUNPATH, as readelf prints them.
std::vector<std::string> runPaths(const std::string& dynamicSection) {
  std::vector<std::string> paths;
  std::stringstream lines(dynamicSection);
  std::string line;
  while (std::getline(lines, line)) {
    // Takes the bracketed part of a line such as "(RUNPATH) Library runpath:
    // [$ORIGIN:$ORIGIN/../lib]" and splits it at the colons, here into "$ORIGIN" and
    // "$ORIGIN/../lib".
    if (line.find("(RPATH)") == std::string::npos && line.find("(RUNPATH)") == std::string::npos) continue;
    const auto open = line.find('[');
    const auto close = line.rfind(']');
    // With the brackets missing or reversed, the unsigned length in the substr below would wrap
    // round, so such a line is passed over.
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    std::stringstream entries(line.substr(open + 1, close - open - 1));
    std::string entry;
    while (std::getline(entries, entry, ':')) paths.push_back(entry);
  }
  return paths;
}

// "libname.so => /path (0x...)" lines of ldd: the library's file, or
// "not found".
std::vector<std::pair<std::string, std::string>> resolvedLibraries(const std::string& lddOutput) {
  std::vector<std::pair<std::string, std::string>> libraries;
  std::stringstream lines(lddOutput);
  std::string line;
  while (std::getline(lines, line)) {
    // "libm.so.6 => /lib/libm.so.6 (0x7f00)" gives the name and "/lib/libm.so.6"; "libx.so => not
    // found" has no " (" and keeps "not found" whole. Lines without an arrow, such as the loader's
    // own, are skipped.
    const auto arrow = line.find(" => ");
    if (arrow == std::string::npos) continue;
    const auto nameStart = line.find_first_not_of(" \t");
    std::string target = line.substr(arrow + 4);
    target = target.substr(0, target.find(" ("));
    libraries.emplace_back(line.substr(nameStart, arrow - nameStart), target);
  }
  return libraries;
}

// Both paths are made canonical first, because a library found through $ORIGIN/../lib is reported
// with the ".." still in it. The slash added to the root keeps /usr/local2 from counting as inside
// /usr/local.
bool isInside(const fs::path& file, const fs::path& root) {
  const std::string canonical = fs::weakly_canonical(file).string();
  const std::string top = fs::weakly_canonical(root).string() + "/";
  return canonical.rfind(top, 0) == 0;
}

// Packs red, green and blue into one number, so (1, 2, 3) becomes 0x010203, and counts the
// different ones. Alpha is left out: pixels that differ only in transparency count once.
std::size_t distinctColours(const engine::Image& image) {
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4)
    colours.insert(std::uint32_t(image.rgba[i]) << 16 | std::uint32_t(image.rgba[i + 1]) << 8 | image.rgba[i + 2]);
  return colours.size();
}

// Installs the build anew for each test, so a test may change the installed tree, as the one that
// deletes the resource index does, without touching the others. A failed install is fatal in SetUp
// and the test body does not run.
class InstalledPyramid : public ::testing::Test {
 protected:
  void SetUp() override {
    // cmake puts DESTDIR in front of the prefix: the files land in stage/usr/local while the
    // install still takes /usr/local as its prefix. Nothing is written to the real /usr/local.
    const apptest::ProgramRun run = apptest::runProgram(
        {PYRAMID_CMAKE, "--install", PYRAMID_BUILD_DIR, "--prefix", kPrefix}, scratch_.path(), {{"DESTDIR", stage()}});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
  }

  [[nodiscard]] std::string stage() const { return scratch_.file("stage"); }
  // Joined as text on purpose: kPrefix is absolute, and the path operator / would drop the stage
  // and give the real /usr/local.
  [[nodiscard]] fs::path root() const { return fs::path(stage() + kPrefix); }
  [[nodiscard]] std::string installed(const std::string& name) const { return (root() / name).string(); }

  // The installed program, with none of the build's help.
  apptest::ProgramRun runInstalledPyramid(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), installed("bin/pyramid"));
    return apptest::runProgram(arguments, scratch_.path(), apptest::standaloneHeadlessEnvironment());
  }

  // The programs and libraries, as paths under the prefix.
  [[nodiscard]] static std::vector<std::string> installedObjects() {
    std::vector<std::string> objects(std::begin(kPrograms), std::end(kPrograms));
    for (const std::string& library : kLibraries) objects.push_back(std::string(PYRAMID_INSTALL_LIBDIR) + "/" + library);
    return objects;
  }

  testsupport::TempDir scratch_;
};

TEST_F(InstalledPyramid, HoldsTheProgramItsLibrariesResourcesMenuEntryAndIconsAndNothingElse) {
  const char* resources = std::getenv("PYRAMID_RES_DIR");
  ASSERT_TRUE(resources && *resources) << "PYRAMID_RES_DIR is not set (run through ctest)";
  std::set<std::string> expected = {"bin/pyramid",
                                    "bin/pyramid-solve",
                                    "share/applications/pyramid.desktop",
                                    "share/metainfo/org.pyramidsolitaire.Pyramid.metainfo.xml",
                                    "share/man/man6/pyramid.6",
                                    "share/man/man6/pyramid-solve.6"};
  for (const std::string& library : kLibraries) expected.insert(std::string(PYRAMID_INSTALL_LIBDIR) + "/" + library);
  for (int size : kIconSizes)
    expected.insert("share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/pyramid.png");
  // The resources expected are read from the build's own folder, not listed here. The check for
  // index.txt below keeps an empty folder from agreeing with an install that has no resources.
  for (const std::string& resource : filesUnder(resources)) expected.insert("share/pyramid/" + resource);
  ASSERT_TRUE(expected.count("share/pyramid/index.txt")) << "the build's resources are not baked";

  // The sets are compared whole, so a stray file fails as surely as a missing one.
  EXPECT_EQ(filesUnder(root()), expected);
  for (const char* name : kPrograms) {
    struct stat program {};
    ASSERT_EQ(stat(installed(name).c_str(), &program), 0) << name;
    EXPECT_TRUE(program.st_mode & S_IXOTH) << name << " is not executable by everyone";
  }
  for (int size : kIconSizes) {
    const std::string side = std::to_string(size);
    const auto icon = sdl::loadPng(installed("share/icons/hicolor/" + side + "x" + side + "/apps/pyramid.png"));
    ASSERT_TRUE(icon) << side;
    // The size must be right before the pixels are read, since alphaAt uses it as the row length.
    // In a 16-pixel icon the middle (8, 8) has its alpha at (8 * 16 + 8) * 4 + 3 = 547, and the
    // last corner at 1023, the final byte.
    ASSERT_EQ(icon->width, size);
    ASSERT_EQ(icon->height, size);
    // A rounded tile: clear corners, a drawn middle.
    const auto alphaAt = [&](int x, int y) { return icon->rgba[std::size_t(y * size + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(0, 0), 0) << side;
    EXPECT_EQ(alphaAt(size - 1, size - 1), 0) << side;
    EXPECT_EQ(alphaAt(size / 2, size / 2), 255) << side;
  }
}

TEST_F(InstalledPyramid, FindsItsLibrariesThroughRunPathsInsideTheInstalledTreeOnly) {
  const std::optional<std::string> readelf = onPath("readelf");
  const std::optional<std::string> ldd = onPath("ldd");
  ASSERT_TRUE(readelf && ldd) << "readelf (binutils) and ldd (libc-bin) are needed";
  for (const std::string& object : installedObjects()) {
    SCOPED_TRACE(object);
    ASSERT_TRUE(isElf(installed(object)));
    const apptest::ProgramRun dynamic = apptest::runProgram({*readelf, "-d", installed(object)}, scratch_.path());
    ASSERT_EQ(dynamic.status, 0) << dynamic.err;
    const std::vector<std::string> paths = runPaths(dynamic.out);
    EXPECT_FALSE(paths.empty()) << dynamic.out;
    for (const std::string& path : paths) {
      // The loader replaces $ORIGIN with the folder of the object itself, so a path that starts
      // with it moves along with the tree. rfind with position 0 tests for a prefix only.
      EXPECT_EQ(path.rfind("$ORIGIN", 0), 0u) << path;
      EXPECT_EQ(path.find(PYRAMID_BUILD_DIR), std::string::npos) << path;
    }
    // LD_LIBRARY_PATH is searched before RUNPATH. It is emptied so that a value in the test's own
    // environment cannot find the libraries in place of the run paths.
    const apptest::ProgramRun linked =
        apptest::runProgram({*ldd, installed(object)}, scratch_.path(), {{"LD_LIBRARY_PATH", ""}});
    ASSERT_EQ(linked.status, 0) << linked.err;
    std::set<std::string> ours;
    for (const auto& [name, file] : resolvedLibraries(linked.out)) {
      EXPECT_NE(file, "not found") << name;
      // System libraries need only be found; the game's own, known by their name's start, must
      // also lie in the installed tree.
      if (name.rfind("libpyramid", 0) != 0 && name.rfind("libvxLib", 0) != 0) continue;
      ours.insert(name);
      EXPECT_TRUE(isInside(file, root())) << name << " => " << file;
    }
    // The program loads every installed library, each from the installed tree.
    if (object == "bin/pyramid") {
      // ldd also lists what the libraries themselves need, so this covers indirect links. A
      // library that is installed but not loaded fails, as does one loaded but not in kLibraries.
      EXPECT_EQ(ours, std::set<std::string>(kLibraries.begin(), kLibraries.end()));
    }
  }
}

TEST_F(InstalledPyramid, MenuEntryNamesTheInstalledProgramAndIconAndValidates) {
  const std::string entry = apptest::fileContents(installed("share/applications/pyramid.desktop"));
  ASSERT_FALSE(entry.empty());
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  // The newlines on both sides make these whole-line matches: "\nExec=pyramid\n" is met neither by
  // the TryExec line nor by an Exec line with arguments.
  for (const char* line : {"\nType=Application\n", "\nName=Pyramid\n", "\nExec=pyramid\n", "\nTryExec=pyramid\n",
                           "\nIcon=pyramid\n", "\nCategories=Game;CardGame;\n"})
    EXPECT_NE(entry.find(line), std::string::npos) << line;
  EXPECT_EQ(entry.find(PYRAMID_BUILD_DIR), std::string::npos);

  const std::optional<std::string> validator = onPath("desktop-file-validate");
  // The skip comes after the checks that need no tool, so those still run where the validator is
  // absent.
  if (!validator) GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils)";
  const apptest::ProgramRun check =
      apptest::runProgram({*validator, installed("share/applications/pyramid.desktop")}, scratch_.path());
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  // The validator can print warnings or hints and still end with status 0, so its output must be
  // empty too.
  EXPECT_EQ(check.out + check.err, "");
}

TEST_F(InstalledPyramid, StartsOnTheInstalledResourcesAloneAndTakesAScreenshot) {
  const std::string shot = scratch_.file("shot.png");
  const apptest::ProgramRun run = runInstalledPyramid(
      {"--size", "640x400", "--data-dir", scratch_.file("data"), "--seed", "3", "--screenshot", shot, "--after", "0.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("screenshot 640x400 saved"), std::string::npos) << run.out;
  const std::string log = apptest::fileContents(scratch_.file("data/pyramid.log"));
  EXPECT_NE(log.find("host: the table is ready"), std::string::npos) << log;
  EXPECT_EQ(log.find("no sprite frame"), std::string::npos) << log;
  const auto image = sdl::loadPng(shot);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 640);
  EXPECT_EQ(image->height, 400);
  // Drawn from the art, not an empty screen.
  EXPECT_GT(distinctColours(*image), 256u);
}

TEST_F(InstalledPyramid, WithoutItsResourcesSaysWhereItLookedAndEndsWithStatusOne) {
  // Only the index goes and the other resources stay, so its absence alone must be enough for the
  // program to refuse to start.
  fs::remove(installed("share/pyramid/index.txt"));
  // Neither a screenshot nor an end time is asked for: the program has to stop by itself.
  const apptest::ProgramRun run = runInstalledPyramid({"--data-dir", scratch_.file("data")});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("pyramid: no game resources in " + installed("res") + " or " + installed("share/pyramid")),
            std::string::npos)
      << run.err;
}

// The words of a manual page as it reads: roff's escaped hyphens plain.
std::string manualText(const std::string& page) {
  std::string text = apptest::fileContents(page);
  // The page writes an option as "\-\-seed" and the help as "--seed"; unless the escapes are
  // undone no option would be found. Each replacement shortens the text by one, and the search
  // goes on from the same place, where the next escape may now follow directly.
  for (size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) text.replace(at, 2, "-");
  return text;
}

// "--name" words of a help text, in order of first appearance.
std::vector<std::string> optionsIn(const std::string& help) {
  std::vector<std::string> options;
  for (size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
    // The name runs over lower-case letters and hyphens, so "--data-dir DIR" gives "--data-dir".
    // The cast is needed because islower is undefined for negative char values.
    size_t end = at + 2;
    while (end < help.size() && (std::islower(static_cast<unsigned char>(help[end])) || help[end] == '-')) ++end;
    const std::string option = help.substr(at, end - at);
    // A bare "--" has size 2 and is dropped, and an option mentioned again is not added twice.
    if (option.size() > 2 && std::find(options.begin(), options.end(), option) == options.end())
      options.push_back(option);
  }
  return options;
}

TEST_F(InstalledPyramid, EachProgramHasAManualPageThatNamesEveryOptionOfItsHelp) {
  for (const std::string program : {"pyramid", "pyramid-solve"}) {
    SCOPED_TRACE(program);
    const apptest::ProgramRun help = apptest::runProgram({installed("bin/" + program), "--help"}, scratch_.path(),
                                                         apptest::standaloneHeadlessEnvironment());
    const std::vector<std::string> options = optionsIn(help.out + help.err);
    // Without this, a help text with no options would leave the loop below nothing to check and
    // the test would pass.
    ASSERT_GT(options.size(), 5u) << help.out << help.err;
    const std::string page = installed("share/man/man6/" + program + ".6");
    const std::string text = manualText(page);
    EXPECT_NE(text.find(".TH " + std::string(program == "pyramid" ? "PYRAMID" : "PYRAMID-SOLVE") + " 6 "),
              std::string::npos);
    for (const std::string& option : options) EXPECT_NE(text.find(option), std::string::npos) << option;
    if (const auto man = onPath("man")) {
      // MANPAGER set to cat keeps man from waiting in a pager, and -l reads the page as a file
      // instead of looking it up. The --warnings output goes to the error stream, which must stay
      // empty.
      const apptest::ProgramRun shown = apptest::runProgram({*man, "--warnings", "-E", "UTF-8", "-l", page},
                                                            scratch_.path(), {{"MANPAGER", "cat"}, {"MANWIDTH", "80"}});
      EXPECT_EQ(shown.status, 0) << shown.err;
      EXPECT_EQ(shown.err, "") << "groff warnings";
      EXPECT_NE(shown.out.find("SYNOPSIS"), std::string::npos);
    }
  }
}

TEST_F(InstalledPyramid, TheSolversCommandLineRunsFromTheInstalledTree) {
  const apptest::ProgramRun run =
      apptest::runProgram({installed("bin/pyramid-solve"), "--seed", "1", "--level", "3", "--quiet"}, scratch_.path(),
                          apptest::standaloneHeadlessEnvironment());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("verdict: "), std::string::npos) << run.out;
}

// Built as Debian hardens its packages: programs position-independent, every
// object's relocations read-only and bound at load, the stack protected.
TEST_F(InstalledPyramid, ItsProgramsAndLibrariesAreHardened) {
  if (!PYRAMID_HARDENED) GTEST_SKIP() << "a sanitized, fuzzing or unoptimised build carries no hardening";
  const std::optional<std::string> readelf = onPath("readelf");
  ASSERT_TRUE(readelf) << "readelf (binutils) is needed";
  for (const std::string& object : installedObjects()) {
    SCOPED_TRACE(object);
    // One call gathers the file header, program headers, dynamic section and dynamic symbols that
    // the checks below search. W keeps readelf from breaking long lines.
    const apptest::ProgramRun headers =
        apptest::runProgram({*readelf, "-hlWd", "--dyn-syms", installed(object)}, scratch_.path());
    ASSERT_EQ(headers.status, 0) << headers.err;
    const std::string& out = headers.out;
    EXPECT_NE(out.find("GNU_RELRO"), std::string::npos) << "no read-only relocations";
    // The same setting shows in two ways: as BIND_NOW in the dynamic section, or as NOW among the
    // flags of FLAGS_1. Either will do.
    EXPECT_TRUE(out.find("BIND_NOW") != std::string::npos || out.find("Flags: NOW") != std::string::npos)
        << "relocations bound lazily";
    // Code compiled with the stack protector calls this function when a guard value was
    // overwritten. It comes from the C library, so its name stands among the dynamic symbols.
    EXPECT_NE(out.find("__stack_chk_fail"), std::string::npos) << "no stack protector";
    // Libraries are position-independent shared objects anyway, and readelf words their type
    // differently, so only the programs are held to this text.
    if (object.rfind("bin/", 0) == 0) {
      EXPECT_NE(out.find("DYN (Position-Independent Executable file)"), std::string::npos) << "not a PIE";
    }
  }
}

}  // namespace
