// The table's toolbar and command codes: the new-game dialogs, the options
// menu and what its choices store, the loss and victory menus' buttons with
// their ads, the host calls, going to the background and rotation.
#include "Classes/mainScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Classes/perdeuMenu.h"
#include "Classes/vitoriaMenu.h"
#include "cardsLib/GenericDialog.h"
#include "cardsLib/optMenu.h"
#include "platform/ads/vxAdInterface.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/JavaBridge.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/MoveTo.h"
#include "tests/Classes/mainSceneTestSupport.h"
#include "tests/support/EngineLogCapture.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"
#include "vxLibGames/vxGamesEvents.h"
#include "vxLibGames/vxGlobals.h"
#include "vxLibGames/vxLibraryEntry.h"

namespace {

using tabletest::TableFixture;

constexpr const char* kLibActivity = "com/velkor/vklib/LibActivity";
constexpr const char* kLibPGActivity = "com/velkor/vklib/LibPGActivity";

// Registers the host methods the table calls and notes each call by name.
class HostCalls {
 public:
  // Earlier registrations are dropped first, so that only the methods below are recorded. The
  // destructor clears them again because the callbacks keep a pointer to this object; copying is
  // forbidden for the same reason.
  HostCalls() {
    auto& bridge = engine::JavaBridge::instance();
    bridge.unregisterAll();
    for (const char* method : {"onHelp", "onGames", "nativeSendEmail", "setOrientationLockFree",
                               "setOrientationLockPortrait", "setOrientationLockLandscape"})
      add(kLibActivity, method);
    add(kLibPGActivity, "nativeOnLeaderboardCliked");
  }
  ~HostCalls() { engine::JavaBridge::instance().unregisterAll(); }
  HostCalls(const HostCalls&) = delete;
  HostCalls& operator=(const HostCalls&) = delete;

  std::vector<std::string> calls;

 private:
  // The name is captured as a bare pointer, which is enough because the callers pass string
  // literals.
  void add(const char* classPath, const char* method) {
    engine::JavaBridge::instance().registerStaticMethod(classPath, method, "()V",
                                                        [this, method](const std::vector<engine::JavaValue>&) {
                                                          calls.emplace_back(method);
                                                          return engine::JavaValue{};
                                                        });
  }
};

// Drives a started table through its two entrances, button touches with press() and command codes
// with send(). A fatal failure in SetUp() keeps the test body from running, so the tests use
// table_ without checking it.
class Commands : public testing::Test {
 protected:
  void SetUp() override {
    table_ = t_.createStarted();
    ASSERT_NE(table_, nullptr);
  }

  // Calls the touch handler directly with no touch or event, so no hit test takes part and the
  // buttons of both orientations can be pressed.
  void press(vwButton* button) { table_->mscvkWBTouchEnded(nullptr, nullptr, button); }
  // Also expects the table to report the code as handled, even where a test wants it to have no
  // effect.
  void send(int code) { EXPECT_TRUE(table_->mscOnMenuButtonPressed(code)); }

  // The menu opens on a delay, so the clock is moved past it. The result is null if the menu did
  // not open.
  optMenu* openOptions() {
    press(table_->btnMenu);
    t_.advance(0.15f);
    return table_->optionsMenu;
  }
  // Puts the menu up without a lost game. lossMenu has to be set as well as the child added, since
  // the tests expect the table to clear that pointer when it closes the menu.
  perdeuMenu* openLossMenu() {
    perdeuMenu* menu = perdeuMenu::create(table_, table_->engine.get());
    if (!menu) return nullptr;
    table_->addChild(menu, mainScene::kMenuZOrder);
    table_->lossMenu = menu;
    return menu;
  }
  [[nodiscard]] bool interstitialShowing() const {
    return table_->varAdInterstitial && table_->varAdInterstitial->isShowing();
  }
  // Compares addresses only and never reads the node, so it can be asked about a menu that has
  // already been closed.
  [[nodiscard]] bool isChild(const engine::Node* node) const {
    for (const engine::Node* child : table_->children())
      if (child == node) return true;
    return false;
  }

