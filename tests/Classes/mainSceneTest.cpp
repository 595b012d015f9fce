// The table's creation: stored settings, the start with and without a saved
// game (and with a damaged one), the start-up guard, placeholders, buttons
// and labels.
#include "Classes/mainScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "Classes/PyramidApplication.h"
#include "platform/engine/FileUtils.h"
#include "tests/Classes/mainSceneTestSupport.h"
#include "tests/support/TempDir.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"

namespace {

using tabletest::TableFixture;

// Lists the card ids in slot order, with -1 for an emptied slot, so two lists are equal when the
// same cards lie in the same places. Comparing sizes or sorted ids would miss a pyramid restored
// in another order.
std::vector<int> pyramidIds(const pmdEngine& game) {
  std::vector<int> ids;
  for (const PyramidSlot& slot : game.pyramid) ids.push_back(slot.card ? slot.card->id : -1);
  return ids;
}

// What a table saved when it went to the background after turning one stock card.
struct SavedDeal {
  std::vector<int> pyramid;
  size_t stockLeft = 0;
};

// Plays the first of two starts for the resume tests. EXPECT is used because a function that
// returns a value cannot hold a fatal assertion; on failure the empty SavedDeal goes back, and
// callers stop on its empty pyramid.
SavedDeal startTurnOneAndSave(TableFixture& t) {
  mainScene* table = t.createStarted();
  EXPECT_NE(table, nullptr);
  if (!table) return {};
  table->engine->pmdStock2Trash();
  table->mcsEvGoBackGround();
  return {pyramidIds(*table->engine), table->engine->stock.size()};
}

// Nothing is stored beforehand, so the values checked are the table's own defaults.
TEST(TableCreation, FirstStartReadsTheDefaultsAndDealsANewGame) {
  TableFixture t;
  mainScene* table = t.create();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->organizacao, 1);
  EXPECT_TRUE(table->dicaSelec);
  EXPECT_FALSE(table->gameCenterEnabled);
  EXPECT_TRUE(table->flagTutorial);
  EXPECT_EQ(table->engine->level, 1);
  EXPECT_TRUE(table->isScheduled("msMenuShowTutorial"));
  EXPECT_TRUE(table->isScheduled("msAuxNewGame"));
  EXPECT_FALSE(table->isScheduled("msAuxUndoGame"));
  // The fallback given to the getter is the opposite of what is expected, so a key that was never
  // written fails as well; the -1.0 further down serves the same purpose.
  EXPECT_TRUE(t.settings().getBoolForKey("sucessLoadFromDisk", false));
  // create() flushes the background writer, so the file can be looked for without advancing time.
  EXPECT_TRUE(std::filesystem::exists(table->engine->saveFilePath));
  EXPECT_EQ(table->engine->stock.size(), 24u);
  EXPECT_EQ(t.settings().getDoubleForKey("varPartidas", -1.0), static_cast<double>(table->engine->partidas));
}

TEST(TableCreation, StoredSettingsAreReadIntoTheTable) {
  TableFixture t;
  // Stored before create(), since the table takes them over while it is being set up. Those with a
  // default checked in the test above differ from it, so an ignored key shows up.
  t.settings().setIntegerForKey("varOrganizacao", 2);
  t.settings().setBoolForKey("varDicaSelec", false);
  t.settings().setBoolForKey("varGameCenterEnabled", true);
  t.settings().setDoubleForKey("varMaxPontos1", 321.0);
  t.settings().setDoubleForKey("varMaxPartidaPontos", 77.0);
  t.settings().setDoubleForKey("varMaxPartidas", 9.0);
  t.settings().setIntegerForKey("varLevel", 3);
  mainScene* table = t.create();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->organizacao, 2);
  EXPECT_FALSE(table->dicaSelec);
  EXPECT_TRUE(table->gameCenterEnabled);
  EXPECT_EQ(table->maxPontos[1], 321.0);
  EXPECT_EQ(table->maxPartidaPontos, 77.0);
  EXPECT_EQ(table->maxPartidas, 9.0);
  EXPECT_EQ(table->engine->level, 3);
}

TEST(TableCreation, ATutorialAlreadySeenIsNotOfferedAgain) {
  TableFixture t;
  t.settings().setBoolForKey("showtutorial", true);
  mainScene* table = t.create();
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->flagTutorial);
  EXPECT_FALSE(t.settings().getBoolForKey("varFlagTutorial", true));
  EXPECT_FALSE(table->isScheduled("msMenuShowTutorial"));
}

TEST(TableStart, ACleanPreviousRunResumesItsSavedGame) {
  TableFixture t;
  const SavedDeal saved = startTurnOneAndSave(t);
  ASSERT_FALSE(saved.pyramid.empty());

  // The same fixture makes the second table, so it starts with the settings and the save file the
  // first one left behind.
  mainScene* second = t.create();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->isScheduled("msAuxUndoGame"));
  EXPECT_FALSE(second->isScheduled("msAuxNewGame"));
  EXPECT_EQ(pyramidIds(*second->engine), saved.pyramid);
  EXPECT_GE(second->engine->stock.size(), saved.stockLeft);
  EXPECT_TRUE(t.settings().getBoolForKey("sucessLoadFromDisk", false));
}

