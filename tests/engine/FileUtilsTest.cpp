/*
 * Checks how FileUtils finds, reads and writes files, with a temporary folder as the resource
 * root. Lookups go through fullPathForFilename, which tries the search paths in turn, and the
 * reading calls use the same lookup. Writes go to a temporary file that is renamed over the old
 * one; injected faults stop this at different stages to show that the old contents stay. FileUtils
 * is a singleton, so the fixture saves and restores what the tests change, and ScopedEnv does the
 * same for environment variables.
 */
#include "platform/engine/FileUtils.h"

#include "tests/support/EngineLogCapture.h"
#include "tests/support/TempDir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::FileUtils;
namespace fs = std::filesystem;

// Folders on the way are made first, since a stream does not create them; binary mode keeps the
// bytes as given.
void writeFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// Restores an environment variable when the test ends.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied, because the pointer from getenv may no longer hold once the
    // variable is changed.
    if (const char* old = std::getenv(name)) old_ = old;
    // A null value stands for "not set", which is not the same as set to an empty text.
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    // A variable that did not exist before is removed again instead of being left empty.
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object, as a string literal does.
  const char* name_;
  std::optional<std::string> old_;
};

class FileUtilsTest : public ::testing::Test {
 protected:
  // Members are set up in the order of their declaration, so files_ has to stand before
  // savedPaths_, which reads through it.
  FileUtilsTest() : files_(FileUtils::instance()), savedPaths_(files_.searchPaths()) {
    // root_ is already built here, although it is declared last, because the constructor's body
    // runs after all the members.
    files_.setResourceRoot(root_.path());
  }
  ~FileUtilsTest() override {
    files_.setResourceRoot("");
    files_.setSearchPaths(savedPaths_);
    files_.setWriteFaultForTesting(FileUtils::WriteFault::None);
    files_.setWriteObserver({});
  }
  FileUtils& files_;
  std::vector<std::string> savedPaths_;
  testsupport::TempDir root_;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderUnderTheResourceRoot) {
  writeFile(root_.file("hi/cards.plist"), "hi");
  writeFile(root_.file("lo/cards.plist"), "lo");
  writeFile(root_.file("lo/fonts/Lato-Bold.ttf"), "font");
  // One path ends in a slash and one does not; the results show a single separator either way.
  files_.setSearchPaths({"hi", "lo/"});

  EXPECT_EQ(files_.fullPathForFilename("cards.plist"), root_.file("hi/cards.plist"));
  // The first folder lacks this name, so the search goes on to the second.
  EXPECT_EQ(files_.fullPathForFilename("fonts/Lato-Bold.ttf"), root_.file("lo/fonts/Lato-Bold.ttf"));
  EXPECT_EQ(files_.fullPathForFilename("missing.png"), "");
  EXPECT_EQ(files_.fullPathForFilename(""), "");
  EXPECT_EQ(files_.fullPathForFilename("fonts"), "");  // a folder is no file

  files_.setSearchPaths({"lo", "hi"});
  // The same name was looked up before under the other order, so an earlier result must not
  // outlive a change of the search paths.
  EXPECT_EQ(files_.fullPathForFilename("cards.plist"), root_.file("lo/cards.plist"));
}

TEST_F(FileUtilsTest, TheRootIsSearchedFirstAndAddedPathsComeAfter) {
  writeFile(root_.file("menuclick.mp3"), "root");
  writeFile(root_.file("res/menuclick.mp3"), "res");
  writeFile(root_.file("res/applause.mp3"), "res");
  files_.setSearchPaths({""});
  files_.addSearchPath("res");
  // Adding a path twice leaves one entry, in its first place.
  files_.addSearchPath("res");
  EXPECT_EQ(files_.searchPaths(), (std::vector<std::string>{"", "res"}));
  EXPECT_EQ(files_.fullPathForFilename("menuclick.mp3"), root_.file("menuclick.mp3"));
  EXPECT_EQ(files_.fullPathForFilename("applause.mp3"), root_.file("res/applause.mp3"));

  testsupport::TempDir elsewhere;
  writeFile(elsewhere.file("extra.png"), "x");
  // An absolute search path is used as it is and not put under the resource root.
  files_.addSearchPath(elsewhere.path());
  EXPECT_EQ(files_.fullPathForFilename("extra.png"), elsewhere.file("extra.png"));
}