  TableFixture t_;
  tabletest::TestTable* table_ = nullptr;
};

// Walks both steps of a new game: 2001 swaps the choice for a confirmation, and only 1055
// schedules the deal. The hint blink stops when the choice opens and is running again once the
// confirmation is up.
TEST_F(Commands, TheNewGameDialogLeadsToTheConfirmationAndItsYesDeals) {
  table_->dicaSelec = true;
  // Closing an interstitial schedules the blink, but only with dicaSelec on, hence the line
  // before.
  table_->ADCEVOnCloseAdInterstitial();  // a blink pending
  ASSERT_TRUE(table_->isScheduled(mainScene::kBlinkKey));
  press(table_->btnNewLandscape);
  EXPECT_FALSE(table_->isScheduled(mainScene::kBlinkKey));
  GenericDialog* choice = table_->openDialog;
  ASSERT_NE(choice, nullptr);
  EXPECT_TRUE(isChild(choice));
  // The button does nothing while the dialog is open.
  press(table_->btnNewLandscape);
  EXPECT_EQ(table_->openDialog, choice);

  send(2001);
  GenericDialog* confirm = table_->openDialog;
  ASSERT_NE(confirm, nullptr);
  EXPECT_NE(confirm, choice);
  EXPECT_FALSE(isChild(choice));
  EXPECT_TRUE(table_->isScheduled(mainScene::kBlinkKey));
  // The confirmation is only a question; nothing may be dealt yet.
  EXPECT_FALSE(table_->isScheduled("msAuxNewGameEnd"));

  send(1055);
  EXPECT_EQ(table_->openDialog, nullptr);
  EXPECT_FALSE(isChild(confirm));
  EXPECT_TRUE(table_->isScheduled("msAuxNewGameEnd"));
}

// Covers the two ways out: 2004 leaves the choice itself, and 1057 followed by 665000 leaves the
// confirmation.
TEST_F(Commands, TheNewGameDialogsCancelAndNoCloseWithoutDealing) {
  press(table_->btnNewPortrait);
  ASSERT_NE(table_->openDialog, nullptr);
  send(2004);
  EXPECT_EQ(table_->openDialog, nullptr);

  press(table_->btnNewLandscape);
  send(2001);
  ASSERT_NE(table_->openDialog, nullptr);
  send(1057);  // the dialog closes itself on its no
  send(665000);
  EXPECT_EQ(table_->openDialog, nullptr);
  EXPECT_FALSE(table_->isScheduled("msAuxNewGameEnd"));
}

// Three turned cards make the stock differ from the start of the deal, so its old size afterwards
// shows that 2003 rewound the game. That happens within the call; the clock is not moved.
TEST_F(Commands, RestartFromTheDialogReplaysTheDeal) {
  pmdEngine& game = t_.game();
  const size_t stockAtStart = game.stock.size();
  for (int i = 0; i < 3; ++i) game.pmdStock2Trash();
  ASSERT_LT(game.stock.size(), stockAtStart);
  press(table_->btnNewLandscape);
  send(2003);
  EXPECT_EQ(table_->openDialog, nullptr);
  EXPECT_EQ(game.stock.size(), stockAtStart);
  EXPECT_TRUE(table_->isScheduled(mainScene::kBlinkKey));
}

// Gives the table a known state first, then checks that each group of buttons shows it: level 2
// selects the second of three, landscape the first, and organizacao 2 the left hand.
TEST_F(Commands, TheOptionsMenuShowsTheTableSettings) {
  t_.settings().setIntegerForKey("varLevel", 2);
  t_.settings().setIntegerForKey("varCurrentOrientation", optMenu::kOrientationLandscape);
  table_->organizacao = 2;
  table_->varSoundEnabled = true;
  table_->dicaSelec = false;

  press(table_->btnMenu);
  EXPECT_EQ(table_->optionsMenu, nullptr);  // opens a moment later
  // This presses the button a second time before the first press has taken effect, and still one
  // menu is expected.
  optMenu* menu = openOptions();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(isChild(menu));
  // Opening arms the warning that the first level change of this visit will show.
  EXPECT_TRUE(table_->configWarningPending);
  EXPECT_FALSE(table_->msAuxPopupShouldOpen());

  // Finds an option by its code, so the test does not depend on the order of the list. The result
  // is null when there is none, which is why each use is asserted first.
  auto onOff = [&](int onCode) -> const optMenu::OnOffOption* {
    for (const optMenu::OnOffOption& option : menu->varOnOffOptions)
      if (option.onCode == onCode) return &option;
    return nullptr;
  };
  ASSERT_NE(onOff(optMenu::kHelpOnCode), nullptr);
  EXPECT_FALSE(onOff(optMenu::kHelpOnCode)->button->varSelected);
  ASSERT_NE(onOff(optMenu::kSoundOnCode), nullptr);
  EXPECT_TRUE(onOff(optMenu::kSoundOnCode)->button->varSelected);
  ASSERT_EQ(menu->varBinaryOptions.size(), 1u);  // the hand, left first
  EXPECT_TRUE(menu->varBinaryOptions[0].first->varSelected);
  ASSERT_EQ(menu->varTernaryOptions.size(), 2u);  // level, then orientation
  EXPECT_TRUE(menu->varTernaryOptions[0].second->varSelected);
  EXPECT_TRUE(menu->varTernaryOptions[1].first->varSelected);
  // The card-design page has all three sections.
  EXPECT_EQ(menu->varFrontButtons.size(), 2u);
  EXPECT_FALSE(menu->varBackButtons.empty());
  EXPECT_EQ(menu->varTableButtons.size(), table_->varBackgroundColors.size());
  EXPECT_NE(menu->varSelectedTable, nullptr);
  EXPECT_NE(menu->varPages[2].tabButton, nullptr);  // help page

  // Neither the options nor the new-game button opens anything more.
  press(table_->btnMenu);
  press(table_->btnNewLandscape);
  t_.advance(0.15f);
  EXPECT_EQ(table_->optionsMenu, menu);
  EXPECT_EQ(table_->openDialog, nullptr);

  send(optMenu::kBackCode);
  EXPECT_EQ(table_->optionsMenu, nullptr);
  EXPECT_FALSE(isChild(menu));
  // No level was changed, so closing the menu must not start a deal.
  EXPECT_FALSE(table_->isScheduled("msAuxNewGame"));
}

// A face of -1 matches neither front button, so none is selected, but the sections for backs and
// table colours must still be filled.
TEST_F(Commands, FacesOutsideNewAndClassicStillBuildTheWholeDesignPage) {
  table_->varCurrentCard = -1;  // a face switch under way
  optMenu* menu = openOptions();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->varSelectedFront, nullptr);
  EXPECT_FALSE(menu->varBackButtons.empty());
  EXPECT_FALSE(menu->varTableButtons.empty());
}

