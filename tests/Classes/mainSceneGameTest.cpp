// The game's life on the table: the victory test and its menu, records and
// achievements with and without the leaderboard service, the loss menu,
// restart, undo, the menus' closing and the leaderboard dialog.
#include "Classes/mainScene.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Classes/perdeuMenu.h"
#include "Classes/vitoriaMenu.h"
#include "cardsLib/GenericDialog.h"
#include "cardsLib/optMenu.h"
#include "platform/ads/vxAdInterface.h"
#include "platform/engine/JavaBridge.h"
#include "tests/Classes/mainSceneTestSupport.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwUtil.h"

namespace {

using engine::JavaValue;
using tabletest::TableFixture;
using testsupport::TableLayout;

// Both handlers are registered under this class path, so it has to match the one the game calls
// for a submission to reach the recording host.
constexpr const char* kGamesActivity = "com/velkor/vklib/LibPGActivity";

// The host's leaderboard calls as (board, value) and achievement numbers.
class LeaderboardHost {
 public:
  LeaderboardHost() {
    auto& bridge = engine::JavaBridge::instance();
    bridge.registerStaticMethod(kGamesActivity, "nativeSetRecord", "(IJ)V",
                                [this](const std::vector<JavaValue>& arguments) {
                                  records.emplace_back(std::get<int32_t>(arguments.at(0)),
                                                       std::get<int64_t>(arguments.at(1)));
                                  return JavaValue{};
                                });
    bridge.registerStaticMethod(kGamesActivity, "nativeSetAchiv", "(I)V",
                                [this](const std::vector<JavaValue>& arguments) {
                                  achievements.push_back(std::get<int32_t>(arguments.at(0)));
                                  return JavaValue{};
                                });
  }
  // A test keeps its host as a local, so the handlers go at the end of the test body, before the
  // fixture and its table are torn down.
  ~LeaderboardHost() { engine::JavaBridge::instance().unregisterAll(); }
  // A copy would have vectors that no handler fills, and its destructor would unregister the
  // handlers of the original.
  LeaderboardHost(const LeaderboardHost&) = delete;
  LeaderboardHost& operator=(const LeaderboardHost&) = delete;

  // Kept in call order and compared as a whole, so a test checks the order of submissions as well
  // as their content.
  std::vector<std::pair<int32_t, int64_t>> records;
  std::vector<int32_t> achievements;
};

// Every card taken out: a won game.
TableLayout wonTable() { return TableLayout{}; }

// No pair, no stock, no redeal and the reshuffle used: a lost game.
TableLayout lostTable() {
  // Three, two and four make at most 7, short of the 13 that a pair needs. The fields left unset
  // stay empty, but the cards alone do not lose the game: lose() also uses up the turns and the
  // reshuffle.
  TableLayout layout;
  layout.pyramid = {{0, "3S"}, {1, "2C"}, {2, "4D"}};
  return layout;
}

class TableGame : public testing::Test {
 protected:
  void SetUp() override {
    t_.settings().setBoolForKey("showtutorial", true);  // no tutorial over the table
    table_ = t_.createStarted();
    // A fatal failure in SetUp keeps the test body from running, so the tests use table_ without
    // checking it.
    ASSERT_NE(table_, nullptr);
  }

  // Lays an emptied table, then sets the counters, then runs the check that reads them. Records
  // and achievements are handled within that call, so tests can read them at once; the menu needs
  // the clock moved on.
  void win(int64_t partidas, int64_t runPoints, int64_t gamePoints) {
    t_.lay(wonTable());
    t_.game().partidas = partidas;
    t_.game().pontosAcumulados = runPoints;
    t_.game().pontos = gamePoints;
    table_->msAuxCheckVictory(0.0f);
  }
  // Builds a lost game by hand: no pair, turns at their maximum and the one reshuffle spent. The
  // hints are searched after all that is set, so they describe this table when the loss is
  // checked. No menu is opened here.
  void lose() {
    t_.lay(lostTable());
    t_.game().stockTurns = t_.game().maxStockTurns;
    t_.game().shufflesUsed = 1;
    t_.game().pmdFindHints();
    ASSERT_TRUE(t_.game().pmdCheckHasLoose());
  }