TEST_F(FileUtilsTest, AbsoluteNamesAndNamesWithParentFoldersAreTakenOnlyAsGiven) {
  writeFile(root_.file("res/inside.png"), "in");
  writeFile(root_.file("outside.txt"), "out");
  files_.setSearchPaths({"res"});

  // The root itself is not among the search paths here; an absolute name does not depend on them.
  EXPECT_EQ(files_.fullPathForFilename(root_.file("outside.txt")), root_.file("outside.txt"));
  EXPECT_EQ(files_.fullPathForFilename(root_.file("nothing.txt")), "");
  EXPECT_EQ(files_.fullPathForFilename(root_.file("res")), "");
  // res/../outside.txt exists, but a name may not climb out of a search path.
  EXPECT_EQ(files_.fullPathForFilename("../outside.txt"), "");
  EXPECT_FALSE(files_.stringFromFile("../outside.txt").has_value());
  const std::string climbing = root_.file("res/../outside.txt");
  // An absolute name may contain a parent step, and it comes back unchanged instead of being
  // shortened.
  EXPECT_EQ(files_.fullPathForFilename(climbing), climbing);
}

TEST_F(FileUtilsTest, NamesAreFileNamesNeverPatternsOrCommands) {
  // The name holds characters that a shell would expand or run. If it ever reached one, a file
  // called pwned would appear in the root or in the current folder, which is why both are checked.
  const std::string odd = "a b;$(touch pwned)`id`*.txt";
  writeFile(root_.file(odd), "odd");
  files_.setSearchPaths({""});
  EXPECT_EQ(files_.stringFromFile(odd), "odd");
  // As a pattern this would match the file just written; as a plain name it matches nothing.
  EXPECT_EQ(files_.fullPathForFilename("*.txt"), "");
  EXPECT_EQ(files_.fullPathForFilename("a b;$(touch pwned)`id`?.txt"), "");
  EXPECT_FALSE(fs::exists(root_.file("pwned")));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(FileUtilsTest, WholeFileReadsKeepEveryByte) {
  // The length is given because the text contains zero bytes; without it the string would end at
  // the first one. A reader that treats the file as text would also change the line ends.
  const std::string binary("\x89PNG\r\n\x1a\n\0\0\xff", 11);
  writeFile(root_.file("data.bin"), binary);
  writeFile(root_.file("empty.txt"), "");
  std::string large(300000, '\0');
  // Multiplying by 7 runs through all 256 byte values before it repeats, so lost or shifted blocks
  // show in the comparison.
  for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  writeFile(root_.file("large.bin"), large);
  files_.setSearchPaths({""});

  EXPECT_EQ(files_.stringFromFile("data.bin"), binary);
  const auto data = files_.dataFromFile("data.bin");
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(std::string(data->begin(), data->end()), binary);
  // An empty file gives an empty string, while an absent one gives no value at all; callers can
  // tell them apart.
  EXPECT_EQ(files_.stringFromFile("empty.txt"), "");
  EXPECT_EQ(files_.stringFromFile("large.bin"), large);
  EXPECT_EQ(files_.dataFromFile("large.bin")->size(), large.size());
  EXPECT_FALSE(files_.stringFromFile("missing.txt").has_value());
  EXPECT_FALSE(files_.dataFromFile("missing.txt").has_value());
  EXPECT_TRUE(files_.isFileExist("empty.txt"));
  EXPECT_FALSE(files_.isFileExist("missing.txt"));
}

TEST_F(FileUtilsTest, TheResourceRootComesFromTheEnvironmentUnlessSet) {
  files_.setResourceRoot("");
  {
    // setenv copies the value, so the temporary string may end with this statement.
    ScopedEnv env("PYRAMID_RES_DIR", (root_.path() + "/").c_str());
    EXPECT_EQ(files_.resourceRoot(), root_.path());
  }
  {
    ScopedEnv env("PYRAMID_RES_DIR", nullptr);
    // Without the variable the current folder is the root. The answer differs from the one just
    // before, so it is worked out anew for each call.
    EXPECT_EQ(files_.resourceRoot(), fs::current_path().string());
  }
  files_.setResourceRoot(root_.path() + "/./res//");
  // Dot steps and doubled or trailing slashes are removed, so paths can be joined and compared as
  // text.
  EXPECT_EQ(files_.resourceRoot(), root_.file("res"));
}

TEST_F(FileUtilsTest, TheWritableDirectoryIsCreatedAndHasNoTrailingSeparator) {
  testsupport::TempDir base;
  {
    ScopedEnv env("PYRAMID_DATA_DIR", (base.path() + "/data/").c_str());
    files_.setWritablePath("");
    EXPECT_EQ(files_.writablePath(), base.file("data"));
    // Asking for the path is what creates the folder; nothing else in this test does.
    EXPECT_TRUE(fs::is_directory(base.file("data")));
  }
  {
    ScopedEnv data("PYRAMID_DATA_DIR", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", base.file("xdg").c_str());
    // With the first variable unset the data folder of the user is taken, with a subfolder of its
    // own below it.
    EXPECT_EQ(files_.writablePath(), base.file("xdg/pyramid"));
  }
  files_.setWritablePath(base.file("override//"));
  EXPECT_EQ(files_.writablePath(), base.file("override"));
  // The fixture does not restore the writable path, so it is put back here.
  files_.setWritablePath("");
}

TEST_F(FileUtilsTest, AnAtomicWriteReplacesTheFileAndKeepsItsPermissions) {
  const std::string path = root_.file("game.dat");
  ASSERT_TRUE(files_.writeFileAtomically(path, "first"));
  EXPECT_EQ(files_.stringFromFile(path), "first");
  // The mode is set by hand because a file that replaces another by renaming brings its own mode
  // along, unless the writer copies the old one.
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);

  // Six letters and a zero byte make 7; the explicit length keeps the zero in the contents.
  ASSERT_TRUE(files_.writeFileAtomically(path, std::string("second\0", 7)));
  EXPECT_EQ(files_.stringFromFile(path), std::string("second\0", 7));
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  // One entry in the folder means that no temporary file was left beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_.path()), fs::directory_iterator()), 1);
}

TEST_F(FileUtilsTest, AFailedAtomicWriteLeavesTheOldFileAndNoTemporary) {
  const std::string path = root_.file("game.dat");
  ASSERT_TRUE(files_.writeFileAtomically(path, "old"));
  using Fault = FileUtils::WriteFault;
  // Each fault stops the write at another stage. The result must be the same for all four: false,
  // one log line, the old contents and a single entry in the folder.
  for (const Fault fault : {Fault::Create, Fault::Write, Fault::Sync, Fault::Rename}) {
    SCOPED_TRACE(static_cast<int>(fault));
    testsupport::EngineLogCapture log;
    files_.setWriteFaultForTesting(fault);
    EXPECT_FALSE(files_.writeFileAtomically(path, "new contents"));
    EXPECT_EQ(log.count("cannot write " + path), 1);
    EXPECT_EQ(files_.stringFromFile(path), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_.path()), fs::directory_iterator()), 1);
  }
  files_.setWriteFaultForTesting(Fault::None);

  testsupport::EngineLogCapture log;
  // Folders that do not exist are not created for a write, and a path that ends in a slash names
  // no file; each refusal logs once, hence the count of 2.
  EXPECT_FALSE(files_.writeFileAtomically(root_.file("no/such/folder/game.dat"), "x"));
  EXPECT_FALSE(files_.writeFileAtomically(root_.path() + "/", "x"));
  EXPECT_EQ(log.count("cannot write"), 2);
}