// A chosen level is kept in newLevel and stored at once, while level itself changes only with the
// deal that follows the closing of the menu. The test follows both values through two visits.
TEST_F(Commands, ALevelChoiceAppliesWhenTheOptionsMenuCloses) {
  pmdEngine& game = t_.game();
  ASSERT_EQ(game.level, 1);
  optMenu* menu = openOptions();
  ASSERT_NE(menu, nullptr);

  send(optMenu::kLevel3Code);
  EXPECT_EQ(game.level, 1);
  EXPECT_EQ(game.newLevel, 3);
  EXPECT_EQ(t_.settings().getIntegerForKey("varLevel", 0), 3);
  GenericDialog* warning = menu->varDialog;
  ASSERT_NE(warning, nullptr);
  // Showing the warning uses up the flag, so it appears once per visit.
  EXPECT_FALSE(table_->configWarningPending);

  // A second change in the same visit does not warn again.
  send(optMenu::kLevel2Code);
  EXPECT_EQ(menu->varDialog, warning);
  // Goes back to 3, so the last choice is the one that must apply. A whole second with the menu
  // open still leaves the old level in force.
  send(optMenu::kLevel3Code);
  t_.advance(1.0f);
  EXPECT_EQ(game.level, 1);

  send(optMenu::kBackCode);
  EXPECT_TRUE(table_->isScheduled("msAuxNewGame"));
  // The deal is scheduled, not immediate: 0.15 seconds after closing the level is still 1, and two
  // seconds later it is 3.
  t_.advance(0.15f);
  EXPECT_EQ(game.level, 1);
  t_.advance(2.0f);
  EXPECT_EQ(game.level, 3);

  // The next visit warns again; the level in force deals nothing.
  menu = openOptions();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(table_->configWarningPending);
  // Level 3 is already in force here, so the warning shows but closing the menu schedules no new
  // game.
  send(optMenu::kLevel3Code);
  EXPECT_NE(menu->varDialog, nullptr);
  send(optMenu::kBackCode);
  EXPECT_FALSE(table_->isScheduled("msAuxNewGame"));
}

// Code 6007 closes the menu itself, and the level change made before it must not be lost: the
// leaderboard step and the new game are both scheduled.
TEST_F(Commands, TheLeaderboardChoiceOfTheOptionsClosesTheMenu) {
  optMenu* menu = openOptions();
  ASSERT_NE(menu, nullptr);
  send(optMenu::kLevel2Code);
  send(6007);
  EXPECT_EQ(table_->optionsMenu, nullptr);
  EXPECT_TRUE(table_->isScheduled("msIntGameCenter"));
  EXPECT_TRUE(table_->isScheduled("msAuxNewGame"));

  // Once the service is enabled, the ranking button schedules msOpenGameCenter in place of
  // msIntGameCenter.
  table_->gameCenterEnabled = true;
  press(table_->btnRanking);
  EXPECT_TRUE(table_->isScheduled("msOpenGameCenter"));
}

