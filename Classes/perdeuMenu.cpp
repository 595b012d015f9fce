/*
 * Builds a modal panel in one pass and keeps raw pointers to its parts. The steps run in a fixed
 * order: the title bar's size limits how far the run-points text grows, that text's final size
 * sets the records' size, and the columns are stacked once every label exists. All positions are
 * shares of the square panel, so on rotation only the panel itself moves. A label, button or image
 * that cannot be made is left out and the rest is still built. The pointers are dropped before the
 * menu is removed.
 */
#include "Classes/perdeuMenu.h"

#include "Classes/menuPanelHelpers.h"
#include "Classes/pmdEngine.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/Sprite.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kSourceFile = "perdeuMenu";
constexpr const char* kRounded = "fonts/Arial Rounded Bold.ttf";
constexpr const char* kStarFont = "fonts/Hiragino Sans.ttc";

constexpr float kPanelShare = 0.85f;  // of the safe area's right and top edges
constexpr engine::Color4B kPanelColor{74, 74, 74, 255};
constexpr engine::Color4B kTitleBarColor{87, 87, 87, 255};
constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr engine::Color4B kYellow{255, 255, 0, 255};

// Depths order siblings only: the title's depth counts inside the title bar, the others inside the
// panel, and the panel's own inside the menu.
constexpr int kPanelDepth = 1;
constexpr int kTitleDepth = 11;
constexpr int kTextDepth = 10;
constexpr int kRecordDepth = 0;
// Bounds the growth loop in addValues even when the text stays small.
constexpr int kMaxGrownFontSize = 100;
constexpr float kRecordFontShare = 0.6f;

// The three columns, as shares of the panel: button centres, bottom and size.
constexpr float kNewGameX = 0.833333f;
constexpr float kRestartX = 0.5f;
constexpr float kUndoX = 0.16667f;
constexpr float kButtonsBottom = 0.52f;
constexpr float kButtonWidth = 0.3f;
constexpr float kButtonHeight = 0.1f;

using menuPanel::sizeOf;
using menuPanel::storedDouble;

void warn(const char* function, int line, const std::string& text) {
  vwUtil::vkuLogWarningL(function, kSourceFile, line, vwUtil::vkuFormat("%s", text.c_str()).c_str());
}

// The localized format of key with value, or the default format when the
// strings file gives none that takes exactly one number.
[[nodiscard]] std::string countText(const char* key, const char* defaultFormat, int64_t value) {
  const long number = static_cast<long>(value);
  if (auto text = perdeuMenu::formatCount(vwLocalizedStringS(key, defaultFormat), number)) return *text;
  warn("countText", __LINE__, vwUtil::vkuFormat("The text of %s takes no number; the default is used", key));
  // If the default format is unusable too, the bare number is shown.
  return perdeuMenu::formatCount(defaultFormat, number).value_or(std::to_string(number));
}

// Centres the anchor but sets no position; placeColumns does that later. The parent must not be
// null. Null comes back when the label cannot be made, and callers store it as it is.
vwLabel* addLabel(engine::Node* parent, const std::string& text, const char* font, float fontSize,
                  engine::Color4B color, int z) {
  vwLabel* label = vwLabel::createWithTTF(text, font, fontSize, engine::Size(), engine::TextHAlignment::Center,
                                          engine::TextVAlignment::Center);
  if (!label) {
    warn("addLabel", __LINE__, vwUtil::vkuFormat("Cannot make the label \"%s\"", text.c_str()));
    return nullptr;
  }
  label->setTextColor(color);
  label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  parent->addChild(label, z);
  return label;
}

}  // namespace

