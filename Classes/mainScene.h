// The Pyramid table: owns the rules engine and shows its state with the deck
// of card sprites, the placeholders, the toolbar, the score column and the
// menus it opens. The application runs it as its one scene:
//
//   engine::Scene* scene = mainScene::createScene();  // the table inside
#pragma once

#include "Classes/pmdStatistics.h"
#include "cardsLib/vkCardsMainScene.h"

#include "platform/engine/CrashGuard.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/KeyCode.h"
#include "solver/pmdSolverWorker.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Node;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

class GenericDialog;
class optMenu;
class perdeuMenu;
class pmdEngine;
class statisticsView;
class tutorialMenu;
class vitoriaMenu;
class vkCardsController;
class vwButton;
class vwLabel;

class mainScene : public vkCardsMainScene {
 public:
  static constexpr int kSlotCount = 28;
  static constexpr int kRowCount = 7;

  // Button tags.
  static constexpr int kTagNewGame = 5001;
  static constexpr int kTagUndo = 5002;
  static constexpr int kTagMenu = 5003;
  static constexpr int kTagStock = 5004;
  static constexpr int kTagHint = 5005;
  static constexpr int kTagGames = 5006;
  static constexpr int kTagDayNight = 5007;
  static constexpr int kTagRanking = 5008;
  static constexpr int kButtonGroup = 185;
  // The statistics view on the options menu's statistics page.
  static constexpr int kTagStatisticsView = 5100;

  // Pyramid layout styles: centred on the screen, or beside the pile column.
  static constexpr int kPyramidStyleScreen = 1080;
  static constexpr int kPyramidStyleBesidePiles = 1081;

  // Drawing orders on the table.
  static constexpr int kPlaceholderZOrder = 1;
  static constexpr int kStockZOrder = 10;      // + index from the bottom
  static constexpr int kPyramidZOrder = 10;    // + row
  static constexpr int kPileZOrder = 30;       // + index, waste and removed piles
  static constexpr int kDraggedZOrder = 50;
  static constexpr int kMenuZOrder = 100;
  static constexpr int kStockButtonZOrder = 100;

  // Keys of the one-shot calls; the card base cancels kMoveElementsKey on a
  // face switch, so every deferred redraw must use it.
  static constexpr const char* kMoveElementsKey = "msDoMoveElements";
  static constexpr const char* kLayoutKey = "msDoLayout";
  static constexpr const char* kCheckVictoryKey = "msAuxCheckVictory";
  static constexpr const char* kBlinkKey = "msBlinkDica";
  static constexpr const char* kRunHintKey = "msRunHint";

  static constexpr const char* kSaveGuardKey = "sucessLoadFromDisk";
  // Beside the saved game: written when restoring it crashed the game.
  static constexpr const char* kRestoreCrashSuffix = ".crashed";

  // A new engine scene holding the table; without the table when its
  // creation fails. Autoreleased.
  static engine::Scene* createScene();

  mainScene();
  ~mainScene() override;
  mainScene(const mainScene&) = delete;
  mainScene& operator=(const mainScene&) = delete;

  using vkCardsMainScene::init;
  // The whole creation: bases, settings, the game (restored or dealt),
  // placeholders, buttons, labels, layout and ads.
  bool init(int colourType, bool flag) override;

  // --- creation -------------------------------------------------------------
  void msMenuShowTutorial(float delta);

  // --- layout -----------------------------------------------------------------
  void msDoLayout(float delta);
  void msDoLayoutAuxCalulateCardSize43();
  void msDoLayoutAuxCalulateCardSize32();
  void msDoLayoutAuxCalulateCardSize169();
  void msDoLayoutAuxCalulateCardSize21();
  void msDoLayout43();
  void msDoLayout32();
  void msDoLayout169();
  void msDoLayout21();
  void msDoPyramidLayout(int style);
  void msUpdateCardsBacks();
  [[nodiscard]] static std::string getLargerHintString();

  // --- touches ----------------------------------------------------------------
  bool mscOnTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void mscOnTouchMoved(engine::Touch* touch, engine::Event* event) override;
  bool mscOnTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void mscOnTouchCancelled(engine::Touch* touch, engine::Event* event) override;
  void mscOnDoubleTap() override;
  // The tap at varLastTouchLocation; true when something was hit.
  bool onTouchProcessor();
  // The drop of draggedCard; true when a move was made.
  bool onDragProcessor();