// The browser host syncs its IndexedDB copy of the folder when told.
TEST_F(FileUtilsTest, TheWriteObserverHearsOfEveryWriteThatReachedTheFileAndNoOther) {
  std::vector<std::string> heard;
  files_.setWriteObserver([&](const std::string& path) { heard.push_back(path); });
  const std::string path = root_.file("settings.xml");
  ASSERT_TRUE(files_.writeFileAtomically(path, "one"));
  {
    testsupport::EngineLogCapture log;
    // With this fault the write fails at the final rename, so the path still holds "one" and the
    // observer must stay silent.
    files_.setWriteFaultForTesting(FileUtils::WriteFault::Rename);
    EXPECT_FALSE(files_.writeFileAtomically(path, "two"));
    files_.setWriteFaultForTesting(FileUtils::WriteFault::None);
  }
  // Code that writes a file by other means reports it through this call, and the observer is told
  // just as for an atomic write.
  files_.notifyFileWritten(root_.file("saved.dat"));
  EXPECT_EQ(heard, (std::vector<std::string>{path, root_.file("saved.dat")}));

  files_.setWriteObserver({});
  ASSERT_TRUE(files_.writeFileAtomically(path, "three"));
  files_.notifyFileWritten(path);
  // After the observer is cleared, a write and a direct notice must both pass without calling it.
  EXPECT_EQ(heard.size(), 2u);
}