// Each stored value is read with the opposite default, so a key that was never written fails the
// check instead of passing by luck.
TEST_F(Commands, OptionChoicesTakeEffectAndAreStored) {
  send(optMenu::kSoundOnCode);
  EXPECT_TRUE(table_->varSoundEnabled);
  EXPECT_TRUE(t_.settings().getBoolForKey("flagSoundEnabled", false));
  send(optMenu::kSoundOffCode);
  EXPECT_FALSE(table_->varSoundEnabled);
  EXPECT_FALSE(t_.settings().getBoolForKey("flagSoundEnabled", true));

  send(optMenu::kHelpOffCode);
  EXPECT_FALSE(table_->dicaSelec);
  EXPECT_FALSE(t_.settings().getBoolForKey("varDicaSelec", true));
  send(optMenu::kHelpOnCode);
  EXPECT_TRUE(table_->dicaSelec);
  EXPECT_TRUE(t_.settings().getBoolForKey("varDicaSelec", false));

  // The values were written out, not only kept in memory.
  std::ifstream file(engine::Settings::filePath());
  // Only the key names are looked for in the file; the values were checked above.
  const std::string written((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  for (const char* key : {"flagSoundEnabled", "varDicaSelec"}) EXPECT_NE(written.find(key), std::string::npos) << key;
}

// Compares halves of the screen, not exact mirrored positions, since the columns need only change
// sides. Coming back to the right hand must restore the exact coordinates.
TEST_F(Commands, SwitchingHandsMovesBothColumnsAndMirrorsTheToolbar) {
  const float middle = t_.fx().director().visibleSize().width * 0.5f;
  // Gives -1 left of the middle and 1 otherwise, so a change of side is a change of sign.
  const auto side = [middle](float x) { return x < middle ? -1 : 1; };
  const float stockX = table_->stockRect.midX();
  const float totalX = table_->totalPointsLabel->position().x;
  const float menuX = table_->btnMenu->position().x;

  send(optMenu::kLeftHandedCode);
  EXPECT_EQ(table_->organizacao, 2);
  EXPECT_EQ(t_.settings().getIntegerForKey("varOrganizacao", 0), 2);
  // At once, without waiting for the redraw.
  EXPECT_EQ(side(table_->stockRect.midX()), -side(stockX));
  EXPECT_EQ(side(table_->totalPointsLabel->position().x), -side(totalX));
  EXPECT_EQ(side(table_->btnMenu->position().x), -side(menuX));

  send(optMenu::kRightHandedCode);
  EXPECT_EQ(table_->organizacao, 1);
  EXPECT_EQ(t_.settings().getIntegerForKey("varOrganizacao", 0), 1);
  EXPECT_FLOAT_EQ(table_->stockRect.midX(), stockX);
  EXPECT_FLOAT_EQ(table_->btnMenu->position().x, menuX);
}

TEST_F(Commands, ResetInTheOptionsPutsTheTableSettingsBack) {
  optMenu* menu = openOptions();
  ASSERT_NE(menu, nullptr);
  send(optMenu::kLeftHandedCode);
  send(optMenu::kHelpOffCode);
  // send() does not touch the menu's buttons, so they are set by hand to agree with the two codes
  // above: left hand chosen, help off.
  for (optMenu::BinaryOption& option : menu->varBinaryOptions) {
    option.first->mSetSelected(true);
    option.second->mSetSelected(false);
  }
  for (optMenu::OnOffOption& option : menu->varOnOffOptions)
    if (option.onCode == optMenu::kHelpOnCode) option.button->mSetSelected(false);

  send(optMenu::kResetConfirmedCode);
  EXPECT_EQ(table_->organizacao, 1);
  EXPECT_TRUE(table_->dicaSelec);
  EXPECT_EQ(t_.settings().getIntegerForKey("varOrganizacao", 0), 1);

  // Without the menu the reset has nothing to reset.
  send(optMenu::kBackCode);
  // The menu is closed first, and the left hand is chosen again so that a reset that still worked
  // would show as organizacao going back to 1.
  send(optMenu::kLeftHandedCode);
  send(optMenu::kResetConfirmedCode);
  EXPECT_EQ(table_->organizacao, 2);
}

// Undo takes the player back into the same game, so it clears the pending ad flag; a new game and
// a restart each show the interstitial as the menu closes.
TEST_F(Commands, TheLossMenusUndoShowsNoInterstitialItsNewGameAndRestartDo) {
  ASSERT_NE(table_->varAdInterstitial, nullptr);
  ASSERT_TRUE(table_->varAdInterstitial->isLoaded());
  pmdEngine& game = t_.game();

  // The two waste piles are added together, so the test need not know which of them a turned card
  // lands on.
  const size_t trashBefore = game.trash1.size() + game.trash2.size();
  // The state is saved before the turn to give the undo something to return to.
  game.pmdUndoSave();
  game.pmdStock2Trash();
  ASSERT_NE(game.trash1.size() + game.trash2.size(), trashBefore);
  table_->hintCursor = 2;
  perdeuMenu* menu = openLossMenu();
  ASSERT_NE(menu, nullptr);
  table_->interstitialAfterLossMenu = true;
  send(21204);
  EXPECT_EQ(table_->lossMenu, nullptr);
  EXPECT_FALSE(isChild(menu));
  EXPECT_FALSE(table_->interstitialAfterLossMenu);
  EXPECT_FALSE(interstitialShowing());
  EXPECT_EQ(game.trash1.size() + game.trash2.size(), trashBefore);
  EXPECT_EQ(table_->hintCursor, 0);

  const struct {
    int code;
    // Null for the restart, where no scheduled deal is checked.
    const char* deals;  // what the choice starts
  } cases[] = {{21202, "msAuxNewGameEnd"}, {21203, nullptr}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.code);
    // The ad of the previous round has to be gone, or it would pass for the one this choice should
    // show.
    table_->mscHideInterstitialAd();
    t_.settle();
    ASSERT_FALSE(interstitialShowing());
    ASSERT_NE(openLossMenu(), nullptr);
    send(each.code);
    EXPECT_EQ(table_->lossMenu, nullptr);
    EXPECT_TRUE(table_->interstitialAfterLossMenu);
    EXPECT_TRUE(interstitialShowing());
    if (each.deals) {
      EXPECT_TRUE(table_->isScheduled(each.deals));
    }
  }
}

// The menu is attached by hand, so no game has to be won. Code 5003 must do three things at once:
// remove the menu, show the ad and schedule the deal.
TEST_F(Commands, TheVictoryMenusContinueClosesItWithAnInterstitialAndDeals) {
  vitoriaMenu* menu = vitoriaMenu::create(table_, table_->engine.get());
  ASSERT_NE(menu, nullptr);
  table_->addChild(menu, mainScene::kMenuZOrder);
  table_->victoryMenu = menu;
  send(5003);
  EXPECT_EQ(table_->victoryMenu, nullptr);
  EXPECT_FALSE(isChild(menu));
  EXPECT_TRUE(interstitialShowing());
  EXPECT_TRUE(table_->isScheduled("msAuxNewGameEnd"));
}

// With an end menu open, mscFixAdPos() must bring the ad to the place that menu gives; with none
// open, it must leave the ad alone.
TEST_F(Commands, TheHouseAdFollowsTheOpenEndMenu) {
  Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, 480, 320);
  t_.advance(1.0f);
  ASSERT_NE(table_->varAdHouse, nullptr);
  table_->mscShowHouseAd();
  t_.settle();
  engine::Node* scene = t_.fx().director().runningScene();
  // The ad hangs in the running scene, not under the table, and is found by a name built from its
  // identifier.
  const std::string name = "vxAd" + std::to_string(table_->varAdHouse->adIdentifier());
  auto adAt = [&] {
    engine::Node* node = scene->childByName(name);
    // A missing ad gives (-1, -1), so a lookup that fails does not crash the test.
    return node ? node->position() : engine::Vec2(-1.0f, -1.0f);
  };
  ASSERT_NE(scene->childByName(name), nullptr);

  // With neither end menu open the ad stays where it is.
  table_->mscSetAdPos({3.0f, 4.0f});
  // The position is read back and not assumed to be (3, 4), so the test holds only that it does
  // not move.
  const engine::Vec2 parked = adAt();
  table_->mscFixAdPos(0.0f);
  EXPECT_EQ(adAt(), parked);

  perdeuMenu* loss = openLossMenu();
  ASSERT_NE(loss, nullptr);
  table_->mscSetAdPos(loss->gmGetAdPosition());
  const engine::Vec2 atLoss = adAt();
  // Moved away on purpose, so that a call that did nothing would be noticed.
  table_->mscSetAdPos({3.0f, 4.0f});
  table_->mscFixAdPos(0.0f);
  EXPECT_EQ(adAt(), atLoss);
  EXPECT_NE(atLoss, parked);
  // This flag is global and outlives the test, so it is put back for the tests that follow.
  globalScreenMetricsAvailable = false;
}