// Scans the format by hand and never hands it to a printf-style function. With 7, "jogo %ld,
// 100%%" gives "jogo 7, 100%". A second number, a width as in "%5d", a "%s" or a lone percent sign
// at the end gives nullopt, and so does a format without a number.
std::optional<std::string> perdeuMenu::formatCount(const std::string& format, long value) {
  // None of these is the beginning of another, so their order does not matter.
  static constexpr std::array<std::string_view, 5> kNumberConversions = {"%ld", "%li", "%lld", "%d", "%i"};
  std::string text;
  bool numbered = false;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      text += format[i];
      continue;
    }
    const std::string_view rest = std::string_view(format).substr(i);
    if (rest.starts_with("%%")) {
      text += '%';
      // Steps over the first percent sign; the loop's own increment steps over the second.
      ++i;
      continue;
    }
    const auto conversion = std::find_if(kNumberConversions.begin(), kNumberConversions.end(),
                                         [&](std::string_view c) { return rest.starts_with(c); });
    if (conversion == kNumberConversions.end() || numbered) return std::nullopt;
    text += std::to_string(value);
    numbered = true;
    // One less than the length, because the loop adds one: "%lld" found at 3 moves i to 6, and the
    // scan goes on at 7.
    i += conversion->size() - 1;
  }
  if (!numbered) return std::nullopt;
  return text;
}

perdeuMenu* perdeuMenu::create(vwMenuBaseSelector* selector, pmdEngine* engine) {
  // addValues and addRecords read the engine without a check, so a null one is refused here.
  if (!engine) {
    vwUtil::vkuLogErrorL("create", kSourceFile, __LINE__, vwUtil::vkuFormat("The menu needs an engine").c_str());
    return nullptr;
  }
  auto* menu = new perdeuMenu();
  // Until this succeeds the menu is not autoreleased, so the failure path deletes it directly.
  if (!menu->initLossMenu(selector, engine)) {
    delete menu;
    return nullptr;
  }
  return engine::autoreleased(menu);
}

void perdeuMenu::centrePanel() {
  if (!varPanel) return;
  const engine::Size panel = sizeOf(varPanel);
  // The panel's anchor is its lower-left corner, so this places that corner: on a 1000 by 600
  // screen a panel of side 500 goes to (250, 50). It is centred on the whole screen, although its
  // side comes from the safe area.
  varPanel->setPosition((vkLib::varScreenSize.width - panel.width) * 0.5f,
                        (vkLib::varScreenSize.height - panel.height) * 0.5f);
}

bool perdeuMenu::initLossMenu(vwMenuBaseSelector* selector, pmdEngine* engine) {
  if (!initMenu(selector)) return false;
  varEngine = engine;

  const float side = menuPanel::squareSide(kPanelShare);
  varPanel = engine::LayerColor::create(kPanelColor, side, side);
  // Without a panel the menu still counts as made, but empty. The steps below use varPanel
  // unchecked, so they must not run.
  if (!varPanel) return true;
  varPanel->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  addChild(varPanel, kPanelDepth);
  centrePanel();

  addTitle();
  // Needs the title bar from addTitle, and its result feeds addRecords.
  const float runPointsFontSize = addValues();
  addButtons();
  addRecords(runPointsFontSize);
  // Stacks labels by their measured heights, so values and records must already have their final
  // font size.
  placeColumns();
  addDecorations();
  return true;
}

void perdeuMenu::addTitle() {
  const engine::Size panel = sizeOf(varPanel);
  varTitleBar = engine::LayerColor::create(kTitleBarColor, panel.width, 0.08f * panel.height);
  if (!varTitleBar) return;
  varTitleBar->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  // 0.92 and 0.08 make up the whole height, so the bar ends at the panel's top edge: with a side
  // of 500 it is 40 high and starts at 460.
  varTitleBar->setPosition(0.0f, 0.92f * panel.height);
  varPanel->addChild(varTitleBar, 0);

  const engine::Size bar = sizeOf(varTitleBar);
  varTitle =
      vwLabel::createWithTTF(vwLocalizedString("voceperdeu", "voce perdeu"), kRounded, engine::TextHAlignment::Center,
                             engine::TextVAlignment::Center, engine::Size(0.64f * bar.width, 0.8f * bar.height));
  if (!varTitle) return;
  varTitle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  varTitle->setPosition(bar.width * 0.5f, bar.height * 0.5f);
  varTitleBar->addChild(varTitle, kTitleDepth);
}

