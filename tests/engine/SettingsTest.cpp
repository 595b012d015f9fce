/*
 * Checks the settings store: typed values under string keys, kept in memory, written to
 * settings.xml by flush() and read back when the store is created. The tests work in a temporary
 * writable directory, and restart() stands for the next start of the program, so what it reads can
 * only come from the file. Later tests make writing fail or put damaged files in place, and check
 * that the last good file stays whole, that a damaged one is set aside, and that the store then
 * works from defaults.
 */
#include "platform/engine/Settings.h"

#include "platform/engine/FileUtils.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/TempDir.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace {

using engine::FileUtils;
using engine::Settings;

// Binary mode keeps the bytes as they are for exact comparison. A file that cannot be opened reads
// as an empty string, so a lost file shows up as a difference from its earlier contents.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& text) {
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the text
  // is in the file before the store reads it.
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // A directory is listed in no particular order, so the names are sorted to compare with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

class SettingsStore : public ::testing::Test {
 protected:
  // The store and the write fault are shared by the whole process. Both are reset here, which also
  // happens when an assertion ends a test early, so that nothing leaks into the next one.
  void TearDown() override {
    Settings::destroyInstance();
    FileUtils::instance().setWriteFaultForTesting(FileUtils::WriteFault::None);
  }
  // A fresh store read from the writable directory, as at the next start.
  Settings& restart() {
    // Creating alone would hand back the existing store with its unflushed values. References
    // taken before this call are dead after it.
    Settings::destroyInstance();
    return Settings::createInstance();
  }
  testsupport::ScopedWritableDir dir_;
};

TEST_F(SettingsStore, ExistsOnlyBetweenCreationAndDestruction) {
  EXPECT_EQ(Settings::instance(), nullptr);
  Settings& created = Settings::createInstance();
  EXPECT_EQ(Settings::instance(), &created);
  // A second creation gives the same store instead of replacing it.
  EXPECT_EQ(&Settings::createInstance(), &created);
  Settings::destroyInstance();
  EXPECT_EQ(Settings::instance(), nullptr);
}

TEST_F(SettingsStore, ValuesOfAllFourTypesSurviveAFlushAndARestart) {
  // Markup characters, both quotes, line breaks, a control character and text beyond ASCII.
  // Written raw into an attribute, the line breaks and the tab would be read back as spaces, and
  // XML 1.0 has no form at all for \x01, so the store must encode them.
  const std::string awkward = "a <b> & \"c\" 'd'\n\ttab\r\x01 é ★ ";
  Settings& settings = Settings::createInstance();
  settings.setBoolForKey("flagSoundEnabled", true);
  settings.setBoolForKey("varDicaSelec", false);
  settings.setIntegerForKey("varLevel", 3);
  settings.setIntegerForKey("min", INT_MIN);
  settings.setIntegerForKey("max", INT_MAX);
  settings.setDoubleForKey("varMaxPartidas", 1234.5);
  // These two are compared exactly below: 0.1 has no exact binary form, and the next is the most
  // negative finite double, so the text must carry enough digits to give back the same bits.
  settings.setDoubleForKey("tenth", 0.1);
  settings.setDoubleForKey("huge", -1.7976931348623157e308);
  settings.setStringForKey("varKeySound", "flagSoundEnabled");
  settings.setStringForKey("empty", "");
  settings.setStringForKey("spaces", "   ");
  settings.setStringForKey(awkward, awkward);
  ASSERT_TRUE(settings.flush());
  EXPECT_EQ(Settings::filePath(), dir_.file("settings.xml"));

  Settings& again = restart();
  // The defaults passed here differ from the stored values, so a key lost on the way cannot pass
  // for one that was read.
  EXPECT_TRUE(again.getBoolForKey("flagSoundEnabled", false));
  EXPECT_FALSE(again.getBoolForKey("varDicaSelec", true));
  EXPECT_EQ(again.getIntegerForKey("varLevel", 1), 3);
  EXPECT_EQ(again.getIntegerForKey("min"), INT_MIN);
  EXPECT_EQ(again.getIntegerForKey("max"), INT_MAX);
  EXPECT_EQ(again.getDoubleForKey("varMaxPartidas"), 1234.5);
  EXPECT_EQ(again.getDoubleForKey("tenth"), 0.1);
  EXPECT_EQ(again.getDoubleForKey("huge"), -1.7976931348623157e308);
  EXPECT_EQ(again.getStringForKey("varKeySound"), "flagSoundEnabled");
  // A stored empty string is a value of its own and does not fall back to the default.
  EXPECT_EQ(again.getStringForKey("empty", "default"), "");
  EXPECT_EQ(again.getStringForKey("spaces"), "   ");
  EXPECT_EQ(again.getStringForKey(awkward), awkward);
  EXPECT_TRUE(testsupport::badCopiesOf(dir_.file("settings.xml")).empty());
}