// Leftovers of writes a kill interrupted go at the next start; nothing else
// of the folder does, and a folder that merely has such a name stays.
TEST_F(FileUtilsTest, StaleTemporaryFilesAreRemovedAndNothingElse) {
  // Two shapes count as leftovers: a name that ends in .tmp, and .tmp- followed by six characters.
  for (const char* name : {"settings.xml.tmp-a1B2c3", "game_Ketrolav2.dat.tmp", "window.json.tmp-zzzzzz"})
    std::ofstream(root_.file(name)) << "half";
  // A link with such a name is removed as a link; its target must stay.
  fs::create_symlink("/etc/hostname", root_.file("game_Ketrolav2.dat.tmp-XXXXXX"));
  // These come close but do not fit: .tmp stands in the middle of one name, and "short" has five
  // characters instead of six.
  for (const char* name : {"game_Ketrolav2.dat", "settings.xml", "notes.tmp.txt", "x.tmp-short"})
    std::ofstream(root_.file(name)) << "keep";
  fs::create_directory(root_.file("folder.tmp"));
  // Three half-written files and the link make 4; the folder is not counted.
  EXPECT_EQ(files_.removeStaleTemporaryFiles(root_.path()), 4);
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(root_.path())) left.insert(entry.path().filename().string());
  EXPECT_EQ(left, (std::set<std::string>{"game_Ketrolav2.dat", "settings.xml", "notes.tmp.txt", "x.tmp-short",
                                         "folder.tmp"}));
  EXPECT_TRUE(fs::exists("/etc/hostname"));
}

// Whatever stands at the path moves, a link as a link (its target stays).
TEST_F(FileUtilsTest, KeepingAsideMovesFilesLinksAndFoldersWhole) {
  const std::string target = root_.file("target");
  std::ofstream(target) << "outside";
  fs::create_symlink(target, root_.file("linked"));
  fs::create_directory(root_.file("folder"));
  std::ofstream(root_.file("folder/inner")) << "x";
  for (const char* name : {"linked", "folder"}) {
    testsupport::EngineLogCapture log;
    EXPECT_TRUE(files_.keepAside(root_.file(name), "test"));
    EXPECT_EQ(log.count("kept as"), 1);
    // symlink_status looks at the link itself. A plain exists would follow it and say nothing
    // about whether the link is still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root_.file(name))));
    // This has to stop the test on failure, because the checks after the loop take the first
    // element.
    ASSERT_EQ(testsupport::badCopiesOf(root_.file(name)).size(), 1u);
  }
  EXPECT_TRUE(fs::is_symlink(testsupport::badCopiesOf(root_.file("linked"))[0]));
  EXPECT_EQ(*files_.stringFromFile(target), "outside");
  EXPECT_TRUE(fs::exists(testsupport::badCopiesOf(root_.file("folder"))[0] + "/inner"));
  testsupport::EngineLogCapture log;
  // With nothing at the path there is nothing to move, so the call returns false and logs that
  // instead of a new name.
  EXPECT_FALSE(files_.keepAside(root_.file("missing"), "test"));
  EXPECT_EQ(log.count("left untouched"), 1);
}

}  // namespace