TEST(TableStart, ADamagedSavedGameDealsANewOne) {
  TableFixture t;
  mainScene* first = t.createStarted();
  ASSERT_NE(first, nullptr);
  const std::string save = first->engine->saveFilePath;
  {
    // The braces close the stream, and so write out its buffer, before the second start reads the
    // file. Truncating leaves nothing of the real save behind the 3000 filler bytes.
    std::ofstream damaged(save, std::ios::binary | std::ios::trunc);
    damaged << std::string(3000, '\x7f');
  }
  mainScene* second = t.create();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->isScheduled("msAuxNewGame"));
  EXPECT_FALSE(second->isScheduled("msAuxUndoGame"));
  EXPECT_EQ(second->engine->stock.size(), 24u);
  EXPECT_EQ(testsupport::badCopiesOf(save).size(), 1u);
  t.advance(0.3f);
  EXPECT_FALSE(second->isScheduled("msMenuShowVitoria"));
  EXPECT_TRUE(t.settings().getBoolForKey("sucessLoadFromDisk", false));
}

// A start killed while it restored (the stored guard still false) lost the
// saved game to a new deal; only a crash of that restore may set it aside.
TEST(TableStart, AStartKilledWhileRestoringStillResumesTheSavedGame) {
  TableFixture t;
  const SavedDeal saved = startTurnOneAndSave(t);
  ASSERT_FALSE(saved.pyramid.empty());
  // Overwrites the guard after the first run saved, which leaves a good save with the guard of an
  // unfinished start. No crash mark lies beside the save, so it has to be resumed.
  t.settings().setBoolForKey("sucessLoadFromDisk", false);

  mainScene* second = t.create();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->isScheduled("msAuxUndoGame"));
  EXPECT_EQ(pyramidIds(*second->engine), saved.pyramid);
  EXPECT_TRUE(t.settings().getBoolForKey("sucessLoadFromDisk", false));
}

TEST(TableStart, ASaveThatCrashedTheLastStartIsKeptAsideAndANewGameDealt) {
  TableFixture t;
  mainScene* first = t.createStarted();
  ASSERT_NE(first, nullptr);
  first->mcsEvGoBackGround();
  const std::string save = first->engine->saveFilePath;
  // The mark is a file named after the save plus the suffix. The unnamed stream closes at the end
  // of the statement, so the file is complete before the next start.
  std::ofstream(save + mainScene::kRestoreCrashSuffix) << "crashed\n";

  mainScene* second = t.create();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->isScheduled("msAuxNewGame"));
  EXPECT_EQ(testsupport::badCopiesOf(save).size(), 1u);
  // The mark must be gone after use; left in place, it would count against the new game's save at
  // the next start.
  EXPECT_FALSE(std::filesystem::exists(save + mainScene::kRestoreCrashSuffix));
  t.advance(1.0f);
  EXPECT_TRUE(std::filesystem::exists(save));  // the new game's
}

TEST(TableStart, TemporaryFilesLeftByAKilledWriteAreRemoved) {
  TableFixture t;
  const std::string dir = engine::FileUtils::instance().writablePath();
  for (const char* name : {"settings.xml.tmp-Ab12Cd", "game_Ketrolav2.dat.tmp", "game_Ketrolav2.dat.tmp-zz99ZZ"})
    std::ofstream(dir + "/" + name) << "half";
  ASSERT_NE(t.create(), nullptr);
  // Any name containing .tmp fails, which also covers files the new table wrote itself, as
  // create() has flushed the writer by now.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// The saved game does not depend on the settings file: whatever became of
// it, the game resumes, and the damaged file is kept aside.
TEST(TableStart, AGoodSaveIsResumedWhateverBecameOfTheSettingsFile) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> damage;
  } cases[] = {
      {"garbage", [](const std::string& path) { std::ofstream(path) << "\x01\x02 not xml"; }},
      {"out of range",
       [](const std::string& path) {
         // The XML is well formed, but the value exceeds 2147483647, the largest 32-bit int.
         std::ofstream(path) << "<?xml version=\"1.0\"?><settings version=\"1\"><int key=\"varBackgroundIndex\" "
                                "value=\"99999999999\"/></settings>";
       }},
      {"a folder",
       [](const std::string& path) {
         // A directory cannot be created under a name that a file still holds.
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       }},
      {"deleted", [](const std::string& path) { std::filesystem::remove(path); }},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    TableFixture t;
    const SavedDeal saved = startTurnOneAndSave(t);
    ASSERT_FALSE(saved.pyramid.empty());
    const std::string settingsPath = engine::Settings::filePath();
    // Without this, the deleted case could pass on a file that never existed.
    ASSERT_TRUE(std::filesystem::exists(settingsPath));

    // The old instance goes before the file is damaged and a new one comes after, so the second
    // start cannot draw on settings still in memory.
    engine::Settings::destroyInstance();
    each.damage(settingsPath);
    engine::Settings::createInstance();
    mainScene* second = t.create();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isScheduled("msAuxUndoGame"));
    EXPECT_EQ(pyramidIds(*second->engine), saved.pyramid);
    EXPECT_EQ(second->engine->stock.size(), saved.stockLeft);
    EXPECT_TRUE(testsupport::badCopiesOf(second->engine->saveFilePath).empty());
    t.advance(1.0f);
    // After a second of play a regular file stands at the path again, even where it had been
    // deleted or turned into a folder.
    EXPECT_TRUE(std::filesystem::is_regular_file(settingsPath));
  }
}