TEST_F(SettingsStore, MissingKeysGiveTheCallersDefaultsAndNothingIsWrittenUnasked) {
  Settings& settings = Settings::createInstance();
  EXPECT_TRUE(settings.getBoolForKey("varDicaSelec", true));
  EXPECT_EQ(settings.getIntegerForKey("varCurrentCard", 1006), 1006);
  EXPECT_EQ(settings.getDoubleForKey("varMaxPartidas", 2.5), 2.5);
  EXPECT_EQ(settings.getStringForKey("name", "none"), "none");
  EXPECT_FALSE(settings.hasKey("varDicaSelec"));
  settings.setIntegerForKey("varLevel", 2);
  // Neither asking with a default nor setting a value touches the disk. Only flush() makes the
  // file.
  EXPECT_TRUE(filesIn(dir_.path()).empty());

  // Set but not flushed: lost at the next start.
  EXPECT_EQ(restart().getIntegerForKey("varLevel", 1), 1);
}

TEST_F(SettingsStore, NumbersReadAcrossTypesButStringsAndNumbersDoNot) {
  Settings& settings = Settings::createInstance();
  settings.setIntegerForKey("int", 7);
  settings.setDoubleForKey("double", 2.75);
  settings.setDoubleForKey("tooBig", 1e12);
  settings.setBoolForKey("bool", true);
  settings.setStringForKey("text", "12");
  // Numbers and booleans convert to one another: 2.75 is cut to 2, and 7 reads as true. A double
  // beyond the range of int, such as 1e12, gives the caller's default, and so does a string, even
  // one that looks like a number.
  EXPECT_EQ(settings.getDoubleForKey("int"), 7.0);
  EXPECT_EQ(settings.getIntegerForKey("double"), 2);
  EXPECT_EQ(settings.getIntegerForKey("tooBig", -1), -1);
  EXPECT_TRUE(settings.getBoolForKey("int"));
  EXPECT_EQ(settings.getIntegerForKey("bool"), 1);
  EXPECT_EQ(settings.getIntegerForKey("text", -1), -1);
  EXPECT_EQ(settings.getStringForKey("int", "none"), "none");

  // A key holds one value whatever its type, so the text replaces the integer.
  settings.setStringForKey("int", "now text");
  EXPECT_EQ(settings.getStringForKey("int"), "now text");
  settings.removeKey("int");
  EXPECT_FALSE(settings.hasKey("int"));
}

TEST_F(SettingsStore, KeysAndStringsThatXmlCannotHoldAreRefused) {
  testsupport::EngineLogCapture log;
  Settings& settings = Settings::createInstance();
  settings.setIntegerForKey("", 1);
  // The explicit length of 3 keeps the zero byte inside the string. Without it the string would
  // end at "a", and the check below that "a" is no key shows the store does not cut it there
  // either.
  settings.setIntegerForKey(std::string("a\0b", 3), 1);
  settings.setStringForKey("text", std::string("a\0b", 3));
  EXPECT_FALSE(settings.hasKey(""));
  EXPECT_FALSE(settings.hasKey("a"));
  EXPECT_FALSE(settings.hasKey("text"));
  EXPECT_EQ(log.count("settings: refused"), 3);
  // Refused entries leave nothing behind that could make the file fail to write.
  EXPECT_TRUE(settings.flush());
}

