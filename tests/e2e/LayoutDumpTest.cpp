// The layout dump on a headless table: what it says matches the table in
// window pixels, the file is written only when the table has settled and
// changed, never half, and the command line asks for it.
#include "app/LayoutDump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/CommandLine.h"
#include "Classes/mainScene.h"
#include "Classes/pmdEngine.h"
#include "cardsLib/optMenu.h"
#include "platform/engine/Director.h"
#include "platform/sdl/QueueEventSource.h"
#include "vxLibGames/vxLibraryEntry.h"
#include "vwlib/vwButton.h"
#include "tests/Classes/mainSceneTestSupport.h"
#include "tests/e2e/TableLayout.h"
#include "tests/support/CaptureStdout.h"
#include "tests/support/TempDir.h"

namespace {

// The fixture's table, the metrics call and the expected rectangles all take their size from these
// two, so at scale 1 a design unit is one window pixel.
constexpr int kWidth = 480;
constexpr int kHeight = 320;

// A file that is missing or cannot be opened gives an empty string, the same as an empty file.
std::string fileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Every test here starts with a table of its own, dealt and at rest. describe() dumps it and
// parses the text back, and windowRect() works out from the scene's own rectangles what the dump
// should have said, so the two sides meet only in the comparison.
class LayoutDumpOfATable : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!t_.fx().ready()) GTEST_SKIP() << "no software renderer";
    t_.settings().setBoolForKey("showtutorial", true);  // seen: the table comes without it
    // As the host does at the start: the scene stops waiting for the screen's size.
    Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, kWidth, kHeight);
    testsupport::CaptureStdout quiet;
    // A fatal failure in SetUp() keeps the test body from running, so the tests may use the table
    // without checking it again.
    ASSERT_NE(t_.createStarted(), nullptr);
    settleFully();
  }

  // Runs the table until nothing is due within the dump's settling time
  // (move animations have random lengths).
  void settleFully() {
    // The table's solver answers from a thread of its own, in real time.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Two clocks run here: the solver needs real time, hence the sleep, while the table's time
    // moves only through advance(). Running out of the 60 seconds is no failure by itself; the
    // check below decides.
    while (t_.table()->solverState == mainScene::SolverState::Thinking && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      t_.advance(0.05f);
    }
    // No next step at all is turned into -1 and counts as settled, as does a step at least
    // kSettledSeconds away. Only a step due sooner keeps the table unsettled.
    const auto settled = [&] {
      const double next = t_.fx().director().timeToNextStep().value_or(-1.0);
      return next < 0.0 || next >= app::LayoutDump::kSettledSeconds;
    };
    // At most 40 steps of 0.25, so 10 seconds of the table's time, and none if it is at rest
    // already.
    for (int step = 0; step < 40 && !settled(); ++step) t_.advance(0.25f);
    ASSERT_TRUE(settled()) << "the table keeps moving";
  }

  [[nodiscard]] std::optional<e2e::TableLayout> describe(app::LayoutDump::PixelsToWindow scale = {}) {
    // The window size goes in already scaled: at 0.5 the 480 by 320 table is described as 240 by
    // 160.
    const auto text = app::LayoutDump::describe(t_.fx().director(), {kWidth * scale.x, kHeight * scale.y}, scale);
    if (!text) return std::nullopt;
    return e2e::TableLayout::parse(*text);
  }

  // A window rectangle from a design one (y up), as the dump rounds it.
  static e2e::WindowRect windowRect(const engine::Rect& design, float scale = 1.0f) {
    // The edges are rounded and the size is taken from them. With x 10.4 and width 10.2 the edges
    // are 10 and 21, so the width is 11, though 10.2 alone would round to 10.
    const long left = std::lround(design.origin.x * scale);
    // The design's y grows upwards and the window's downwards, so the upper edge is y plus height.
    // With y 20 and height 100 the top is 320 - 20 - 100 = 200 and the bottom 300.
    const long top = std::lround((kHeight - design.origin.y - design.size.height) * scale);
    const long right = std::lround((design.origin.x + design.size.width) * scale);
    const long bottom = std::lround((kHeight - design.origin.y) * scale);
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
  }

  tabletest::TableFixture t_{kWidth, kHeight};
  testsupport::TempDir dir_;
};