// The ad is created for a 480 x 320 screen and shown on a 640 x 640 one. It must take its width
// from the loss panel and half of that as its height, to within one unit, and follow the panel
// when the screen changes back while the menu is open.
TEST_F(Commands, TheHouseAdTakesTheWholeWidthOfThePanelAfterTheScreenChanged) {
  Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, 480, 320);
  t_.advance(1.0f);
  ASSERT_NE(table_->varAdHouse, nullptr);  // made for 480 x 320
  // The window grows to a square before the game is lost.
  Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, 640, 640);
  t_.fx().setVisibleSize(640.0f, 640.0f);
  // The new metrics and visible size are in place before the event, since the layout it starts
  // works with them.
  t_.fx().director().eventDispatcher().dispatchCustomEvent(EVENT_ORIENTATION_CHANGED);
  t_.settle();
  table_->msMenuShowPerdeu();
  t_.settle();
  ASSERT_NE(table_->lossMenu, nullptr);
  const engine::LayerColor* panel = table_->lossMenu->varPanel;
  const engine::Node* ad = t_.fx().director().runningScene()->childByName(
      "vxAd" + std::to_string(table_->varAdHouse->adIdentifier()));
  ASSERT_NE(ad, nullptr);
  EXPECT_NEAR(ad->boundingBox().size.width, panel->contentSize().width, 1.0f);
  EXPECT_NEAR(ad->boundingBox().size.height, panel->contentSize().width * 0.5f, 1.0f);
  EXPECT_EQ(ad->position(), table_->lossMenu->gmGetAdPosition());
  // Turned back, the panel and its ad shrink together.
  Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, 480, 320);
  t_.fx().setVisibleSize(480.0f, 320.0f);
  t_.fx().director().eventDispatcher().dispatchCustomEvent(EVENT_ORIENTATION_CHANGED);
  t_.settle();
  // Looked up again by name, because the change of size may have put a new node in place of the
  // old one.
  const engine::Node* after = t_.fx().director().runningScene()->childByName(
      "vxAd" + std::to_string(table_->varAdHouse->adIdentifier()));
  ASSERT_NE(after, nullptr);
  EXPECT_NEAR(after->boundingBox().size.width, table_->lossMenu->varPanel->contentSize().width, 1.0f);
  globalScreenMetricsAvailable = false;
}