  // --- keys -------------------------------------------------------------------------
  // The places a tap or the keyboard plays: pyramid positions 0..27 and the piles.
  static constexpr int kPlaceStock = 100;
  static constexpr int kPlaceWaste1 = 101;
  static constexpr int kPlaceWaste2 = 102;
  void onEnter() override;
  void onExit() override;
  // Arrows move the focus, Enter (and Space while the focus shows) plays it.
  void onKeyPressed(engine::KeyCode key, engine::Event* event) override;
  // The focus one step towards (dx, dy) (y up); the first step only shows it.
  void msMoveKeyFocus(float dx, float dy);
  // The focused place played as a tap would (first shows the focus when hidden).
  void msPlayKeyFocus();
  void msHideKeyFocus();
  [[nodiscard]] bool msKeyFocusShown() const { return keyFocusShown; }
  // The focused place (kept on a playable place).
  [[nodiscard]] int msKeyFocus() const { return keyFocus; }
  // The frame drawn around the focused place; null before the first key.
  [[nodiscard]] const engine::Node* msKeyFocusFrame() const { return keyFocusFrame; }
  // Where the focus may stand now: the pyramid positions of free cards and of
  // cards a hint names (a card paired with its only coverer), then the stock and the waste piles.
  [[nodiscard]] std::vector<int> msKeyFocusPlaces() const;
  // A place's rectangle on the table (the stock: the whole fanned pile).
  [[nodiscard]] engine::Rect msPlaceRect(int place) const;
  // What a tap at p plays: the whole stock, a waste pile, or the front-most pyramid card there.
  [[nodiscard]] std::optional<int> msPlaceAt(engine::Vec2 p) const;
  // The engine's move for a tap on the place (a wobble when it refuses), then the hints.
  void msPlayPlace(int place);

  // --- redraw -------------------------------------------------------------------
  void msDoMoveElements(float delta) override;
  void msAuxUpdateBadgeImage();
  void msRemoveFrontCards() override;
  void msReloadCards() override;

  // --- game flow ------------------------------------------------------------------
  void msAuxNewGame(float delta);
  void msAuxNewGameEnd(float delta);
  void msAuxRestartGame(float delta);
  void msAuxUndoGame(float delta);
  void msAuxCheckVictory(float delta);
  void msMenuShowVitoria(float delta);
  void msMenuShowPerdeu();
  void msMenuHideVitoria();
  void msMenuHidePerdeu();
  void msMenuHideConfig();
  void msMenuHideNewGame();
  // No options menu, dialog, victory or loss menu is open.
  [[nodiscard]] bool msAuxPopupShouldOpen() const;
  void msIntGameCenter(float delta);
  void msOpenGameCenter(float delta);
  // The parameters of the "novojogo" analytics event.
  [[nodiscard]] std::map<std::string, std::string> newGameParameters() const;

  // --- hints ----------------------------------------------------------------------
  void msRunHint(float delta);
  void msRunFirstHint(float delta);
  void msBlinkDica(float delta);
  // The level 1 text of a hint pair of values x and y (y 0 for a lone King).
  [[nodiscard]] static std::string msAuxHintText(int x, int y);

  // --- toolbar, commands, lifecycle ---------------------------------------------------
  void mscvkWBTouchEnded(engine::Touch* touch, engine::Event* event, vwButton* button) override;
  bool mscOnMenuButtonPressed(int code) override;
  void msMenuShowConfig(float delta);
  // The stock button: gathers the waste piles and the pyramid and reshuffles.
  void msAuxShuffle();
  void mcsEvGoBackGround() override;
  void mcsEvScreenRotate() override;
  void mscFixAdPos(float delta) override;
  void ADCEVOnCloseAdInterstitial() override;

  // --- statistics -------------------------------------------------------------------
  // statistics.txt in the data folder.
  [[nodiscard]] static std::string msAuxStatisticsPath();
  void msAuxLoadStatistics();
  // A game counts once a card was removed or the stock turned by the player.
  [[nodiscard]] bool msAuxGameInPlay() const;
  // A game resumed already won was counted before it was saved.
  void msAuxNoteResumedGame();
  // Once per won deal, however often its victory is seen.
  void msAuxRecordWonGame();
  // A game in play that was not won, given up for a new deal or a restart.
  void msAuxRecordAbandonedGame();
  [[nodiscard]] statisticsView* msAuxCreateStatisticsView(engine::Size size) const;
  void msAuxAddStatisticsPage(optMenu* menu);
  // The view on the open options menu, or null.
  [[nodiscard]] statisticsView* msAuxStatisticsViewOnMenu() const;
  // Builds the open menu's view again (new figures or colours).
  void msAuxRefreshStatisticsView();
  // --- the solver at the table (mainSceneSolver.cpp) --------------------------------
  // What the solver knows of the table: the mark shows only when it is lost.
  enum class SolverState { Thinking, Winnable, Lost, Unknown };
  static constexpr int kTagSolverOffer = 5009;
  static constexpr int32_t kSolverMarkTag = 555030;
  static constexpr int32_t kSolverMarkOnCode = 555031;
  static constexpr int32_t kSolverMarkOffCode = 555032;
  static constexpr const char* kSolverMarkKey = "varSolverMark";
  static constexpr const char* kSolverPollKey = "msSolverPoll";
  // Sends the table to the solver when it changed; called after every redraw.
  void msSolverWatch();
  // Takes the solver's answer when it is there.
  void msSolverPoll(float delta);
  // The next move of a winning line, shown as a hint shows a pair.
  void msSolverShowMove();
  // Undoes back to the newest position that can still be won.
  void msSolverTakeOffer();
  void msSolverSetMarkEnabled(bool on);
  // "winnable", "lost", "unknown", "thinking", or "off" with the mark switched off.
  [[nodiscard]] const char* msSolverStateName() const;
  void mscOnTwoFingerTap(float delta) override;
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;