TEST_F(LayoutDumpOfATable, SaysWhereEveryCardIsAndWhetherItIsFree) {
  const auto table = describe();
  ASSERT_TRUE(table);
  EXPECT_EQ(table->windowWidth, kWidth);
  EXPECT_EQ(table->windowHeight, kHeight);
  EXPECT_TRUE(table->running);
  pmdEngine& game = t_.game();
  EXPECT_EQ(table->game("level"), game.level);
  EXPECT_EQ(table->game("stock"), static_cast<long>(game.stock.size()));
  EXPECT_EQ(table->game("undo"), static_cast<long>(game.undoStack.size()));
  EXPECT_EQ(table->game("turns"), game.stockTurns);
  EXPECT_EQ(table->areas.at("stock"), windowRect(t_.table()->stockFanRect));

  for (Card& card : game.cards) {
    SCOPED_TRACE("card " + std::to_string(card.id));
    // The parsed cards are indexed by card id, not by their order on the table.
    const e2e::TableCard& shown = table->cards[static_cast<size_t>(card.id)];
    EXPECT_EQ(shown.value, card.value);
    EXPECT_EQ(shown.suit, card.suit);
    EXPECT_EQ(shown.index, card.index);
    const vkCardsController* sprite = t_.table()->msAuxSpriteOf(&card);
    ASSERT_NE(sprite, nullptr);
    // The face is compared with the sprite and not with the card, since the dump has to tell what
    // is shown.
    EXPECT_EQ(shown.faceUp, !sprite->cdIsFlipped());
    ASSERT_TRUE(shown.rect);
    EXPECT_EQ(*shown.rect, windowRect(sprite->boundingBox()));  // the deck lies at the scene's origin
    if (card.place == PLACE_PYRAMID) {
      EXPECT_EQ(shown.place, "pyramid");
      // Free means that no card locks this one; the flag is checked only for cards in the pyramid.
      EXPECT_EQ(shown.free, game.pmdAuxGetPyramidNumLocksForCard(&card) == 0);
    }
  }
  // The front row is free, the apex is not.
  EXPECT_TRUE(table->cards[static_cast<size_t>(game.pyramid[27].card->id)].free);
  // The pyramid has 28 slots, 0 the apex and 27 in the front row. These fixed expectations do not
  // lean on the game's lock count, which the loop above does.
  EXPECT_FALSE(table->cards[static_cast<size_t>(game.pyramid[0].card->id)].free);
  EXPECT_EQ(table->hints.size(), game.hints.size());
}