TEST(TablePlaceholders, SlotPlaceholdersFadeAndStepBackRowByRow) {
  TableFixture t;
  mainScene* table = t.create();
  ASSERT_NE(table, nullptr);
  // Opacity falls by 15 a row, from 170 at the apex to 170 - 6 * 15 = 80 in the base row.
  const int opacities[] = {170, 155, 140, 125, 110, 95, 80};
  for (int slot = 0; slot < mainScene::kSlotCount; ++slot) {
    const int row = mainScene::msAuxRowOfSlot(slot);
    vkCardsController* placeholder = table->slotPlaceholders[static_cast<size_t>(slot)];
    ASSERT_NE(placeholder, nullptr) << slot;
    EXPECT_EQ(placeholder->varValue, vkCardsController::CARD_EMPTY);
    EXPECT_EQ(placeholder->opacity(), opacities[row]) << "slot " << slot;
    // Placeholders run from 9 down to 3 and slot orders from 10 up to 16, so an empty place is
    // drawn behind whatever uses a slot's order.
    EXPECT_EQ(placeholder->localZOrder(), 9 - row) << "slot " << slot;
    EXPECT_EQ(table->slotZOrder[static_cast<size_t>(slot)], row + 10) << "slot " << slot;
  }
  // The loop above takes its rows from msAuxRowOfSlot itself, so fixed values are checked too. Row
  // n begins at slot n * (n + 1) / 2: row 2 at 3, row 6 at 21, with 27 as its last.
  EXPECT_EQ(mainScene::msAuxRowOfSlot(0), 0);
  EXPECT_EQ(mainScene::msAuxRowOfSlot(2), 1);
  EXPECT_EQ(mainScene::msAuxRowOfSlot(3), 2);
  EXPECT_EQ(mainScene::msAuxRowOfSlot(21), 6);
  EXPECT_EQ(mainScene::msAuxRowOfSlot(27), 6);
  ASSERT_NE(table->stockPlaceholder, nullptr);
  EXPECT_EQ(table->stockPlaceholder->varValue, vkCardsController::CARD_EMPTY_DECK);
  for (vkCardsController* pile : {table->waste1Placeholder, table->waste2Placeholder, table->removedPlaceholder}) {
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(pile->varValue, vkCardsController::CARD_EMPTY);
  }
}

TEST(TableControls, ButtonsCarryTheirTagsAndTheRankingButtonStaysHidden) {
  TableFixture t;
  mainScene* table = t.createStarted();
  ASSERT_NE(table, nullptr);
  // The landscape and portrait buttons for the same action share a tag, such as 5001 for both
  // new-game buttons, so a handler that goes by tag treats them alike.
  const std::pair<vwButton*, int> buttons[] = {
      {table->btnNewLandscape, 5001}, {table->btnUndoLandscape, 5002},   {table->btnMenu, 5003},
      {table->btnGames, 5006},        {table->btnDayNightLandscape, 5007}, {table->btnHintLandscape, 5005},
      {table->btnRanking, 5008},      {table->btnNewPortrait, 5001},     {table->btnUndoPortrait, 5002},
      {table->btnDayNightPortrait, 5007}, {table->btnHintPortrait, 5005}, {table->btnStock, 5004}};
  for (const auto& [button, tag] : buttons) {
    ASSERT_NE(button, nullptr) << tag;
    EXPECT_EQ(button->tag(), tag);
  }
  EXPECT_FALSE(table->btnRanking->isVisible());
  EXPECT_EQ(table->btnStock->localZOrder(), 100);
  for (vwLabel* label : {table->badgeCountLabel, table->gamePointsCaption, table->gamePointsLabel,
                         table->gameRecordLabel, table->totalPointsCaption, table->totalPointsLabel,
                         table->levelRecordLabel, table->gainLabel, table->hintLabel})
    ASSERT_NE(label, nullptr);
  EXPECT_EQ(table->badgeCountLabel->parent(), table->badgeSprite);
  EXPECT_EQ(table->gainLabel->opacity(), 0);
}

TEST(TableApplication, TheApplicationRunsTheTable) {
  TableFixture t;
  // The application is a temporary that ends with this statement, so the checks below look at the
  // scene after it is gone.
  engine::Scene* scene = PyramidApplication().getMainSceneInstance();
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->children().size(), 1u);
  EXPECT_NE(dynamic_cast<mainScene*>(scene->children().front()), nullptr);
}

}  // namespace