  // --- helpers ----------------------------------------------------------------------
  // The deck sprite of a card, or null for a card without one.
  [[nodiscard]] vkCardsController* msAuxSpriteOf(const Card* card) const;
  // Row 0..6 of a pyramid position.
  [[nodiscard]] static int msAuxRowOfSlot(int slot);

  // --- table state ------------------------------------------------------------------
  vkCardsController* stockPlaceholder = nullptr;
  vkCardsController* waste1Placeholder = nullptr;
  vkCardsController* waste2Placeholder = nullptr;
  vkCardsController* removedPlaceholder = nullptr;
  std::array<vkCardsController*, kSlotCount> slotPlaceholders{};
  float rowStepFactor = 0.0f;  // row distance as a fraction of the card height
  bool interstitialAfterLossMenu = false;
  bool gameCenterEnabled = false;
  std::array<double, 3> maxPontos{};  // best run points by level − 1
  double maxPartidaPontos = 0.0;
  double maxPartidas = 0.0;
  bool dicaSelec = false;  // playable-card highlighting and hint blinking
  bool configWarningPending = false;
  perdeuMenu* lossMenu = nullptr;
  vitoriaMenu* victoryMenu = nullptr;
  optMenu* optionsMenu = nullptr;
  vwLabel* badgeCountLabel = nullptr;
  vwLabel* gamePointsCaption = nullptr;
  vwLabel* gamePointsLabel = nullptr;
  vwLabel* gameRecordLabel = nullptr;
  vwLabel* totalPointsCaption = nullptr;
  vwLabel* totalPointsLabel = nullptr;
  vwLabel* levelRecordLabel = nullptr;
  vwLabel* gainLabel = nullptr;
  int64_t lastShownGamePoints = 0;
  std::unique_ptr<pmdEngine> engine;
  engine::Rect stockRect;
  engine::Rect stockFanRect;  // the whole fanned stock
  engine::Rect waste1Rect;
  engine::Rect waste2Rect;
  engine::Rect removedRect;
  std::array<engine::Rect, kSlotCount> pyramidRects{};
  std::array<int32_t, kSlotCount> slotZOrder{};
  float topMargin = 0.0f;
  float cardGap = 0.0f;
  int32_t organizacao = 1;  // 1 right-handed, 2 left-handed
  int32_t hintCursor = 0;   // next hint to show
  engine::Sprite* badgeSprite = nullptr;
  vwButton* btnNewLandscape = nullptr;
  vwButton* btnUndoLandscape = nullptr;
  vwButton* btnMenu = nullptr;
  vwButton* btnGames = nullptr;
  vwButton* btnHintLandscape = nullptr;
  vwButton* btnDayNightLandscape = nullptr;
  vwButton* btnRanking = nullptr;
  vwButton* btnNewPortrait = nullptr;
  vwButton* btnUndoPortrait = nullptr;
  vwButton* btnHintPortrait = nullptr;
  vwButton* btnDayNightPortrait = nullptr;
  vwButton* btnStock = nullptr;
  vkCardsController* draggedCard = nullptr;
  vkCardsController* dropTarget = nullptr;  // the card highlighted under the dragged one
  vwLabel* hintLabel = nullptr;
  bool flagTutorial = false;  // the first tutorial hint is still to come
  GenericDialog* openDialog = nullptr;  // the open generic dialog, or null
  pmdStatistics statistics;
  bool statisticsWinCounted = false;  // the deal on the table was counted as won
  // The solver at the table.
  std::unique_ptr<pmdSolverWorker> solverWorker;
  SolverState solverState = SolverState::Thinking;
  bool solverMarkEnabled = true;
  vwLabel* solverMark = nullptr;           // "no win left", over the score column
  vwButton* solverOfferButton = nullptr;   // back to the last position that can be won
  std::optional<pmdSolverTable> solverAsked;  // the table last sent
  uint64_t solverJob = 0;
  std::vector<pmdSolverMove> solverLine;      // a winning line from the table
  std::optional<size_t> solverBackTo;         // undo depth of the newest winnable position
  bool solverMoveWanted = false;              // asked for while the solver was thinking