  TableFixture t_;
  mainScene* table_ = nullptr;
};

TEST_F(TableGame, AWinOpensTheVictoryMenuOnceAfterAFifthOfASecondDespiteFurtherChecks) {
  win(3, 100, 40);
  EXPECT_EQ(table_->victoryMenu, nullptr);
  t_.advance(0.1f);
  // The second check comes 0.1 s into the wait of 0.2 s. The next step ends 0.25 s after the first
  // check but only 0.15 s after the second, so the menu would still be missing if the second check
  // had restarted the wait.
  table_->msAuxCheckVictory(0.0f);
  EXPECT_EQ(table_->victoryMenu, nullptr);
  t_.advance(0.15f);
  ASSERT_NE(table_->victoryMenu, nullptr);
  vitoriaMenu* first = table_->victoryMenu;
  EXPECT_EQ(first->parent(), table_);
  table_->msAuxCheckVictory(0.0f);
  t_.advance(0.5f);
  EXPECT_EQ(table_->victoryMenu, first);
  // Comparing the pointer would not reveal a second menu added beside the first, so the table's
  // children are counted too.
  int menus = 0;
  for (engine::Node* child : table_->children())
    if (dynamic_cast<vitoriaMenu*>(child)) ++menus;
  EXPECT_EQ(menus, 1);
  EXPECT_FALSE(table_->msAuxPopupShouldOpen());
}

TEST_F(TableGame, TheVictoryDanceGoesOnThroughTheLayoutPassTheHouseAdBrings) {
  TableLayout lastKing;
  lastKing.pyramid = {{0, "KS"}};
  // Two cards stay in the stock, so the win comes from emptying the pyramid and not from playing
  // every card.
  lastKing.stock = {"4D", "5D"};
  t_.lay(lastKing);
  t_.tapCard(0);  // the winning move
  t_.advance(0.3f);
  ASSERT_NE(table_->victoryMenu, nullptr);
  // The house ad shown beside the menu reports itself, and the table lays itself out again.
  const int houseAd = table_->varAdHouse ? table_->varAdHouse->adIdentifier() : 0;
  table_->vxAdOnEventAd(vxAdEventShown, houseAd);
  const auto dancing = [this] {
    int moving = 0;
    for (vkCardsController* card : table_->varDeck) moving += card->numberOfRunningActions() > 0 ? 1 : 0;
    return moving;
  };
  // The comparisons are strict: a card that merely touches an edge, with maxX equal to 0 for
  // instance, counts as off the screen.
  const auto onScreen = [](const vkCardsController* sprite) {
    const engine::Rect box = sprite->boundingBox();
    const engine::Size screen = vkLib::varScreenSize;
    return box.maxX() > 0.0f && box.minX() < screen.width && box.maxY() > 0.0f && box.minY() < screen.height;
  };
  // Gives the later count its meaning: the king starts out of view, so removed cards found on the
  // screen afterwards were brought there by the dance.
  ASSERT_FALSE(onScreen(t_.spriteOf("KS"))) << "the removed king waits above the table";
  t_.advance(0.5f);
  EXPECT_GT(dancing(), 40) << "the dance has begun";
  t_.advance(1.0f);  // 1.5 s after the winning move
  EXPECT_GT(dancing(), 40) << "still dancing";
  // A layout or move pass still pending here could send the cards back to their places in the
  // middle of the dance.
  EXPECT_FALSE(table_->isScheduled(mainScene::kLayoutKey));
  EXPECT_FALSE(table_->isScheduled(mainScene::kMoveElementsKey));
  int removedInView = 0;
  for (const Card* card : t_.game().removed) removedInView += onScreen(table_->msAuxSpriteOf(card)) ? 1 : 0;
  EXPECT_GT(removedInView, 0) << "the removed cards dance into view";
  // maxPontos counts levels from zero, so level 1 is at index 0. The expected text has no
  // decimals, as the label shows whole points.
  const std::string record = vwUtil::vkuFormat("%.0lf \u2605", table_->maxPontos[static_cast<size_t>(t_.game().level - 1)]);
  EXPECT_EQ(table_->levelRecordLabel->string(), record) << "the score column shows the new record";
}

TEST_F(TableGame, AchievementsComeOnePerVictoryFromTheHighestReached) {
  LeaderboardHost host;
  table_->gameCenterEnabled = true;
  // At 57 games both the 10 and the 50 marks are passed, but one win grants one achievement, the
  // highest not yet stored: 50, sent as number 1. The next win finds 50 stored and falls back to
  // 10, sent as number 0. The third finds both stored and 100 not reached.
  win(57, 10, 10);
  EXPECT_TRUE(t_.settings().getBoolForKey("50partidas", false));
  EXPECT_FALSE(t_.settings().getBoolForKey("10partidas", false));
  EXPECT_FALSE(t_.settings().getBoolForKey("100partidas", false));
  EXPECT_EQ(host.achievements, std::vector<int32_t>{1});

  // Half a second takes the clock past the 0.2 s wait, so the menu is open and can be closed
  // before the next win is laid.
  t_.advance(0.5f);
  table_->msMenuHideVitoria();
  win(58, 20, 10);
  EXPECT_TRUE(t_.settings().getBoolForKey("10partidas", false));
  EXPECT_EQ(host.achievements, (std::vector<int32_t>{1, 0}));

  t_.advance(0.5f);
  table_->msMenuHideVitoria();
  win(59, 30, 10);
  EXPECT_EQ(host.achievements, (std::vector<int32_t>{1, 0})) << "nothing left below 100";
}

TEST_F(TableGame, RecordsAreStoredWithoutTheLeaderboardServiceAndNothingIsSubmitted) {
  LeaderboardHost host;
  table_->gameCenterEnabled = false;
  // Level 2 is kept at index 1, and the same index ends the settings key, varMaxPontos1.
  t_.game().level = 2;
  // The run's 300 points are the level's record, while the single game's 120 go to
  // varMaxPartidaPontos. The different numbers show any mix-up between the two.
  win(12, 300, 120);
  EXPECT_EQ(table_->maxPontos[1], 300.0);
  EXPECT_EQ(t_.settings().getDoubleForKey("varMaxPontos1", 0.0), 300.0);
  EXPECT_EQ(t_.settings().getDoubleForKey("varPartidas", 0.0), 12.0);
  EXPECT_EQ(t_.settings().getDoubleForKey("varMaxPartidas", 0.0), 12.0);
  EXPECT_EQ(t_.settings().getDoubleForKey("varPartidaPontos", 0.0), 300.0);
  EXPECT_EQ(t_.settings().getDoubleForKey("varMaxPartidaPontos", 0.0), 120.0);
  EXPECT_EQ(table_->maxPartidaPontos, 120.0);
  // The achievement is marked in the settings even with the service off; only the call to the host
  // is left out.
  EXPECT_TRUE(t_.settings().getBoolForKey("10partidas", false));
  EXPECT_TRUE(host.records.empty());
  EXPECT_TRUE(host.achievements.empty());
}

TEST_F(TableGame, RecordsAreSubmittedToTheirBoardsOnlyWhenRaised) {
  LeaderboardHost host;
  table_->gameCenterEnabled = true;
  // Bests of 20 games and 500 points lie above the 5 and 90 of this win, so only the level record
  // rises: 250, sent to board 2 for level 3.
  table_->maxPartidas = 20.0;
  table_->maxPartidaPontos = 500.0;
  t_.game().level = 3;
  win(5, 250, 90);
  EXPECT_EQ(host.records, (std::vector<std::pair<int32_t, int64_t>>{{2, 250}}));
  EXPECT_EQ(t_.settings().getDoubleForKey("varPartidas", 0.0), 5.0);
  EXPECT_FALSE(t_.settings().hasKey("varMaxPartidas"));
  EXPECT_EQ(table_->maxPartidaPontos, 500.0);

  t_.advance(0.5f);
  table_->msMenuHideVitoria();
  // With both bests back at zero, 6 games and 90 points are now records and go to boards 4 and 3,
  // in that order. The run's 100 stays below the level's 250 and is not sent.
  table_->maxPartidas = 0.0;
  table_->maxPartidaPontos = 0.0;
  win(6, 100, 90);  // below the level's best
  EXPECT_EQ(host.records, (std::vector<std::pair<int32_t, int64_t>>{{2, 250}, {4, 6}, {3, 90}}));
  EXPECT_EQ(table_->maxPontos[2], 250.0);
}

TEST_F(TableGame, TheVictoryMenuClosesTheOptionsAndDialogAndEndsTheTutorial) {
  table_->flagTutorial = true;
  table_->msRunFirstHint(0.0f);
  ASSERT_TRUE(table_->isScheduled(mainScene::kRunHintKey));
  table_->msIntGameCenter(0.0f);
  ASSERT_NE(table_->openDialog, nullptr);
  win(2, 10, 10);
  t_.advance(0.25f);
  ASSERT_NE(table_->victoryMenu, nullptr);
  EXPECT_EQ(table_->openDialog, nullptr);
  EXPECT_FALSE(table_->flagTutorial);
  // The default is true, so reading false proves that the value was stored and is not just absent.
  EXPECT_FALSE(t_.settings().getBoolForKey("varFlagTutorial", true));
  EXPECT_FALSE(table_->isScheduled(mainScene::kRunHintKey));
  EXPECT_FALSE(table_->isScheduled(mainScene::kBlinkKey));
  EXPECT_TRUE(table_->isScheduled("mscRunVictoryAnimation"));

  table_->msMenuHideVitoria();
  EXPECT_EQ(table_->victoryMenu, nullptr);
  EXPECT_TRUE(table_->msAuxPopupShouldOpen());
}

TEST_F(TableGame, ALostGameOpensOneLossMenuThatGrows) {
  lose();
  // Unlike the victory menu, the loss menu is there as soon as the check returns, without any
  // wait.
  table_->msAuxCheckVictory(0.0f);
  ASSERT_NE(table_->lossMenu, nullptr);
  perdeuMenu* menu = table_->lossMenu;
  EXPECT_FLOAT_EQ(menu->scale(), 0.1f);
  EXPECT_FALSE(table_->isScheduled(mainScene::kBlinkKey));
  t_.advance(0.05f);
  EXPECT_GT(menu->scale(), 0.1f);
  EXPECT_LT(menu->scale(), 1.0f);
  // This check falls in the middle of the growth. A reopened menu would be another object and
  // start again from a scale of 0.1.
  table_->msAuxCheckVictory(0.0f);
  t_.advance(0.2f);
  EXPECT_EQ(table_->lossMenu, menu);
  EXPECT_FLOAT_EQ(menu->scale(), 1.0f);
  int menus = 0;
  for (engine::Node* child : table_->children())
    if (dynamic_cast<perdeuMenu*>(child)) ++menus;
  EXPECT_EQ(menus, 1);

  table_->msMenuHidePerdeu();
  EXPECT_EQ(table_->lossMenu, nullptr);
}

TEST_F(TableGame, AtLevelThreeTheLastMoveIntoADeadEndBringsTheLossMenu) {
  struct Case {
    const char* lastMove;
    TableLayout table;
  };
  TableLayout lastStockTurn;  // the last two cards turned pair with nothing
  lastStockTurn.pyramid = {{0, "3S"}, {1, "2C"}, {2, "4D"}};
  lastStockTurn.stock = {"5H", "6H"};
  TableLayout lastPair = lastStockTurn;  // the four and the nine leave nothing that pairs
  lastPair.stock.clear();
  lastPair.pyramid[3] = "DH";
  lastPair.trash1 = {"9C"};
  // Each round sets the level before laying its table, and closes the loss menu at the end so that
  // the next round starts without one.
  for (const Case& c : {Case{"the last stock turn", lastStockTurn}, Case{"the last pair", lastPair}}) {
    SCOPED_TRACE(c.lastMove);
    t_.game().pmdSetNewLevel(3, true);
    t_.lay(c.table);
    // The game must still be open here, otherwise the menu could not be credited to the last move.
    // Unlike lose(), this test never calls the check itself: the tap has to lead to it.
    ASSERT_FALSE(t_.game().pmdCheckHasLoose());
    if (c.table.stock.empty()) {
      t_.tap(t_.centre(table_->waste1Rect));  // the nine, then the four it pairs with
      // The first tap is left to finish before the second one picks its partner.
      t_.settle();
      t_.tap(t_.slotPoint(2));
    } else {
      t_.tap(t_.centre(table_->stockFanRect));
    }
    t_.advance(0.3f);
    ASSERT_TRUE(t_.game().pmdCheckHasLoose());
    ASSERT_NE(table_->lossMenu, nullptr);
    t_.advance(0.2f);
    EXPECT_FLOAT_EQ(table_->lossMenu->scale(), 1.0f);
    table_->msMenuHidePerdeu();
  }
}

TEST_F(TableGame, ClosingTheLossMenuShowsTheInterstitialOnlyWhenAskedAndTheVictoryMenuAlways) {
  const auto interstitialShowing = [this] {
    return table_->varAdInterstitial && table_->varAdInterstitial->isShowing();
  };
  // The lambda also gives false when there is no ad, so without this line the expectation that
  // nothing shows could pass for the wrong reason.
  ASSERT_NE(table_->varAdInterstitial, nullptr);
  lose();
  table_->interstitialAfterLossMenu = false;
  table_->msMenuShowPerdeu();
  ASSERT_NE(table_->lossMenu, nullptr);
  table_->msMenuHidePerdeu();
  EXPECT_EQ(table_->lossMenu, nullptr);
  EXPECT_FALSE(interstitialShowing());

  table_->interstitialAfterLossMenu = true;
  table_->msMenuShowPerdeu();
  table_->msMenuHidePerdeu();
  EXPECT_TRUE(interstitialShowing());
  // Taken down so that the ad seen after the victory menu is a new showing and not this one left
  // over.
  table_->mscHideInterstitialAd();
  ASSERT_FALSE(interstitialShowing());

  win(2, 10, 10);
  t_.advance(0.25f);
  ASSERT_NE(table_->victoryMenu, nullptr);
  table_->msMenuHideVitoria();
  EXPECT_EQ(table_->victoryMenu, nullptr);
  EXPECT_TRUE(interstitialShowing());
}

TEST_F(TableGame, AGameNotEndedOpensNoMenu) {
  table_->msAuxCheckVictory(0.0f);
  // Longer than the 0.2 s a victory menu waits, so a menu on its way would have appeared.
  t_.advance(0.5f);
  EXPECT_EQ(table_->victoryMenu, nullptr);
  EXPECT_EQ(table_->lossMenu, nullptr);
}

TEST_F(TableGame, RestartReplaysTheSameDealAndTurnsTheFirstStockCardsAgain) {
  table_->msAuxNewGame(0.0f);
  t_.advance(2.0f);
  pmdEngine& game = t_.game();
  // The piles are remembered as card pointers, so the comparison after the restart asks for the
  // same cards in the same order, not just the same number.
  const std::vector<Card*> waste1 = game.trash1;
  const std::vector<Card*> waste2 = game.trash2;
  const size_t stockLeft = game.stock.size();
  std::vector<Card*> pyramid;
  for (const PyramidSlot& slot : game.pyramid) pyramid.push_back(slot.card);
  ASSERT_FALSE(waste1.empty());

  // Two turns of the stock move the game away from its start, and the cursor is set off zero;
  // without this a restart that did nothing would pass.
  game.pmdStock2Trash();
  game.pmdStock2Trash();
  table_->hintCursor = 3;
  table_->msAuxRestartGame(0.0f);
  t_.settle();
  EXPECT_EQ(game.trash1, waste1);
  EXPECT_EQ(game.trash2, waste2);
  EXPECT_EQ(game.stock.size(), stockLeft);
  for (size_t i = 0; i < pyramid.size(); ++i) EXPECT_EQ(game.pyramid[i].card, pyramid[i]) << "slot " << i;
  EXPECT_EQ(table_->hintCursor, 0);
}

TEST_F(TableGame, UndoTakesBackTheLastMoveAndTheFirstHintComesNext) {
  pmdEngine& game = t_.game();
  const size_t stockBefore = game.stock.size();
  // The state has to be saved before the turn, because the engine is called directly here and the
  // undo goes back to that saved state.
  game.pmdUndoSave();
  game.pmdStock2Trash();
  ASSERT_NE(game.stock.size(), stockBefore);
  table_->hintCursor = 2;
  table_->msAuxUndoGame(0.0f);
  EXPECT_EQ(game.stock.size(), stockBefore);
  EXPECT_EQ(table_->hintCursor, 0);
}

TEST_F(TableGame, ClosingTheOptionsDealsOnlyWhenTheLevelWasChanged) {
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "level changed" : "level kept");
    table_->optionsMenu = optMenu::create(table_);
    ASSERT_NE(table_->optionsMenu, nullptr);
    table_->addChild(table_->optionsMenu, mainScene::kMenuZOrder);
    // The formula gives another level within 1 to 3: 1 becomes 2, 2 becomes 3 and 3 becomes 1.
    // Equal values stand for a menu closed without a change.
    t_.game().newLevel = changed ? t_.game().level % 3 + 1 : t_.game().level;
    EXPECT_FALSE(table_->msAuxPopupShouldOpen());
    table_->msMenuHideConfig();
    EXPECT_EQ(table_->optionsMenu, nullptr);
    EXPECT_EQ(table_->isScheduled("msAuxNewGame"), changed);
    // Time for the scheduled deal to run, after which the chosen level is the one in play.
    t_.advance(2.0f);
    EXPECT_EQ(t_.game().level, t_.game().newLevel);
  }
}

