// Creation of the table: stored settings, the start of the game (resumed or
// dealt), placeholders, buttons and labels.
#include "Classes/mainScene.h"

#include "Classes/pmdEngine.h"
#include "Classes/tutorialMenu.h"
#include "cardsLib/vkCardsController.h"
#include "platform/analytics/vxAyInterface.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"
#include "vwlib/vwUtil.h"
#include "vxLibGames/vxLibraryEntry.h"

#include "platform/engine/Director.h"
#include "platform/engine/EventListenerTouchOneByOne.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Sprite.h"

#include <new>

namespace {

// Passed with __LINE__ to the log helpers, so a log entry from init or createButton can be traced
// back to its place in the source.
constexpr const char* kSourceFile = "mainScene.cpp";
constexpr int kLightGreenTable = 1;
constexpr float kTutorialDelay = 0.8f;
constexpr float kStartDelay = 0.2f;
constexpr float kLayoutDelay = 0.1f;
constexpr float kFirstCheckDelay = 0.2f;
constexpr int kTutorialZOrder = 100;
// The base for the controls and the placeholders. It stays one below kPyramidZOrder and
// kStockZOrder (both 10), so cards are drawn over the empty places.
constexpr int kControlZOrder = 9;
// Each placeholder is created with this same rectangle, so they lie on top of one another until
// they are given their own positions.
const engine::Rect kPlaceholderRect(150.0f, 150.0f, 50.0f, 50.0f);
const engine::Color3B kYellow{255, 255, 0};

}  // namespace

engine::Scene* mainScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  if (!scene) return nullptr;
  auto* table = new (std::nothrow) mainScene();
  if (!table) return scene;
  if (!table->init(kLightGreenTable, false)) {
    // autorelease has not been called yet, so this function still owns the table and has to delete
    // it directly. The caller still gets a scene, just an empty one.
    delete table;
    return scene;
  }
  table->autorelease();
  scene->addChild(table);
  return scene;
}

mainScene::mainScene() {
  stockRect = stockFanRect = waste1Rect = waste2Rect = removedRect = engine::Rect();
  pyramidRects.fill(engine::Rect());
}

mainScene::~mainScene() {
  // The observer is registered under followPlayKey(), and the Director would go on holding it
  // after the table is gone. The null test covers a table destroyed when there is no Director.
  if (engine::Director* director = engine::Director::instance()) director->removeStepObserver(followPlayKey());
}