 private:
  // --- touches and keys ---
  // The timers a played touch restarts, before the move.
  void scheduleAfterTableTouch();
  // The redraw and the tutorial hints after a played touch.
  void redrawAfterTableTouch();
  // No menu or dialog lies over the table.
  [[nodiscard]] bool tableTakesKeys() const;
  // The focus place nearest to `from`, that way when a direction is given; -1 for none.
  [[nodiscard]] int nearestFocusPlace(engine::Vec2 from, std::optional<engine::Vec2> direction) const;
  void keepKeyFocusOnAPlace();
  void drawKeyFocus();
  int keyFocus = kPlaceStock;
  bool keyFocusShown = false;
  engine::Node* keyFocusFrame = nullptr;
  engine::RefPtr<engine::EventListenerTouchOneByOne> keyFocusTouchListener;
  static constexpr int kCardMoveTag = 7301;  // the moves that carry a card to its place
  // The window's pixels (as the host reported them) at the last layout; none before the first.
  engine::Size varLaidOutWindow;
  int varLaidOutOrientation = 0;
  bool varPlacingAtOnce = false;  // msDoMoveElements puts cards in place without gliding

  // --- commands ---
  // msBlinkDica in 8 s when blinking is on.
  void scheduleBlinkCheck();
  // The leaderboards in 0.1 s, or the offer to enable them.
  void scheduleLeaderboards();
  // Removes the options menu; a changed level deals a new game in 0.2 s.
  void closeOptionsMenu();
  // Removes the loss menu and its house ad; the interstitial when asked for.
  void closeLossMenu();
  // The level of the next deal, stored; the first change of a visit warns.
  void chooseLevel(int level);

  void readStoredSettings();
  // The victory's records and achievement, stored and submitted.
  void msAuxStoreLevelRecord();
  // The achievement's games, 0 when none was awarded.
  int64_t msAuxAwardAchievement();
  void msAuxSaveStatistics();
  void msAuxStoreGameCount();
  void msAuxStoreGameRecord();
  // The options menu, the dialog and the keyboard focus give way to the victory or loss menu.
  void msAuxCloseForEndMenu();
  // A jump in place of a table sprite, and the hint text shown and faded.
  void msAuxJump(engine::Node* node, int jumps) const;
  // A hint's jumps: the first card (or place), then the second if any.
  void msAuxJumpHinted(engine::Node* first, engine::Node* second = nullptr) const;
  void msAuxShowHintText(const std::string& text);
  // Restores the saved game or deals; true when the saved game resumes.
  bool msAuxStartGame();
  // After every step once the start has shown its table: a changed table
  // goes to the background writer, and a failed save is told once.
  void msAuxFollowPlay();
  void msAuxStartFollowingPlay();
  void msAuxTellSaveFailure();
  void createPlaceholders();
  void createSolverMark();
  // The mark and the offer shown as the solver's answer says, in the score column.
  void showSolverMark();
  void createButtons();
  void createLabels();
  [[nodiscard]] vwButton* createButton(int tag, const char* normal, const char* selected, const char* third,
                                       bool withAnchor);
  // A sprite counts as selected for a drop when it is the drop target or
  // shows the engine's selected card.
  [[nodiscard]] bool isMarkedSelected(const vkCardsController* sprite) const;
  [[nodiscard]] Card* cardDraggedAt(engine::Vec2 point);
  [[nodiscard]] Card* dropTargetFor(const Card* dragged);
  void highlightDropTarget(Card* dragged);
  void clearDropTargetLook();
  // Glides the sprite there, or puts it there at once while placing at once.
  void moveSpriteTo(vkCardsController* sprite, engine::Vec2 origin, float duration);
  // A window resized on the same axis (not a turn of the phone): true once
  // laid out, for another size of the same orientation.
  [[nodiscard]] bool isPlainResize() const;
  // The layout and the redraw now, every card put in its place without a glide.
  void relayoutAtOnce();
  void drawPyramid();
  void drawStock();
  void drawWastePile(const std::vector<Card*>& pile, engine::Rect rect, float duration);
  void drawRemoved();
  void drawLabels();
  void drawGain();
  [[nodiscard]] float stockStep() const;
  // Uniform 0..9 for the animation lengths.
  [[nodiscard]] static int randomStep();

  // The restore's crash marker stays armed until the resumed table is shown.
  std::unique_ptr<engine::CrashGuard> restoreGuard_;
  bool followingPlay_ = false;
  [[nodiscard]] std::string followPlayKey() const;
  bool saveFailureTold_ = false;
};
