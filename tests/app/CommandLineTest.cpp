// The command line of `pyramid`: each good form and what it sets; each bad
// form names what is wrong in one line, and the program then prints the
// usage and ends with status 2.
#include "app/CommandLine.h"
#include "app/DevicePresets.h"

#include <gtest/gtest.h>

#include "tests/app/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

using app::CommandLineOptions;
using app::WindowSize;

// One accepted command line, a check of the options it must produce, and a label for the failure
// message.
struct GoodLine {
  std::vector<std::string> arguments;
  std::function<bool(const CommandLineOptions&)> holds;
  const char* what;
};

TEST(CommandLine, GoodFormsSetWhatTheySay) {
  const GoodLine lines[] = {
      {{},
       [](const auto& o) {
         // No arguments must leave a usable window of 960 x 540, windowed, with no seed chosen.
         return o.windowSize() == WindowSize{960, 540} && !o.fullscreen && !o.seed;
       },
       "nothing: the default window"},
      {{"--size", "800x600"},
       [](const auto& o) {
         return o.windowSize() == WindowSize{800, 600};
       },
       "--size"},
      {{"--size=1080X2340"},
       [](const auto& o) {
         // The capital X is accepted as the separator, and the value may follow an equals sign
         // instead of being an argument of its own.
         return o.windowSize() == WindowSize{1080, 2340};
       },
       "--size= and X"},
      {{"--size", "64x16384"},
       [](const auto& o) {
         // Both ends of the range are allowed. The bad lines below try 63 and 16385, one step
         // outside each end.
         return o.windowSize() == WindowSize{64, 16384};
       },
       "the limits"},
      {{"--device", "phone-2x1-portrait"},
       [](const auto& o) {
         // The device name is kept as given, and windowSize() turns it into the preset's size, so
         // callers need not care which option set the window.
         return o.device == "phone-2x1-portrait" && o.windowSize() == WindowSize{540, 1080};
       },
       "--device"},
      {{"--data-dir", "/tmp/somewhere else"},
       [](const auto& o) { return o.dataDir == "/tmp/somewhere else"; },
       "--data-dir"},
      {{"--lang", "pt"}, [](const auto& o) { return o.language == "pt"; }, "--lang pt"},
      {{"--lang=en"}, [](const auto& o) { return o.language == "en"; }, "--lang=en"},
      {{"--seed", "0"}, [](const auto& o) { return o.seed == 0u; }, "seed 0"},
      {{"--seed", "18446744073709551615"}, [](const auto& o) { return o.seed == UINT64_MAX; }, "largest seed"},
      {{"--level", "3"}, [](const auto& o) { return o.level == 3; }, "level by number"},
      {{"--level", "Easy"}, [](const auto& o) { return o.level == 1; }, "level by its name"},
      {{"--level=medium"}, [](const auto& o) { return o.level == 2; }, "level name in any case"},
      {{"--fullscreen"}, [](const auto& o) { return o.fullscreen; }, "--fullscreen"},
      {{"--screenshot", "out.png", "--after", "1"},
       [](const auto& o) { return o.screenshot == "out.png" && o.after == 1.0; },
       "screenshot"},
      {{"--after=0.25", "--screenshot=a b.png"},
       [](const auto& o) { return o.screenshot == "a b.png" && o.after == 0.25; },
       "screenshot, other order"},
      {{"--help"}, [](const auto& o) { return o.help; }, "--help"},
      {{"--version", "--lang", "en"}, [](const auto& o) { return o.version && o.language == "en"; }, "--version"},
      {{"--device", "tablet-4x3-landscape", "--data-dir", "d", "--lang", "pt", "--seed", "42", "--fullscreen"},
       [](const auto& o) {
         // The size again comes from the device, here 1024 x 768. Combining the options shows that
         // parsing one does not disturb another, and that a flag without a value may come last.
         return o.windowSize() == WindowSize{1024, 768} && o.dataDir == "d" && o.language == "pt" && o.seed == 42u &&
                o.fullscreen;
       },
       "everything together"},
  };
  for (const GoodLine& line : lines) {
    const app::CommandLine parsed = app::parseCommandLine(line.arguments);
    // A failed expectation does not end the loop, so one run lists each line that broke.
    EXPECT_TRUE(parsed.ok()) << line.what << ": " << parsed.error;
    EXPECT_TRUE(line.holds(parsed.options)) << line.what;
  }
}