TEST_F(TableGame, TheVictoryMenuClosesTheOptionsMenuFirst) {
  table_->optionsMenu = optMenu::create(table_);
  ASSERT_NE(table_->optionsMenu, nullptr);
  table_->addChild(table_->optionsMenu, mainScene::kMenuZOrder);
  // An open options menu makes msAuxPopupShouldOpen false, yet the victory menu does not wait for
  // the player to close it.
  win(2, 10, 10);
  t_.advance(0.25f);
  EXPECT_EQ(table_->optionsMenu, nullptr);
  EXPECT_NE(table_->victoryMenu, nullptr);
}

TEST_F(TableGame, TheLeaderboardDialogAsksOnlyWhenNothingElseIsOpen) {
  table_->msIntGameCenter(0.0f);
  ASSERT_NE(table_->openDialog, nullptr);
  GenericDialog* dialog = table_->openDialog;
  EXPECT_EQ(dialog->localZOrder(), 15000);
  // The dialog already open blocks the second request, so the pointer stays the same.
  table_->msIntGameCenter(0.0f);
  EXPECT_EQ(table_->openDialog, dialog);
  table_->msMenuHideNewGame();
  EXPECT_EQ(table_->openDialog, nullptr);
  EXPECT_TRUE(table_->msAuxPopupShouldOpen());
}