// The game count is fitted into a box, and the font size it ends up with becomes the starting size
// of the other two values. Only the run's points then grow beyond it.
float perdeuMenu::addValues() {
  const engine::Size panel = sizeOf(varPanel);
  varGameCount = vwLabel::createWithTTF(countText("partidasF", "partidas\n%ld", varEngine->partidas), kRounded,
                                        engine::TextHAlignment::Center, engine::TextVAlignment::Center,
                                        engine::Size(0.2f * panel.width, 0.2f * panel.height));
  // The other two values take their size from this label, so they are left out with it. The 1
  // keeps the records' font size above zero.
  if (!varGameCount) return 1.0f;
  varGameCount->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  varGameCount->setTextColor(kWhite);
  varPanel->addChild(varGameCount, kTextDepth);
  const float common = varGameCount->ttfConfig().fontSize;

  varGamePoints =
      addLabel(varPanel, countText("pontosF", "pontos\n%ld", varEngine->pontos), kRounded, common, kWhite, kTextDepth);
  varRunPoints = addLabel(varPanel, countText("pontuacaoF", "pontuação\n%ld", varEngine->pontosAcumulados), kRounded,
                          common, kWhite, kTextDepth);
  if (!varRunPoints) return common;

  // Grows while it stays small beside the title bar.
  const engine::Size bar = sizeOf(varTitleBar);
  float size = common;
  // Grows point by point until the height or the width reaches its limit: for a bar of 500 by 40,
  // 25.6 high or 400 wide. The size is tested before each step, so the last step may pass a limit
  // slightly. Without a title bar the limits are zero and the text keeps the common size.
  while (sizeOf(varRunPoints).height < 0.64f * bar.height && sizeOf(varRunPoints).width < 0.8f * bar.width &&
         size < kMaxGrownFontSize) {
    size += 1.0f;
    varRunPoints->setFontSize(size);
  }
  return size;
}

void perdeuMenu::addButtons() {
  const engine::Size panel = sizeOf(varPanel);
  const engine::Size size(kButtonWidth * panel.width, kButtonHeight * panel.height);
  const auto make = [&](const char* key, const char* defaultText, int32_t code, const char* image, float x) {
    vwButton* button = vwButton::vkSCreateWithTTFIImage(this, vwLocalizedStringS(key, defaultText), kRounded, code,
                                                        kButtonGroup, size, image, image, 0.8f, 0.8f);
    if (!button) {
      warn("addButtons", __LINE__, vwUtil::vkuFormat("Cannot make the button %d", code));
      return button;
    }
    // Anchored at the bottom centre, so x is the column's centre and all three buttons stand on
    // one line.
    button->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    button->setPosition(x * panel.width, kButtonsBottom * panel.height);
    varPanel->addChild(button, kTextDepth);
    return button;
  };
  varNewGameButton = make("novojogo", "novo jogo", kNewGameCode, "btn_green.png", kNewGameX);
  varRestartButton = make("reiniciar", "reiniciar", kRestartCode, "btn_green.png", kRestartX);
  varUndoButton = make("VOLTARC", "VOLTARC", kUndoCode, "btn_blue.png", kUndoX);
  // Runs after the three buttons exist, so that the shared caption size takes all of them into
  // account.
  vwButton::smGroupUpdateFontSize(kButtonGroup);
}