// One rejected command line and the complete error text expected for it, without the program name
// in front.
struct BadLine {
  std::vector<std::string> arguments;
  const char* error;
};

// The messages are compared in full, so a change of wording in the parser must be made here too.
// Values just outside a limit are included, such as 18446744073709551616, one more than 64 bits
// can hold. "-1" after --seed is read as its value and not as another option. The language must
// match in case, unlike the level names. A test further down picks entries by position, so add new
// ones at the end.
const BadLine kBadLines[] = {
    {{"--frobnicate"}, "unknown option '--frobnicate'"},
    {{"-s"}, "unknown option '-s'"},
    {{"play"}, "unexpected argument 'play'"},
    {{"--size"}, "option --size needs a value"},
    {{"--size", "800"}, "bad --size '800': expected WIDTHxHEIGHT, each side 64 to 16384"},
    {{"--size", "63x600"}, "bad --size '63x600': expected WIDTHxHEIGHT, each side 64 to 16384"},
    {{"--size", "800x16385"}, "bad --size '800x16385': expected WIDTHxHEIGHT, each side 64 to 16384"},
    {{"--size", "-800x600"}, "bad --size '-800x600': expected WIDTHxHEIGHT, each side 64 to 16384"},
    {{"--size", "800x600x2"}, "bad --size '800x600x2': expected WIDTHxHEIGHT, each side 64 to 16384"},
    {{"--size=800 x 600"}, "bad --size '800 x 600': expected WIDTHxHEIGHT, each side 64 to 16384"},
    {{"--device", "phone-16x9"}, "unknown device 'phone-16x9' (the devices are listed below)"},
    {{"--size", "800x600", "--device", "phone-2x1-landscape"}, "--size and --device cannot be used together"},
    {{"--data-dir="}, "--data-dir needs a folder"},
    {{"--lang", "fr"}, "bad --lang 'fr': expected en or pt"},
    {{"--lang", "PT"}, "bad --lang 'PT': expected en or pt"},
    {{"--seed", "-1"}, "bad --seed '-1': expected a whole number from 0 to 18446744073709551615"},
    {{"--seed", "12abc"}, "bad --seed '12abc': expected a whole number from 0 to 18446744073709551615"},
    {{"--seed", "18446744073709551616"},
     "bad --seed '18446744073709551616': expected a whole number from 0 to 18446744073709551615"},
    {{"--seed", "1", "--seed", "2"}, "option --seed given twice"},
    {{"--level", "4"}, "bad --level '4': expected 1, 2, 3, Easy, Medium or Hard"},
    {{"--level", "hardest"}, "bad --level 'hardest': expected 1, 2, 3, Easy, Medium or Hard"},
    {{"--fullscreen=yes"}, "option --fullscreen takes no value"},
    {{"--screenshot", "out.png"}, "--screenshot needs --after SECONDS"},
    {{"--after", "2"}, "--after goes with --screenshot FILE"},
    {{"--screenshot", "out.png", "--after", "-1"}, "bad --after '-1': expected seconds from 0 to 86400"},
    {{"--screenshot", "out.png", "--after", "nan"}, "bad --after 'nan': expected seconds from 0 to 86400"},
    {{"--screenshot", "out.png", "--after", "1e9"}, "bad --after '1e9': expected seconds from 0 to 86400"},
    {{"--screenshot", "out.png", "--after", "soon"}, "bad --after 'soon': expected seconds from 0 to 86400"},
};