TEST_F(SettingsStore, AFailedFlushLeavesThePreviousFileWholeAndReportsIt) {
  using Fault = FileUtils::WriteFault;
  for (const Fault fault : {Fault::Create, Fault::Write, Fault::Sync, Fault::Rename}) {
    SCOPED_TRACE(static_cast<int>(fault));
    Settings& settings = restart();
    settings.setIntegerForKey("varLevel", 1);
    settings.setStringForKey("padding", std::string(10000, 'x'));
    ASSERT_TRUE(settings.flush());
    const std::string before = readFile(Settings::filePath());

    settings.setIntegerForKey("varLevel", 3);
    // The fault is set only around the second flush: the first has to succeed to leave a file
    // worth keeping.
    FileUtils::instance().setWriteFaultForTesting(fault);
    // Capturing starts after the good flush, so the count below is of this failure alone.
    testsupport::EngineLogCapture log;
    EXPECT_FALSE(settings.flush());
    FileUtils::instance().setWriteFaultForTesting(Fault::None);

    EXPECT_EQ(readFile(Settings::filePath()), before);
    EXPECT_EQ(filesIn(dir_.path()), std::vector<std::string>{"settings.xml"});  // no temporary left
    EXPECT_EQ(log.count("flush failed"), 1);
    // The file still says 1, although the store in memory had gone on to 3.
    EXPECT_EQ(restart().getIntegerForKey("varLevel"), 1);
  }
}

// A real write error, not an injected one: the file size limit makes write() fail.
TEST_F(SettingsStore, AFlushCutShortByTheFileSizeLimitKeepsThePreviousFile) {
  Settings& settings = Settings::createInstance();
  settings.setIntegerForKey("varLevel", 2);
  ASSERT_TRUE(settings.flush());
  const std::string before = readFile(Settings::filePath());

  settings.setStringForKey("large", std::string(100000, 'y'));
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going past the size limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, write() returns an error instead, and the store can report it.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit is lowered, to 4096 bytes against a value of 100000. The hard limit stays,
  // so the old soft limit can be put back without privileges.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is checked only after the limit and the handler are restored, since both hold for
  // the whole process, including the test runner's own output.
  const bool flushed = settings.flush();
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(flushed);
  EXPECT_EQ(readFile(Settings::filePath()), before);
  EXPECT_EQ(filesIn(dir_.path()), std::vector<std::string>{"settings.xml"});
}

TEST_F(SettingsStore, ADamagedFileIsSetAsideAndTheStoreStartsFromDefaults) {
  // The single-fault entries carry no version attribute, and that is no fault by itself: the
  // hand-written file further down has none and is read.
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty file", ""},
      {"cut short", "<?xml version=\"1.0\"?>\n<settings version=\"1\">\n  <int key=\"varLevel\" val"},
      {"not XML", "varLevel=2\n"},
      {"another root", "<plist><int key=\"varLevel\" value=\"2\"/></plist>"},
      {"unknown version", "<settings version=\"9\"><int key=\"varLevel\" value=\"2\"/></settings>"},
      {"bad int", "<settings><int key=\"varLevel\" value=\"two\"/></settings>"},
      {"int out of range", "<settings><int key=\"varLevel\" value=\"99999999999\"/></settings>"},
      {"int with junk", "<settings><int key=\"varLevel\" value=\"2x\"/></settings>"},
      {"bad bool", "<settings><bool key=\"flagSoundEnabled\" value=\"yes\"/></settings>"},
      {"bad double", "<settings><double key=\"varMaxPartidas\" value=\"1.5.2\"/></settings>"},
      {"no key", "<settings><int value=\"2\"/></settings>"},
      {"no value", "<settings><int key=\"varLevel\"/></settings>"},
      {"unknown type", "<settings><float key=\"varLevel\" value=\"2\"/></settings>"},
      {"key twice", "<settings><int key=\"varLevel\" value=\"2\"/><int key=\"varLevel\" value=\"3\"/></settings>"},
  };
  for (const auto& damaged : cases) {
    SCOPED_TRACE(damaged.what);
    Settings::destroyInstance();
    // Copies set aside by earlier cases are removed, so the count of one below belongs to this
    // case.
    for (const std::string& copy : testsupport::badCopiesOf(dir_.file("settings.xml"))) std::filesystem::remove(copy);
    writeFile(dir_.file("settings.xml"), damaged.text);

    testsupport::EngineLogCapture log;
    Settings& settings = Settings::createInstance();
    EXPECT_EQ(log.count("damaged"), 1);
    // The file is refused as a whole. With a key given twice, for example, neither 2 nor 3 is
    // taken, and the caller's default of 1 comes back.
    EXPECT_EQ(settings.getIntegerForKey("varLevel", 1), 1);
    EXPECT_FALSE(settings.hasKey("varLevel"));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("settings.xml")));
    const auto aside = testsupport::badCopiesOf(dir_.file("settings.xml"));
    ASSERT_EQ(aside.size(), 1u);
    // The copy set aside holds the damaged text byte for byte, so nothing the user had is lost.
    EXPECT_EQ(readFile(aside[0]), damaged.text);

    // The next flush writes a sound file again.
    settings.setIntegerForKey("varLevel", 2);
    ASSERT_TRUE(settings.flush());
    EXPECT_EQ(restart().getIntegerForKey("varLevel"), 2);
  }
}