// The whole list of calls is compared, so their order counts and an extra call fails. The
// orientation constants serve here as command codes, while other tests store them as setting
// values.
TEST_F(Commands, HostCallsOfTheButtonsAndOptions) {
  HostCalls host;
  testsupport::EngineLogCapture log;
  press(table_->btnGames);
  send(optMenu::kSupportWebsiteTag);
  send(optMenu::kSupportEmailTag);
  send(optMenu::kOrientationFree);
  send(optMenu::kOrientationPortrait);
  send(optMenu::kOrientationLandscape);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"onGames", "onHelp", "nativeSendEmail", "setOrientationLockFree",
                                                  "setOrientationLockPortrait", "setOrientationLockLandscape"}));
  // Each lock is logged exactly once, so a repeated request to the host would show up here.
  EXPECT_EQ(log.count("setOrientationLockFree ------------------"), 1);
  EXPECT_EQ(log.count("setOrientationLockPortrait ------------------"), 1);
  EXPECT_EQ(log.count("setOrientationLockLandscape ------------------"), 1);
}

// Night mode is on so that there is an overlay to compare with: the notice must lie above it to
// stay readable.
TEST_F(Commands, TheHostsNoticeShowsItsWordsOverEverythingForAMoment) {
  table_->mscSetNightMode(true);
  auxShowHostNotice(vxGamesMainScene::kNoticeNoEmail);
  const auto notice = [this] { return table_->childByName(vxGamesMainScene::kNoticeName); };
  ASSERT_NE(notice(), nullptr);
  EXPECT_GT(notice()->localZOrder(), table_->varNightOverlay->localZOrder());
  ASSERT_FALSE(notice()->children().empty());
  const auto* words = dynamic_cast<const vwLabel*>(notice()->children().front());
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words->string(), vwLocalizedStringS("avisoSEMEMAIL", ""));
  EXPECT_FALSE(words->string().empty());
  // Inside the screen, at its top.
  const engine::Rect band = notice()->boundingBox();
  EXPECT_GE(band.minX(), 0.0f);
  EXPECT_LE(band.maxX(), vkLib::varScreenSize.width);
  // The y axis points up, so a lower edge beyond half the height puts the notice in the upper
  // half.
  EXPECT_GT(band.minY(), vkLib::varScreenSize.height / 2.0f);
  auxShowHostNotice(vxGamesMainScene::kNoticeCannotOpen);  // the newer replaces it
  // Counts the children by hand, because a lookup by name returns a single node and would hide a
  // second notice.
  int shown = 0;
  for (const engine::Node* child : table_->children()) shown += child->name() == vxGamesMainScene::kNoticeName ? 1 : 0;
  EXPECT_EQ(shown, 1);
  t_.advance(4.0f);
  EXPECT_EQ(notice(), nullptr);
  auxShowHostNotice(42);  // unknown: nothing
  EXPECT_EQ(notice(), nullptr);
}

// A yes must reach the host, set the flag in memory, store it and close the dialog. The dialog is
// placed by hand and the service must start disabled, or the later checks would prove nothing.
TEST_F(Commands, YesInTheLeaderboardDialogEnablesTheServiceForGood) {
  HostCalls host;
  ASSERT_FALSE(table_->gameCenterEnabled);
  table_->openDialog = GenericDialog::createWarning(table_, "x", 665000);
  ASSERT_NE(table_->openDialog, nullptr);
  table_->addChild(table_->openDialog, mainScene::kMenuZOrder);
  send(1005);
  EXPECT_EQ(host.calls, std::vector<std::string>{"nativeOnLeaderboardCliked"});
  EXPECT_TRUE(table_->gameCenterEnabled);
  EXPECT_TRUE(t_.settings().getBoolForKey("varGameCenterEnabled", false));
  EXPECT_EQ(table_->openDialog, nullptr);
}