TEST_F(LayoutDumpOfATable, GivesTheToolbarUntilAMenuCoversItThenTheMenusFrontMostLast) {
  auto table = describe();
  ASSERT_TRUE(table);
  for (const char* name : {"new", "undo", "options", "hint"}) {
    ASSERT_TRUE(table->buttons.count(name)) << name << "\n" << table->text;
  }
  EXPECT_TRUE(table->menus.empty());
  EXPECT_FALSE(table->outside);

  {
    testsupport::CaptureStdout quiet;
    t_.table()->msMenuShowConfig(0.0f);
    t_.settle();
  }
  table = describe();
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->buttons.empty()) << "the toolbar under the options menu";
  ASSERT_TRUE(table->outside);
  ASSERT_EQ(table->menus.size(), 1u);
  const e2e::OpenMenu& options = table->menus.front();
  EXPECT_EQ(options.kind, "options");
  for (const int level : {optMenu::kLevel1Code, optMenu::kLevel2Code, optMenu::kLevel3Code}) {
    ASSERT_NE(options.button(level), nullptr) << level;
    // The level codes follow one another, so level 1 gives kLevel1Code and level 3 gives
    // kLevel1Code + 2. Exactly one of the three buttons may be selected.
    EXPECT_EQ(options.button(level)->selected, level == optMenu::kLevel1Code + t_.game().level - 1);
  }
  ASSERT_NE(options.button(optMenu::kBackCode), nullptr);

  // The level's notice opens inside the options menu and comes after it.
  {
    testsupport::CaptureStdout quiet;
    t_.table()->mscOnMenuButtonPressed(optMenu::kLevel3Code);
    t_.settle();
  }
  table = describe();
  ASSERT_TRUE(table);
  // The order matters: the menu in front is the last in the list.
  ASSERT_EQ(table->menus.size(), 2u) << table->text;
  EXPECT_EQ(table->menus[0].kind, "options");
  EXPECT_EQ(table->menus[1].kind, "dialog");
  EXPECT_FALSE(table->menus[1].buttons.empty());
  // The chosen level is reported apart from the level of the table in play.
  EXPECT_EQ(table->game("next"), 3);
}

TEST_F(LayoutDumpOfATable, GivesTheSolversOfferOnceTheGameIsLostWhereATapReachesIt) {
  // A level 3 table where 8D with 8H leaves 5S without a partner (8D with 5S wins).
  {
    testsupport::CaptureStdout quiet;
    t_.lay({.pyramid = {{0, "5S"}, {1, "8D"}, {2, "KC"}}, .stock = {}, .trash1 = {"8H"}, .trash2 = {}});
    t_.game().maxStockTurns = 0;
    t_.game().stockTurns = 0;
    t_.game().shufflesUsed = 1;
    t_.table()->msDoMoveElements(0.0f);
    settleFully();
  }
  auto table = describe();
  ASSERT_TRUE(table);
  // This tells something only because settleFully() has waited for the solver; while it still
  // thinks, a missing offer would prove nothing.
  EXPECT_FALSE(table->buttons.count("winnable")) << table->text;

  {
    testsupport::CaptureStdout quiet;
    t_.tapCard(1);
    t_.tap(t_.centre(t_.table()->waste1Rect));
    settleFully();
  }
  // Checked first, so that taps which missed are not taken for a missing offer.
  ASSERT_EQ(t_.card("8D").place, PLACE_REMOVED) << "the pair was not made";
  table = describe();
  ASSERT_TRUE(table);
  ASSERT_TRUE(table->buttons.count("winnable")) << table->text;
  ASSERT_TRUE(t_.table()->solverOfferButton && t_.table()->solverOfferButton->isVisible());
  EXPECT_EQ(table->buttons.at("winnable"), windowRect(t_.table()->solverOfferButton->boundingBox()));
}

TEST_F(LayoutDumpOfATable, MeasuresInWindowPointsOnAHighDensityScreen) {
  const auto pixels = describe();
  const auto points = describe({0.5f, 0.5f});
  ASSERT_TRUE(pixels && points);
  EXPECT_EQ(points->windowWidth, kWidth / 2);
  const Card& apex = *t_.game().pyramid[0].card;
  const vkCardsController* sprite = t_.table()->msAuxSpriteOf(&apex);
  // The rectangle is optional, and an absent one compares unequal, so this fails also when the
  // card has none.
  EXPECT_EQ(points->cards[static_cast<size_t>(apex.id)].rect, windowRect(sprite->boundingBox(), 0.5f));
  const e2e::WindowRect undo = pixels->buttons.at("undo");
  const e2e::WindowRect halfUndo = points->buttons.at("undo");
  // Both rectangles were rounded to whole numbers on their own, so half of one centre may differ
  // from the other by a unit.
  EXPECT_NEAR(halfUndo.centreX(), undo.centreX() / 2, 1);
  EXPECT_NEAR(halfUndo.centreY(), undo.centreY() / 2, 1);
}