// The order of the steps matters. Settings come first, then the rules engine and its game, because
// createLabels reads engine->partidas; the nodes follow, and the layout runs once they exist. The
// result is false only when the base class fails, and then none of this has been set up.
bool mainScene::init(int colourType, bool flag) {
  if (!vkCardsMainScene::init(colourType, flag)) return false;

  hintCursor = 0;
  openDialog = nullptr;
  lossMenu = nullptr;
  victoryMenu = nullptr;
  optionsMenu = nullptr;

  readStoredSettings();
  msAuxLoadStatistics();
  mscUseBackgroundSprite("pyramid_background.png");

  // A stored "showtutorial" skips the tutorial menu and also clears flagTutorial, in memory and in
  // the store, so kTutorialCode will no longer schedule msRunFirstHint.
  if (varSettingsStore->getBoolForKey("showtutorial", false)) {
    flagTutorial = false;
    varSettingsStore->setBoolForKey("varFlagTutorial", false);
  } else {
    // At 0.8 s this comes after the start call (0.2 s), the second layout (0.1 s) and the first
    // victory check (0.2 s), so the tutorial opens over a table that is already set up.
    scheduleOnce([this](float delta) { msMenuShowTutorial(delta); }, kTutorialDelay, "msMenuShowTutorial");
  }

  // The member and the namespace share the name engine. Before :: the compiler ignores variables,
  // so engine::Scene still means the namespace while engine-> means this object.
  engine = std::make_unique<pmdEngine>();
  // The level has to be known before msAuxStartGame, which may deal a new game. Without a stored
  // level it is 1.
  engine->pmdSetNewLevel(varSettingsStore->getIntegerForKey("varLevel", 1), true);

  // The two starts differ in more than the scheduled call: a fresh deal starts following play at
  // once, while a resumed game does not start it here. This matters to mcsEvGoBackGround, which
  // saves the game only while followingPlay_ is set.
  if (msAuxStartGame()) {
    scheduleOnce([this](float delta) { msAuxUndoGame(delta); }, kStartDelay, "msAuxUndoGame");
  } else {
    scheduleOnce([this](float delta) { msAuxNewGame(delta); }, kStartDelay, "msAuxNewGame");
    msAuxStartFollowingPlay();
  }
  msAuxNoteResumedGame();
  // Kept for the stored settings' sake; the guard itself lives beside the save.
  varSettingsStore->setBoolForKey(kSaveGuardKey, true);

  // Written after msAuxStartGame, so the store receives the counts as the restored or dealt game
  // left them. The store takes doubles, which hold whole numbers exactly up to 2^53.
  varSettingsStore->setDoubleForKey("varPartidas", static_cast<double>(engine->partidas));
  varSettingsStore->setDoubleForKey("varPartidaPontos", static_cast<double>(engine->pontosAcumulados));

  createPlaceholders();
  createButtons();
  createLabels();
  createSolverMark();

  msDoLayout(0.0f);
  // The layout runs a second time after 0.1 s. It uses kLayoutKey so that a rotation within that
  // time can cancel it in mcsEvScreenRotate and do its own layout instead.
  scheduleOnce([this](float delta) { msDoLayout(delta); }, kLayoutDelay, kLayoutKey);
  // A resumed game may already be won, so the end of the game is checked without waiting for a
  // move.
  scheduleOnce([this](float delta) { msAuxCheckVictory(delta); }, kFirstCheckDelay, kCheckVictoryKey);

  mscSetupAdHouse(0.0f, vxAdSize{0, 0});
  mscSetupAdInterstitial(0.0f);
  vxAyInterface::log("AppInit");
  onFinishLoading();
  vwUtil::vkuLogDebugL("init", kSourceFile, __LINE__, vwUtil::vkuFormat("END INIT").c_str());
  return true;
}

// The second argument of each read is the value for a first run: right-handed, highlighting on,
// leaderboards off, all records 0 and the tutorial hint still to come.
void mainScene::readStoredSettings() {
  const engine::Settings& store = *varSettingsStore;
  organizacao = store.getIntegerForKey("varOrganizacao", 1);
  dicaSelec = store.getBoolForKey("varDicaSelec", true);
  gameCenterEnabled = store.getBoolForKey("varGameCenterEnabled", false);
  // The keys count from 0 like the array, so level 1 is stored under "varMaxPontos0" and level 3
  // under "varMaxPontos2".
  for (size_t level = 0; level < maxPontos.size(); ++level)
    maxPontos[level] = store.getDoubleForKey(vwUtil::vkuFormat("varMaxPontos%zu", level), 0.0);
  maxPartidaPontos = store.getDoubleForKey("varMaxPartidaPontos", 0.0);
  maxPartidas = store.getDoubleForKey("varMaxPartidas", 0.0);
  flagTutorial = store.getBoolForKey("varFlagTutorial", true);
}

void mainScene::createPlaceholders() {
  auto makePlaceholder = [this](int kind) {
    return vkCardsController::Create(0, kind, kPlaceholderRect, varBackDesign);
  };
  stockPlaceholder = makePlaceholder(vkCardsController::CARD_EMPTY_DECK);
  waste1Placeholder = makePlaceholder(vkCardsController::CARD_EMPTY);
  waste2Placeholder = makePlaceholder(vkCardsController::CARD_EMPTY);
  removedPlaceholder = makePlaceholder(vkCardsController::CARD_EMPTY);
  // Any of the four may be null when its creation failed; the member then stays null and nothing
  // is added.
  for (vkCardsController* pile : {stockPlaceholder, waste1Placeholder, waste2Placeholder, removedPlaceholder})
    if (pile) addChild(pile, kControlZOrder);

  for (int slot = 0; slot < kSlotCount; ++slot) {
    const int row = msAuxRowOfSlot(slot);
    vkCardsController* placeholder = makePlaceholder(vkCardsController::CARD_EMPTY);
    slotPlaceholders[static_cast<size_t>(slot)] = placeholder;
    // Cards and placeholders are stacked in opposite directions. Slot 0 (row 0) has card order 10,
    // placeholder order 9 and opacity 170; slot 27 (row 6) has 16, 3 and 80. Lower rows therefore
    // cover upper ones, and no placeholder rises above a card. The card order is set before the
    // null test, so it is valid even without a placeholder.
    slotZOrder[static_cast<size_t>(slot)] = row + kPyramidZOrder;
    if (!placeholder) continue;
    addChild(placeholder);
    placeholder->setOpacity(static_cast<uint8_t>(170 - 15 * row));
    placeholder->setLocalZOrder(kControlZOrder - row);
  }
}