// The first call leaves the blink scheduled, so the second shows that with dicaSelec off the
// handler also stops a blink already running.
TEST_F(Commands, AClosedInterstitialRestartsTheBlinkOnlyWhenBlinkingIsOn) {
  table_->dicaSelec = true;
  table_->ADCEVOnCloseAdInterstitial();
  EXPECT_TRUE(table_->isScheduled(mainScene::kBlinkKey));
  table_->dicaSelec = false;
  table_->ADCEVOnCloseAdInterstitial();
  EXPECT_FALSE(table_->isScheduled(mainScene::kBlinkKey));
}

// The same code is sent with the flag off and then on, so the flag alone decides whether the hint
// is scheduled.
TEST_F(Commands, TheTutorialMenuStartsTheFirstHintOnlyDuringTheTutorial) {
  table_->flagTutorial = false;
  send(5825);
  EXPECT_FALSE(table_->isScheduled("msRunFirstHint"));
  table_->flagTutorial = true;
  send(5825);
  EXPECT_TRUE(table_->isScheduled("msRunFirstHint"));
}

// These codes must be accepted, as send() checks, but have no effect. 1057 is the no of a dialog,
// and none is open here.
TEST_F(Commands, CodesOfNoMeaningHereChangeNothing) {
  const bool sound = table_->varSoundEnabled;
  const int level = t_.game().newLevel;
  for (int code : {555002, 555008, 555013, 555020, 555024, 1057, 42}) send(code);
  EXPECT_EQ(table_->varSoundEnabled, sound);
  EXPECT_EQ(t_.game().newLevel, level);
  EXPECT_EQ(table_->optionsMenu, nullptr);
  EXPECT_EQ(table_->openDialog, nullptr);
}

// The sizes go up, turn and come back to the first. The layer may reach beyond the screen, so its
// edges are tested with "at most" and "at least", not for equality.
TEST_F(Commands, TheNightLayerCoversTheScreenAfterEveryChangeOfSize) {
  press(table_->btnDayNightLandscape);
  ASSERT_NE(table_->varNightOverlay, nullptr);
  // Full screen, then a turn, then back: a window growing past its first size as F11 makes it.
  for (const engine::Size screen : {engine::Size(1920, 1080), engine::Size(1080, 1920), engine::Size(480, 320)}) {
    t_.fx().setVisibleSize(screen.width, screen.height);
    t_.fx().director().eventDispatcher().dispatchCustomEvent(EVENT_ORIENTATION_CHANGED);
    t_.settle();
    const engine::Rect night = table_->varNightOverlay->boundingBox();
    EXPECT_LE(night.minX(), 0.0f);
    EXPECT_LE(night.minY(), 0.0f);
    EXPECT_GE(night.maxX(), screen.width) << screen.width << "x" << screen.height;
    EXPECT_GE(night.maxY(), screen.height) << screen.width << "x" << screen.height;
  }
}

TEST_F(Commands, GoingToTheBackgroundTurnsNightModeOffAndSaves) {
  press(table_->btnDayNightLandscape);
  ASSERT_NE(table_->varNightOverlay, nullptr);
  ASSERT_TRUE(table_->btnDayNightLandscape->varSelected);
  // One press selects both day/night buttons, so the state looks the same after a rotation.
  ASSERT_TRUE(table_->btnDayNightPortrait->varSelected);
  // Any older save is removed first, so a file found later was written on going to the background.
  std::filesystem::remove(t_.game().saveFilePath);

  table_->mcsEvGoBackGround();
  EXPECT_EQ(table_->varNightOverlay, nullptr);
  EXPECT_FALSE(table_->btnDayNightLandscape->varSelected);
  EXPECT_FALSE(table_->btnDayNightPortrait->varSelected);
  EXPECT_TRUE(std::filesystem::exists(t_.game().saveFilePath));

  // The day/night button toggles back.
  press(table_->btnDayNightPortrait);
  EXPECT_NE(table_->varNightOverlay, nullptr);
  press(table_->btnDayNightPortrait);
  EXPECT_EQ(table_->varNightOverlay, nullptr);
}

// The five-second move is still running when the rotation comes, so a count of zero means it was
// stopped, not that it ended by itself.
TEST_F(Commands, RotationStopsTheHintBlinkAndLaysOutAMomentLater) {
  table_->btnHintLandscape->runAction(engine::MoveTo::create(5.0f, {0.0f, 0.0f}));
  table_->mcsEvScreenRotate();
  EXPECT_EQ(table_->btnHintLandscape->numberOfRunningActions(), 0u);
  EXPECT_TRUE(table_->isScheduled(mainScene::kLayoutKey));
  t_.advance(0.15f);
  EXPECT_FALSE(table_->isScheduled(mainScene::kLayoutKey));
}

// Pyramid cards whose sprite is not at its slot's place.
int pyramidCardsAway(mainScene& table) {
  int away = 0;
  for (size_t slot = 0; slot < table.pyramidRects.size(); ++slot) {
    const Card* card = table.engine->pyramid[slot].card;
    const vkCardsController* sprite = card ? table.msAuxSpriteOf(card) : nullptr;
    if (sprite && sprite->position() != table.pyramidRects[slot].origin) ++away;
  }
  return away;
}

