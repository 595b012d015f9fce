// The saved game follows play: every change of the table, whatever made it,
// is in the file after the next step; settings changes likewise; a failed
// save is told on the table once.
#include "Classes/mainScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "cardsLib/UndoSnapshot.h"
#include "cardsLib/vkCardsController.h"
#include "platform/engine/BackgroundWriter.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Settings.h"
#include "tests/Classes/mainSceneTestSupport.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"

namespace {

using tabletest::TableFixture;

// Reads the whole file and cuts it into records of kByteSize bytes, oldest offset first. A file
// that can't be opened yields no bytes and so an empty vector, which callers see as zero records
// rather than an error.
std::vector<UndoSnapshot> recordsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<UndoSnapshot> records;
  // The bound keeps each span inside the buffer, so an incomplete tail is dropped: two and a half
  // records decode as two.
  for (size_t at = 0; at + UndoSnapshot::kByteSize <= bytes.size(); at += UndoSnapshot::kByteSize)
    records.push_back(UndoSnapshot::decode(std::span<const uint8_t, UndoSnapshot::kByteSize>(bytes.data() + at,
                                                                                            UndoSnapshot::kByteSize)));
  return records;
}

// Whether the file's last record is the table on screen, its others the undo history.
::testing::AssertionResult fileHoldsTheTable(const pmdEngine& game) {
  const std::vector<UndoSnapshot> records = recordsOf(game.saveFilePath);
  // One record per undo entry plus the table itself: with 3 undo entries the file must hold 4.
  // Passing this check also means there is at least one record, which back() below relies on. Of
  // the undo records only the number is compared, not the content.
  if (records.size() != game.undoStack.size() + 1)
    return ::testing::AssertionFailure() << records.size() << " records for " << game.undoStack.size() << " undo";
  const UndoSnapshot& last = records.back();
  // Cards are matched by position, so the snapshot and the engine must list them in the same
  // order.
  for (size_t k = 0; k < game.cards.size(); ++k) {
    if (last.cards[k].place != game.cards[k].place || last.cards[k].index != game.cards[k].index)
      return ::testing::AssertionFailure() << "card " << k << " lies elsewhere in the file";
  }
  // The engine's points are narrowed to int32_t before the comparison with the record's.
  if (last.pontos != static_cast<int32_t>(game.pontos) || last.stockTurns != game.stockTurns ||
      last.shufflesUsed != game.shufflesUsed)
    return ::testing::AssertionFailure() << "the counters differ";
  return ::testing::AssertionSuccess();
}

class FollowPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the table is created, so that the start already finds it.
    t_.settings().setBoolForKey("showtutorial", true);  // nothing over the table
    table_ = t_.createStarted();
    ASSERT_NE(table_, nullptr);
  }
  // The write fault lives on the shared FileUtils instance and would otherwise carry over into the
  // next test.
  void TearDown() override {
    engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::None);
  }
  // Calls the touch handler directly, so the button's position and visibility play no part.
  void press(vwButton* button) { table_->mscvkWBTouchEnded(nullptr, nullptr, button); }

  TableFixture t_;
  tabletest::TestTable* table_ = nullptr;
};

// The changes run in order on one table and build on each other: the two stock turns come first so
// that the undo has a move to take back.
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
         // The engine empties the stock without a step in between, so the file is first compared
         // after the shuffle.
         table_->msAuxShuffle();
       }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    // Read before the change, because an action that did nothing would still leave file and table
    // in agreement.
    const std::vector<UndoSnapshot> before = recordsOf(table_->engine->saveFilePath);
    change.act();
    t_.advance(0.05f);  // one step, no minimise, no quit
    EXPECT_TRUE(fileHoldsTheTable(*table_->engine));
    t_.settle();
    // Checked again once the animations have played out, in case something changed the table later
    // than the first step.
    EXPECT_TRUE(fileHoldsTheTable(*table_->engine));
    EXPECT_TRUE(recordsOf(table_->engine->saveFilePath) != before) << "the file did not change";
  }
}

TEST_F(FollowPlay, ASettingChangedWithoutAFlushIsInTheFileAfterTheNextStep) {
  ASSERT_TRUE(table_->mscOnMenuButtonPressed(vkCardsMainScene::kCodeBackgroundColour + 3));
  t_.advance(0.05f);
  // Dropping the instance forces the value to be read anew instead of from memory; the default of
  // -1 makes a missing key fail.
  engine::Settings::destroyInstance();
  engine::Settings& reread = engine::Settings::createInstance();
  EXPECT_EQ(reread.getIntegerForKey("varBackgroundIndex", -1), 3);
}

// Told above the cards (and every menu) in either orientation, once.
TEST(FollowPlayFailure, AFailedSaveIsToldAboveTheTableOnce) {
  for (const auto& [width, height] : {std::pair{480, 320}, std::pair{320, 480}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    TableFixture t{width, height};
    t.settings().setBoolForKey("showtutorial", true);
    tabletest::TestTable* table = t.createStarted();
    ASSERT_NE(table, nullptr);
    // Looked up afresh at each call, since the notice goes away during the test and a kept pointer
    // would dangle.
    const auto notice = [table] { return table->childByName(vxGamesMainScene::kNoticeName); };
    // Set only after the start, so the failing save comes from the tap.
    engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::Create);
    t.tap(TableFixture::centre(table->stockRect));
    t.advance(0.05f);
    t.advance(0.05f);
    ASSERT_NE(notice(), nullptr);
    ASSERT_FALSE(notice()->children().empty());
    const auto* words = dynamic_cast<const vwLabel*>(notice()->children().front());
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->string(), vwLocalizedStringS("naosalva", ""));
    int frontCard = 0;
    for (const vkCardsController* card : table->varDeck) frontCard = std::max(frontCard, card->localZOrder());
    EXPECT_GT(notice()->localZOrder(), frontCard);
    EXPECT_GT(notice()->localZOrder(), mainScene::kMenuZOrder);
    const engine::Rect band = notice()->boundingBox();
    EXPECT_GE(band.minX(), 0.0f);
    EXPECT_LE(band.maxX(), static_cast<float>(width));
    EXPECT_LE(band.maxY(), static_cast<float>(height));
    // The whole band lies in the upper half: between 160 and 320 on the wide screen, 240 and 480
    // on the tall one.
    EXPECT_GT(band.minY(), height / 2.0f);
    // A two-line text gets the room of two lines.
    EXPECT_GE(words->ttfConfig().fontSize, 0.5f * 0.05f * std::min(width, height));

    t.advance(8.0f);
    EXPECT_EQ(notice(), nullptr);
    // The fault is still on, so this change can't be saved either, yet no second notice may
    // appear.
    t.tap(TableFixture::centre(table->stockRect));
    t.advance(0.05f);
    t.advance(0.05f);
    EXPECT_EQ(notice(), nullptr) << "told twice";

    // Room again: the next change lands.
    engine::FileUtils::instance().setWriteFaultForTesting(engine::FileUtils::WriteFault::None);
    t.tap(TableFixture::centre(table->stockRect));
    t.advance(0.05f);
    // The undo history includes the turns made while saving failed, so the file must catch up on
    // those too.
    EXPECT_TRUE(fileHoldsTheTable(*table->engine));
  }
}

}  // namespace