TEST_F(TableGame, TheNewGameEventDescribesTheTable) {
  table_->organizacao = 2;
  table_->dicaSelec = false;
  table_->gameCenterEnabled = true;
  table_->varSoundEnabled = true;
  table_->varBackDesign = 3;
  t_.game().level = 2;
  // The dianoite value runs opposite to this switch: true gives "desligado" and false gives
  // "ligado".
  table_->mscSetNightMode(true);
  std::map<std::string, std::string> parameters = table_->newGameParameters();
  EXPECT_EQ(parameters["nivel"], "2");
  EXPECT_EQ(parameters["gamecenter"], "ligado");
  EXPECT_EQ(parameters["auxilio"], "desligado");
  EXPECT_EQ(parameters["som"], "ligado");
  EXPECT_EQ(parameters["backcard"], "3");
  EXPECT_EQ(parameters["jogador"], "canhoto");
  EXPECT_EQ(parameters["dianoite"], "desligado");
  // Orientation depends on the screen the test runs with, so the expected word is worked out
  // rather than fixed.
  EXPECT_EQ(parameters["orientation"],
            vkLib::varScreenOrientation == vkLib::ORIENTATION_LANDSCAPE ? "landscape" : "portrait");
  // Eight keys are read above, so the size shows that the event carries no others.
  EXPECT_EQ(parameters.size(), 8u);

  table_->mscSetNightMode(false);
  table_->organizacao = 1;
  parameters = table_->newGameParameters();
  EXPECT_EQ(parameters["dianoite"], "ligado");
  EXPECT_EQ(parameters["jogador"], "destro");
}

}  // namespace