TEST_F(SettingsStore, AHandWrittenFileInTheSameFormatIsRead) {
  // Differs from what a program would write: a comment, no version, and a double given as a plain
  // 12. The entity in the string must come back as a single ampersand.
  writeFile(dir_.file("settings.xml"),
            "<?xml version=\"1.0\"?>\n<!-- edited -->\n<settings>\n"
            "  <bool key=\"flagSoundEnabled\" value=\"true\"/>\n"
            "  <double key=\"varMaxPartidas\" value=\"12\"/>\n"
            "  <string key=\"name\" value=\"a &amp; b\"/>\n</settings>\n");
  Settings& settings = Settings::createInstance();
  EXPECT_TRUE(settings.getBoolForKey("flagSoundEnabled"));
  EXPECT_EQ(settings.getDoubleForKey("varMaxPartidas"), 12.0);
  EXPECT_EQ(settings.getStringForKey("name"), "a & b");
}

TEST_F(SettingsStore, ReloadFollowsTheWritableDirectory) {
  Settings& settings = Settings::createInstance();
  settings.setIntegerForKey("varLevel", 2);
  ASSERT_TRUE(settings.flush());

  testsupport::TempDir other;
  FileUtils::instance().setWritablePath(other.path());
  // A new writable path alone does not change the values in memory. Reloading drops them and reads
  // the new folder, which has no file yet, so the key is gone.
  settings.reload();
  EXPECT_FALSE(settings.hasKey("varLevel"));
  settings.setIntegerForKey("varLevel", 3);
  ASSERT_TRUE(settings.flush());
  EXPECT_TRUE(std::filesystem::exists(other.file("settings.xml")));

  FileUtils::instance().setWritablePath(dir_.path());
  settings.reload();
  // The two folders now hold 2 and 3. Getting 2 shows that the value came from the first folder's
  // file and not from memory.
  EXPECT_EQ(settings.getIntegerForKey("varLevel"), 2);
}

TEST_F(SettingsStore, AnUnreasonablyLargeFileIsNotReadAndKeptAside) {
  Settings::destroyInstance();
  // The two tags add 21 bytes to the padding, so the file is just over the limit. It is well
  // formed otherwise, which leaves its size as the only reason to refuse it.
  writeFile(dir_.file("settings.xml"), "<settings>" + std::string(Settings::kMaxFileBytes, ' ') + "</settings>");
  testsupport::EngineLogCapture log;
  Settings& settings = Settings::createInstance();
  EXPECT_EQ(log.count("more than a settings file can be"), 1);
  EXPECT_FALSE(settings.hasKey("varLevel"));
  EXPECT_FALSE(std::filesystem::exists(dir_.file("settings.xml")));
  EXPECT_EQ(testsupport::badCopiesOf(dir_.file("settings.xml")).size(), 1u);
}

}  // namespace