// From 480 x 320 to 600 x 400 the orientation stays landscape, so the layout is done inside the
// event, with neither the delayed layout nor the glide of the cards scheduled.
TEST_F(Commands, AWindowResizedOnTheSameAxisIsLaidOutWithEveryCardInPlaceAtOnce) {
  Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, 480, 320);  // the window as laid out
  // Laid out once by hand, so that the table has taken in the 480 x 320 metrics before the size
  // changes.
  table_->msDoLayout(0.0f);
  t_.settle();
  const engine::Rect apexBefore = table_->pyramidRects[0];
  // The host reports the window's new pixels, then the rotation event.
  t_.fx().setVisibleSize(600.0f, 400.0f);  // 3:2 landscape, as before, larger
  Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, 600, 400);
  t_.fx().director().eventDispatcher().dispatchCustomEvent("orientationchanged");
  EXPECT_FALSE(table_->isScheduled(mainScene::kLayoutKey));
  EXPECT_FALSE(table_->isScheduled(mainScene::kMoveElementsKey));
  EXPECT_NE(table_->pyramidRects[0], apexBefore);
  EXPECT_EQ(pyramidCardsAway(*table_), 0);
  t_.fx().advance(0.0f);  // the next frame: nothing glides back
  EXPECT_EQ(pyramidCardsAway(*table_), 0);
  // The card size must have followed the slots, or the cards would be in place but drawn at the
  // old scale.
  EXPECT_FLOAT_EQ(table_->varCardSize.width, table_->pyramidRects[0].size.width);
}

// The counterpart of the resize test: the same event without new metrics goes through the delayed
// layout.
TEST_F(Commands, ARotationEventWithoutANewWindowSizeKeepsThePause) {
  // An ad shown sends the rotation event too; the window is as it was.
  t_.fx().director().eventDispatcher().dispatchCustomEvent("orientationchanged");
  EXPECT_TRUE(table_->isScheduled(mainScene::kLayoutKey));
}

// A turn from landscape to portrait takes the slow path: the layout runs after a pause and the
// cards then move over time. Compare the resize on one axis, where they jump at once.
TEST_F(Commands, TurningThePhoneKeepsThePauseAndTheCardsGlide) {
  t_.fx().setVisibleSize(320.0f, 480.0f);  // portrait now
  Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, 320, 480);
  t_.fx().director().eventDispatcher().dispatchCustomEvent("orientationchanged");
  EXPECT_TRUE(table_->isScheduled(mainScene::kLayoutKey));
  t_.advance(0.15f);  // laid out; the cards set off
  EXPECT_TRUE(table_->isScheduled(mainScene::kMoveElementsKey));
  // Long enough for the cards to set off but too short for them to arrive, which the next check
  // relies on.
  t_.advance(0.12f);
  EXPECT_GT(pyramidCardsAway(*table_), 0) << "still gliding";
  t_.settle();
  EXPECT_EQ(pyramidCardsAway(*table_), 0);
}

// The reshuffle is reached by emptying the stock and using up its turns. One press then counts a
// shuffle, turns the top card over and starts the animation, and afterwards no further shuffle is
// offered.
TEST_F(Commands, TheStockButtonGathersTheCardsAndDealsThemOutAgain) {
  pmdEngine& game = t_.game();
  while (!game.stock.empty()) game.pmdStock2Trash();
  // With no stock turns left, the button shuffles instead of rebuilding the stock.
  game.stockTurns = game.maxStockTurns;
  // The cards were moved in the engine only, so their sprites are sent to the waste piles before
  // the button is pressed.
  table_->msDoMoveElements(0.0f);
  t_.settle();
  ASSERT_TRUE(game.pmdShuffleEnabled());
  // The last card of a waste pile is its visible top; the second pile serves when the first is
  // empty.
  Card* top = game.trash1.empty() ? game.trash2.back() : game.trash1.back();
  vkCardsController* topSprite = table_->msAuxSpriteOf(top);
  ASSERT_NE(topSprite, nullptr);
  press(table_->btnStock);
  EXPECT_EQ(game.shufflesUsed, 1);
  EXPECT_TRUE(topSprite->cdIsFlipped());
  // The gathered card is raised in the drawing order while it travels.
  EXPECT_EQ(topSprite->localZOrder(), 200);
  EXPECT_GT(topSprite->numberOfRunningActions(), 0u);
  EXPECT_TRUE(table_->isScheduled(mainScene::kMoveElementsKey));
  t_.settle();
  EXPECT_FALSE(game.pmdShuffleEnabled());
  // An empty result means the helper found nothing wrong with the table after the cards were dealt
  // out again.
  EXPECT_EQ(testsupport::tableInvariantProblem(game), std::nullopt);
}

}  // namespace