// Returns null after logging when the button cannot be made, so the button members may be null and
// code using them has to test for that.
vwButton* mainScene::createButton(int tag, const char* normal, const char* selected, const char* third,
                                  bool withAnchor) {
  vwButton* button = vwButton::vkSCreate(this, normal, selected, third);
  if (!button) {
    vwUtil::vkuLogErrorL("createButton", kSourceFile, __LINE__,
                         vwUtil::vkuFormat("button image %s missing", normal).c_str());
    return nullptr;
  }
  const engine::Size screen = vkLib::varScreenSize;
  // Toolbar buttons scale with the screen: 1920 by 1080 gives 192 by 84.24.
  const engine::Size size(screen.width * 0.1f, screen.height * 0.078f);
  button->setTag(tag);
  if (withAnchor) button->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
  // The stock button keeps the size of its own image and stays out of the toolbar group.
  if (tag != kTagStock) {
    button->mSetSize(size);
    button->mSetGroup(kButtonGroup);
  }
  // Reads the height after mSetSize, so the button's final size counts. All buttons start at x 0
  // here.
  button->setPosition(0.0f, screen.height - button->contentSize().height);
  addChild(button, kControlZOrder);
  return button;
}

// The portrait and landscape versions of a button exist side by side and share a tag, so
// mscvkWBTouchEnded handles a press the same way in both orientations. Menu, games and ranking
// have one button for both. The day/night buttons also get a third image.
void mainScene::createButtons() {
  btnNewLandscape = createButton(kTagNewGame, "btn_landscape_new.png", "btn_landscape_new_selected.png", nullptr, false);
  btnUndoLandscape =
      createButton(kTagUndo, "btn_landscape_undo.png", "btn_landscape_undo_selected.png", nullptr, false);
  btnMenu = createButton(kTagMenu, "btn_menu.png", "btn_menu_selected.png", nullptr, true);
  btnGames = createButton(kTagGames, "btn_games.png", "btn_games_selected.png", nullptr, true);
  btnDayNightLandscape = createButton(kTagDayNight, "btn_landscape_day.png", "btn_landscape_day_selected.png",
                                      "btn_landscape_night.png", false);
  btnHintLandscape =
      createButton(kTagHint, "btn_landscape_tip.png", "btn_landscape_tip_selected.png", nullptr, false);
  btnRanking = createButton(kTagRanking, "btn_ranking.png", "btn_ranking_selected.png", nullptr, true);
  if (btnRanking) btnRanking->setVisible(false);
  btnNewPortrait = createButton(kTagNewGame, "btn_new.png", "btn_new_selected.png", nullptr, false);
  btnUndoPortrait = createButton(kTagUndo, "btn_undo.png", "btn_undo_selected.png", nullptr, false);
  btnDayNightPortrait = createButton(kTagDayNight, "btn_day.png", "btn_day_selected.png", "btn_night.png", false);
  btnHintPortrait = createButton(kTagHint, "btn_tip.png", "btn_tip_selected.png", nullptr, false);
  // Both branches fill the same member under the same tag; only the images depend on the
  // orientation at this moment.
  if (vkLib::varScreenOrientation == vkLib::ORIENTATION_PORTRAIT)
    btnStock = createButton(kTagStock, "p_empty_deck_btn.png", "p_empty_deck_btn_clicado.png", nullptr, false);
  else
    btnStock = createButton(kTagStock, "empty_deck_btn.png", "empty_deck_btn_clicado.png", nullptr, false);
}