// The test plays the loop's part: the number given to waitEvent() is the time until the next step,
// negative when none is due. The dump decides there whether to write.
TEST_F(LayoutDumpOfATable, WritesTheFileWhenTheLoopSettlesOnAChangedTableOnly) {
  const std::string path = dir_.file("layout.txt");
  auto events = std::make_shared<sdl::QueueEventSource>();
  app::LayoutDump dump(events, nullptr, path);

  // A loop about to step again soon is not settled.
  (void)dump.waitEvent(0.0);
  (void)dump.waitEvent(app::LayoutDump::kSettledSeconds / 2);
  // Neither 0 nor half the settling time is long enough to write.
  EXPECT_FALSE(std::filesystem::exists(path));
  (void)dump.waitEvent(-1.0);
  ASSERT_TRUE(std::filesystem::exists(path));
  const auto first = e2e::TableLayout::read(path);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text, app::LayoutDump::describe(t_.fx().director(), {kWidth, kHeight}, {}));

  // The same table is not written again.
  std::filesystem::remove(path);
  (void)dump.waitEvent(app::LayoutDump::kSettledSeconds);
  // With the file gone a second write would show. The dump therefore has to go by what it wrote
  // last, not by what is on the disk.
  EXPECT_FALSE(std::filesystem::exists(path));

  // A turn of the stock is.
  {
    testsupport::CaptureStdout quiet;
    t_.tap({t_.table()->stockFanRect.midX(), t_.table()->stockFanRect.midY()});
    settleFully();
  }
  (void)dump.waitEvent(-1.0);
  const auto turned = e2e::TableLayout::read(path);
  ASSERT_TRUE(turned);
  EXPECT_LT(turned->game("stock"), first->game("stock"));
  // The text goes through a neighbour named with .tmp, which must not stay behind after a finished
  // write.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(LayoutDumpOfATable, ThatCannotBeWrittenIsAFailureAndTheGameGoesOn) {
  std::ofstream(dir_.file("plain-file")) << "x";
  // A plain file stands where the path needs a directory, so nothing can be created below it,
  // whatever rights the test runs with.
  app::LayoutDump dump(std::make_shared<sdl::QueueEventSource>(), nullptr, dir_.file("plain-file/layout.txt"));
  EXPECT_FALSE(dump.update());
  EXPECT_FALSE(std::filesystem::exists(dir_.file("plain-file/layout.txt.tmp")));
  EXPECT_EQ(fileText(dir_.file("plain-file")), "x");
}

TEST(LayoutDumpWithoutATable, WritesNothing) {
  testsupport::TempDir dir;
  const std::string path = dir.file("layout.txt");
  app::LayoutDump dump(std::make_shared<sdl::QueueEventSource>(), nullptr, path);
  // Having no table to describe counts as success, unlike a write that fails.
  EXPECT_TRUE(dump.update());
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(LayoutDumpOnTheCommandLine, TakesAFileAndIsListedInTheHelp) {
  const app::CommandLine line = app::parseCommandLine({"--layout-dump", "/tmp/table.txt", "--seed", "3"});
  ASSERT_TRUE(line.ok()) << line.error;
  EXPECT_EQ(line.options.layoutDump, "/tmp/table.txt");
  EXPECT_EQ(app::parseCommandLine({"--layout-dump=t.txt"}).options.layoutDump, "t.txt");
  EXPECT_FALSE(app::parseCommandLine({}).options.layoutDump);
  // The value missing, the value empty, the option given twice. The sizes 1, 2 and 4 in the
  // message tell which case failed.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--layout-dump"}, {"--layout-dump", ""}, {"--layout-dump", "a", "--layout-dump", "b"}}) {
    EXPECT_FALSE(app::parseCommandLine(bad).ok()) << bad.size();
  }
  EXPECT_NE(app::usageText().find("--layout-dump FILE"), std::string::npos);
}

}  // namespace