TEST(CommandLine, EachBadFormSaysWhatIsWrongInOneLine) {
  for (const BadLine& line : kBadLines) {
    const app::CommandLine parsed = app::parseCommandLine(line.arguments);
    EXPECT_FALSE(parsed.ok()) << line.error;
    EXPECT_EQ(parsed.error, line.error);
    // The program prints the error as one line with the usage after it, so a line break inside the
    // message would blur where it ends.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
  }
}

TEST(CommandLine, TheUsageListsEveryOptionAndDevice) {
  const std::string usage = app::usageText();
  // Spells the options and devices out by hand, so dropping or renaming one is noticed even if the
  // preset table changes along with it.
  for (const char* word : {"--size WxH", "--device NAME", "--data-dir DIR", "--lang en|pt", "--seed N", "--fullscreen",
                           "--screenshot FILE", "--after SECONDS", "--help", "--version", "tablet-4x3-portrait",
                           "tablet-4x3-landscape", "phone-3x2-portrait", "phone-3x2-landscape", "phone-16x9-portrait",
                           "phone-16x9-landscape", "phone-2x1-portrait", "phone-2x1-landscape"}) {
    EXPECT_NE(usage.find(word), std::string::npos) << word;
  }
  // Goes through the table itself, so a preset added later must be listed too. The spaces on both
  // sides make the whole name match, not a part of a longer one.
  for (const app::DevicePreset& preset : app::devicePresets())
    EXPECT_NE(usage.find(std::string("  ") + preset.name + " "), std::string::npos) << preset.name;
  EXPECT_EQ(usage.back(), '\n');
}

TEST(CommandLine, TheUsageListsTheKeys) {
  const std::string usage = app::usageText();
  // The line break in front finds the heading at the start of a line. The searches below begin
  // there, so short entries such as "  H " cannot be satisfied by text in the options part.
  const auto keys = usage.find("\nkeys");
  ASSERT_NE(keys, std::string::npos);
  for (const char* line : {"  N ", "  Ctrl+Z, U ", "  H ", "  D ", "  O ", "  Space ", "  Esc ", "  F11 ", "  Ctrl+R "})
    EXPECT_NE(usage.find(line, keys), std::string::npos) << line;
}

TEST(PyramidProgram, ABadLineEndsWithTheErrorTheUsageAndStatusTwo) {
  testsupport::TempDir scratch;
  // Entries 0, 11 and 22 are an unknown option, two options that exclude each other, and one that
  // lacks its partner. Starting the program is slow next to calling the parser, so three samples
  // stand for the table. Inserting lines above them changes which ones are picked.
  for (const BadLine& line : {kBadLines[0], kBadLines[11], kBadLines[22]}) {
    // The program's own path comes first, as argument zero; the line's arguments follow it.
    std::vector<std::string> argv{PYRAMID_EXE};
    argv.insert(argv.end(), line.arguments.begin(), line.arguments.end());
    const apptest::ProgramRun run = apptest::runProgram(argv, scratch.path());
    EXPECT_EQ(run.status, 2) << line.error << "\n" << run.err;
    // The first line of the error stream must be the parser's message behind the program's name.
    // The usage goes to the same stream, which leaves standard output empty for scripts that read
    // it.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), std::string("pyramid: ") + line.error);
    EXPECT_NE(run.err.find("usage: pyramid"), std::string::npos);
    EXPECT_TRUE(run.out.empty());
  }
}

TEST(PyramidProgram, HelpAndVersionPrintAndEndWell) {
  testsupport::TempDir scratch;
  const apptest::ProgramRun help = apptest::runProgram({PYRAMID_EXE, "--help"}, scratch.path());
  EXPECT_EQ(help.status, 0);
  // Help that was asked for is a normal result: it goes to standard output with status 0, and it
  // must be exactly the text the parser library returns, with nothing added.
  EXPECT_EQ(help.out, app::usageText());
  const apptest::ProgramRun version = apptest::runProgram({PYRAMID_EXE, "--version"}, scratch.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("pyramid ") + PYRAMID_VERSION + "\n");
}

}  // namespace