void perdeuMenu::addRecords(float runPointsFontSize) {
  const float size = kRecordFontShare * runPointsFontSize;
  double gameRecord = storedDouble("varMaxPartidaPontos");
  // With no stored record, this game's points stand as the record. The other two records show 0 in
  // that case.
  if (gameRecord == 0.0) gameRecord = static_cast<double>(varEngine->pontos);
  const double countRecord = storedDouble("varMaxPartidas");
  // Levels count from 1 and the keys from 0: level 3 reads varMaxPontos2.
  const double runRecord = storedDouble(vwUtil::vkuFormat("varMaxPontos%d", varEngine->level - 1));

  varGameRecord = addLabel(varPanel, vwUtil::vkuFormat("★%.0lf", gameRecord), kStarFont, size, kYellow, kRecordDepth);
  varGameCountRecord =
      addLabel(varPanel, vwUtil::vkuFormat("★%.0lf", countRecord), kStarFont, size, kYellow, kRecordDepth);
  varRunRecord = addLabel(varPanel, vwUtil::vkuFormat("★%.0lf", runRecord), kStarFont, size, kYellow, kRecordDepth);
}

// Stacks each column upwards from just above its button: first the record, then the value. With a
// side of 500 the stack starts at 320; a record 20 high is centred at 330, and a value 60 high
// above it at 370. If the record is missing, the value moves down into its place.
void perdeuMenu::placeColumns() {
  const engine::Size panel = sizeOf(varPanel);
  struct Column {
    float x;  // of the button's centre, as a share of the panel's width
    vwLabel* record;
    vwLabel* value;
  };
  // Pairs each button with its figures: the game count above new game, the run's points above
  // restart, this game's points above undo.
  const std::array<Column, 3> columns = {Column{kNewGameX, varGameCountRecord, varGameCount},
                                         Column{kRestartX, varRunRecord, varRunPoints},
                                         Column{kUndoX, varGameRecord, varGamePoints}};
  for (const Column& column : columns) {
    const float x = column.x * panel.width;
    float top = (kButtonsBottom + kButtonHeight + 0.02f) * panel.height;
    if (column.record) {
      const float half = sizeOf(column.record).height * 0.5f;
      column.record->setPosition(x, top + half);
      top += 2.0f * half;
    }
    if (column.value) column.value->setPosition(x, top + sizeOf(column.value).height * 0.5f);
  }
}

void perdeuMenu::addDecorations() {
  const engine::Size panel = sizeOf(varPanel);
  const float side = 0.1f * panel.width;
  const std::array<std::pair<const char*, float>, 3> decorations = {std::pair{"loser_spades.png", kUndoX},
                                                                    std::pair{"loser_star2.png", kRestartX},
                                                                    std::pair{"loser_star.png", kNewGameX}};
  for (const auto& [frame, x] : decorations) {
    // The image is forced into a square whatever its proportions. With a side of 500 it covers
    // heights 400 to 450, just below the title bar at 460.
    engine::Sprite* sprite = menuPanel::stretchedSprite(frame, engine::Size(side, side),
                                                        engine::Vec2(x * panel.width, 0.85f * panel.height));
    if (!sprite) {
      warn("addDecorations", __LINE__, vwUtil::vkuFormat("Missing image %s", frame));
      continue;
    }
    varPanel->addChild(sprite, 0);
  }
}

// The panel keeps the side it was built with; its children are placed relative to it and move
// along.
void perdeuMenu::gmAdjustOnRotate() {
  vwMenuBase::gmAdjustOnRotate();
  centrePanel();
}

engine::Vec2 perdeuMenu::gmGetAdPosition() const { return varPanel ? varPanel->position() : engine::Vec2(); }

// Only forgets the pointers and releases nothing. varEngine stays, as it is not a child of the
// menu.
void perdeuMenu::forgetChildren() {
  varPanel = nullptr;
  varTitleBar = nullptr;
  varTitle = nullptr;
  varGamePoints = nullptr;
  varGameRecord = nullptr;
  varRunPoints = nullptr;
  varRunRecord = nullptr;
  varGameCount = nullptr;
  varGameCountRecord = nullptr;
  varNewGameButton = nullptr;
  varRestartButton = nullptr;
  varUndoButton = nullptr;
}

void perdeuMenu::removeFromParentAndCleanup(bool cleanup) {
  // Must come before the base call, which may release the last reference to this menu; no member
  // may be touched after it.
  forgetChildren();
  vwMenuBase::removeFromParentAndCleanup(cleanup);
}