void mainScene::createLabels() {
  auto makeLabel = [](const std::string& text, const char* font) {
    return vwLabel::createWithTTF(text, font, engine::TextHAlignment::Center, engine::TextVAlignment::Center,
                                  engine::Size());
  };
  // Passes the pointer through even when it is null, so a label that could not be made leaves its
  // member null and the code below tests for that.
  auto addLabel = [this](vwLabel* label) {
    if (label) addChild(label, 0);
    return label;
  };
  const engine::Size screen = vkLib::varScreenSize;
  badgeSprite = engine::Sprite::createWithSpriteFrameName("badge_level0.png");
  if (badgeSprite) {
    badgeSprite->setPosition(0.0f, screen.height);
    badgeSprite->setTag(0);
    addChild(badgeSprite, 0);
  }
  // The count is a child of the badge sprite and moves with it, which is why the sprite is made
  // first. The cast matches the %ld format.
  badgeCountLabel = makeLabel(vwUtil::vkuFormat("%ld", static_cast<long>(engine->partidas)), "fonts/Lato-Bold.ttf");
  if (badgeCountLabel && badgeSprite) badgeSprite->addChild(badgeCountLabel);

  gamePointsCaption = addLabel(makeLabel(vwLocalizedStringS("pontospartida", "pontos da partida"), "fonts/Lato-Bold.ttf"));
  gamePointsLabel = addLabel(makeLabel("0000", "fonts/Hiragino Sans.ttc"));
  totalPointsCaption =
      addLabel(makeLabel(vwLocalizedStringS("pontosacumulados", "pontos acumulados"), "fonts/Lato-Bold.ttf"));
  totalPointsLabel = addLabel(makeLabel("00000000", "fonts/Hiragino Sans.ttc"));
  gainLabel = addLabel(makeLabel("000000", "fonts/Lato-Bold.ttf"));
  if (gainLabel) {
    gainLabel->setTextColor(engine::Color4B{kYellow.r, kYellow.g, kYellow.b, 255});
    // The label is in the scene from the start but invisible, so showing a gain needs a change of
    // opacity and no new node. hintLabel is prepared the same way.
    gainLabel->setOpacity(0);
  }
  hintLabel = addLabel(makeLabel("tutorial\ntutorial", "fonts/Lato-Bold.ttf"));
  if (hintLabel) {
    hintLabel->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    hintLabel->setOpacity(0);
  }
  gameRecordLabel = addLabel(makeLabel("000000000", "fonts/Hiragino Sans.ttc"));
  levelRecordLabel = addLabel(makeLabel("000000000", "fonts/Hiragino Sans.ttc"));
  for (vwLabel* record : {gameRecordLabel, levelRecordLabel}) {
    if (!record) continue;
    record->setTextColor(engine::Color4B{kYellow.r, kYellow.g, kYellow.b, 255});
    record->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  }
}

void mainScene::msMenuShowTutorial(float) {
  tutorialMenu* menu = tutorialMenu::create(this);
  if (menu) addChild(menu, kTutorialZOrder);
}

// The sprite sits in varDeck at the card's index. An index below 0 or past the deck gives null,
// and callers such as msAuxShuffle skip that card.
vkCardsController* mainScene::msAuxSpriteOf(const Card* card) const {
  const int index = mscAuxGetCardIndex(card);
  if (index < 0 || static_cast<size_t>(index) >= varDeck.size()) return nullptr;
  return varDeck[static_cast<size_t>(index)];
}

// Row r starts at slot r * (r + 1) / 2, so the loop steps down while the slot reaches the start of
// the next row. Slot 4 passes 1 and 3 but not 6, which gives row 2. Slot 27 passes 21 and stops at
// row 6 through the kRowCount bound. The result counts from 0, while PyramidSlot::row counts from
// 1.
int mainScene::msAuxRowOfSlot(int slot) {
  int row = 0;
  while (row < kRowCount - 1 && slot >= (row + 1) * (row + 2) / 2) ++row;
  return row;
}

int mainScene::randomStep() { return static_cast<int>(engine::Random::animationBelow(10)); }
