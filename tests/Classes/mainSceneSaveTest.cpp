// The saved game follows play: every change of the table, whatever made it,
// is in the file after the next step; settings changes likewise; a failed
// save is told on the table once.
#include "Classes/mainScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "cardsLib/UndoSnapshot.h"
#include "platform/engine/BackgroundWriter.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "tests/Classes/mainSceneTestSupport.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"

namespace {

using tabletest::TableFixture;

std::vector<UndoSnapshot> recordsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<UndoSnapshot> records;
  for (size_t at = 0; at + UndoSnapshot::kByteSize <= bytes.size(); at += UndoSnapshot::kByteSize)
    records.push_back(UndoSnapshot::decode(std::span<const uint8_t, UndoSnapshot::kByteSize>(bytes.data() + at,
                                                                                            UndoSnapshot::kByteSize)));
  return records;
}

// Whether the file's last record is the table on screen, its others the undo history.
::testing::AssertionResult fileHoldsTheTable(const pmdEngine& game) {
  const std::vector<UndoSnapshot> records = recordsOf(game.saveFilePath);
  if (records.size() != game.undoStack.size() + 1)
    return ::testing::AssertionFailure() << records.size() << " records for " << game.undoStack.size() << " undo";
  const UndoSnapshot& last = records.back();
  for (size_t k = 0; k < game.cards.size(); ++k) {
    if (last.cards[k].place != game.cards[k].place || last.cards[k].index != game.cards[k].index)
      return ::testing::AssertionFailure() << "card " << k << " lies elsewhere in the file";
  }
  if (last.pontos != static_cast<int32_t>(game.pontos) || last.stockTurns != game.stockTurns ||
      last.shufflesUsed != game.shufflesUsed)
    return ::testing::AssertionFailure() << "the counters differ";
  return ::testing::AssertionSuccess();
}

class FollowPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    t_.settings().setBoolForKey("showtutorial", true);  // nothing over the table
    table_ = t_.createStarted();
    ASSERT_NE(table_, nullptr);
  }
  void TearDown() override {
    engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::None);
  }
  void press(vwButton* button) { table_->mscvkWBTouchEnded(nullptr, nullptr, button); }

  TableFixture t_;
  tabletest::TestTable* table_ = nullptr;
};

TEST_F(FollowPlay, EveryChangeOfTheTableIsInTheFileAfterTheNextStep) {
  const struct {
    const char* name;
    std::function<void()> act;
  } changes[] = {
      {"stock turn", [&] { t_.tap(TableFixture::centre(table_->stockRect)); }},
      {"another stock turn", [&] { t_.tap(TableFixture::centre(table_->stockRect)); }},
      {"undo", [&] { press(table_->btnUndoLandscape); }},
      {"restart", [&] { table_->mscOnMenuButtonPressed(2003); }},
      {"new deal", [&] { table_->mscOnMenuButtonPressed(1055); }},
      {"reshuffle",
       [&] {
         while (!table_->engine->stock.empty()) table_->engine->pmdStock2Trash();
         table_->msAuxShuffle();
       }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    const std::vector<UndoSnapshot> before = recordsOf(table_->engine->saveFilePath);
    change.act();
    t_.advance(0.05f);  // one step, no minimise, no quit
    EXPECT_TRUE(fileHoldsTheTable(*table_->engine));
    t_.settle();
    EXPECT_TRUE(fileHoldsTheTable(*table_->engine));
    EXPECT_TRUE(recordsOf(table_->engine->saveFilePath) != before) << "the file did not change";
  }
}

TEST_F(FollowPlay, ASettingChangedWithoutAFlushIsInTheFileAfterTheNextStep) {
  ASSERT_TRUE(table_->mscOnMenuButtonPressed(vkCardsMainScene::kCodeBackgroundColour + 3));
  t_.advance(0.05f);
  engine::Settings::destroyInstance();
  engine::Settings& reread = engine::Settings::createInstance();
  EXPECT_EQ(reread.getIntegerForKey("varBackgroundIndex", -1), 3);
}

TEST_F(FollowPlay, AFailedSaveIsToldOnTheTableOnce) {
  engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::Create);
  t_.tap(TableFixture::centre(table_->stockRect));
  t_.advance(0.05f);
  t_.advance(0.05f);
  ASSERT_NE(table_->hintLabel, nullptr);
  const std::string told = vwLocalizedStringS("naosalva", "");
  EXPECT_EQ(table_->hintLabel->string(), told);
  EXPECT_GT(table_->hintLabel->opacity(), 0);

  t_.advance(4.0f);
  EXPECT_EQ(table_->hintLabel->opacity(), 0);
  t_.tap(TableFixture::centre(table_->stockRect));
  t_.advance(0.05f);
  t_.advance(0.05f);
  EXPECT_EQ(table_->hintLabel->opacity(), 0) << "told twice";

  // Room again: the next change lands.
  engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::None);
  t_.tap(TableFixture::centre(table_->stockRect));
  t_.advance(0.05f);
  EXPECT_TRUE(fileHoldsTheTable(*table_->engine));
}

}  // namespace
