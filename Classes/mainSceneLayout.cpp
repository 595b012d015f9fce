// The table layout: card size, pyramid, piles, toolbar and score column for
// the four screen shapes, both orientations and both arrangements. Every
// value is a fraction of the screen (or of its safe area on 2:1 screens).
#include "Classes/mainScene.h"

#include "cardsLib/vkCardsController.h"
#include "vwlib/vkLib.h"
#include "vxLibGames/vxGlobals.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/Geometry.h"
#include "platform/engine/Label.h"
#include "platform/engine/Sprite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

namespace {

constexpr const char* kSourceFile = "mainSceneLayout.cpp";
constexpr engine::Color4B kRecordColour{255, 255, 0, 255};
constexpr float kMoveElementsDelay = 0.1f;
// The longest screen (19.5:9) whose longer side sizes the cards and scores.
constexpr float kWidestSizingRatio = 2.17f;
// The squarest screen whose shorter side sizes the cards (4:3).
constexpr float kSquarestSizingRatio = 4.0f / 3.0f;
constexpr float kPileSpacing = 0.03f;  // of the screen height, between the pile cards
constexpr float kTopButtonHeight = 0.15f * 1.143f;
constexpr float kGamesButtonWidth = 0.1156f;
constexpr float kMenuButtonWidth = 0.15f;
constexpr float kToolbarWidthPerHeight = 3.32f;

float screenWidth() { return vkLib::varScreenSize.width; }
float screenHeight() { return vkLib::varScreenSize.height; }
bool isLandscape() { return vkLib::varScreenOrientation == vkLib::ORIENTATION_LANDSCAPE; }
bool isLeftHanded(const mainScene& scene) { return scene.organizacao == 2; }

const engine::Rect& slot(const mainScene& scene, int position) {
  return scene.pyramidRects[static_cast<size_t>(position)];
}

void setCardMetrics(mainScene& scene, float width, float heightFactor, float rowStep, float top, float gap) {
  scene.varCardSize = engine::Size(width, width * heightFactor);
  scene.rowStepFactor = rowStep;
  scene.topMargin = top;
  scene.cardGap = gap;
}

// --- piles -------------------------------------------------------------------

void placeStockButton(mainScene& scene) {
  if (!scene.btnStock) return;
  scene.btnStock->mSetSize(scene.varCardSize);
  scene.btnStock->setPosition(scene.stockRect.origin);
  scene.btnStock->mSetEnabled(true);
  scene.btnStock->setLocalZOrder(mainScene::kStockButtonZOrder);
}

void finishPiles(mainScene& scene) {
  scene.removedRect.origin = engine::Vec2(slot(scene, 0).origin.x, screenHeight());
  scene.stockRect.size = scene.varCardSize;
  scene.waste1Rect.size = scene.varCardSize;
  scene.waste2Rect.size = scene.varCardSize;
  placeStockButton(scene);
}

// One column at the side, stock at the base row's height, the waste piles above it.
void placePileColumn(mainScene& scene, float columnX) {
  const float h = scene.varCardSize.height;
  const float spacing = kPileSpacing * screenHeight();
  scene.stockRect.origin = engine::Vec2(columnX, slot(scene, 21).origin.y);
  scene.waste1Rect.origin = engine::Vec2(columnX, scene.stockRect.origin.y + h + spacing);
  scene.waste2Rect.origin = engine::Vec2(columnX, scene.waste1Rect.origin.y + h + spacing);
  finishPiles(scene);
}

float standardPileColumnX(const mainScene& scene) {
  return isLeftHanded(scene) ? scene.cardGap : screenWidth() - (scene.cardGap + scene.varCardSize.width);
}

// Under the base row: the stock under an outer base card, the waste piles inwards.
void placePilesUnderBaseRow(mainScene& scene, float heightFactor) {
  const float y = heightFactor * screenHeight();
  const bool left = isLeftHanded(scene);
  scene.stockRect.origin = engine::Vec2(slot(scene, left ? 21 : 27).origin.x, y);
  scene.waste1Rect.origin = engine::Vec2(slot(scene, left ? 23 : 25).origin.x, y);
  scene.waste2Rect.origin = engine::Vec2(slot(scene, 24).origin.x, y);
  finishPiles(scene);
}

// --- top buttons (games, menu, ranking; anchored at their bottom centre) -----

void sizeTopButtons(mainScene& scene, float shapeFactor) {
  const float d = (isLandscape() ? screenHeight() : screenWidth()) * shapeFactor;
  const float height = kTopButtonHeight * d;
  if (scene.btnGames) scene.btnGames->mSetSize(engine::Size(kGamesButtonWidth * d, height));
  for (vwButton* button : {scene.btnMenu, scene.btnRanking}) {
    if (button) button->mSetSize(engine::Size(kMenuButtonWidth * d, height));
  }
}

float heightOf(const vwButton* button) { return button ? button->contentSize().height : 0.0f; }
float halfWidthOf(const vwButton* button) { return button ? button->contentSize().width / 2.0f : 0.0f; }

void setButtonPosition(vwButton* button, float x, float y) {
  if (button) button->setPosition(x, y);
}

void setTopButtonXs(mainScene& scene, float gamesX, float menuX, float rankingX) {
  setButtonPosition(scene.btnGames, gamesX, screenHeight() - heightOf(scene.btnGames));
  setButtonPosition(scene.btnMenu, menuX, screenHeight() - heightOf(scene.btnMenu));
  setButtonPosition(scene.btnRanking, rankingX, screenHeight() - heightOf(scene.btnRanking));
}

// A row in the top corner on the piles' side: games outermost.
void placeTopButtonsInRow(mainScene& scene, float shapeFactor) {
  sizeTopButtons(scene, shapeFactor);
  const float ws = screenWidth();
  const float gamesHalf = halfWidthOf(scene.btnGames);
  const float step = gamesHalf + halfWidthOf(scene.btnMenu) + 0.005f * ws;
  if (isLeftHanded(scene)) {
    const float gamesX = 0.02f * ws + gamesHalf;
    const float menuX = gamesX + step;
    setTopButtonXs(scene, gamesX, menuX, menuX + (menuX - gamesX));
  } else {
    const float gamesX = 0.98f * ws - gamesHalf;
    const float menuX = gamesX - step;
    setTopButtonXs(scene, gamesX, menuX, menuX - (gamesX - menuX));
  }
}

void placeTopButtonsWideLandscape(mainScene& scene) {
  sizeTopButtons(scene, 1.0f);
  const float hs = screenHeight();
  const engine::Rect& safe = vkLib::varScreenSafeArea;
  if (isLeftHanded(scene)) {
    // Mirrors the right-handed row: the games button's centre a games width in
    // from the safe edge, so it stays on the screen and clear of the menu.
    const float gamesX = 1.02f * safe.minX() + kGamesButtonWidth * hs;
    const float menuX = gamesX + kMenuButtonWidth * hs;
    setTopButtonXs(scene, gamesX, menuX, menuX + kMenuButtonWidth * hs);
  } else {
    const float gamesX = 0.98f * safe.maxX() - kGamesButtonWidth * hs;
    const float menuX = gamesX - kMenuButtonWidth * hs;
    setTopButtonXs(scene, gamesX, menuX, menuX - kMenuButtonWidth * hs);
  }
}

// A column in the top corner: games hanging from the top edge, menu and
// ranking each hanging below the one before.
void placeTopButtonsWidePortrait(mainScene& scene) {
  sizeTopButtons(scene, 1.0f);
  const float x = (isLeftHanded(scene) ? 0.12f : 0.88f) * screenWidth();
  const float height = heightOf(scene.btnGames);
  const float gamesY = screenHeight() - height;
  const float menuY = gamesY - height;
  setButtonPosition(scene.btnGames, x, gamesY);
  setButtonPosition(scene.btnMenu, x, menuY);
  setButtonPosition(scene.btnRanking, x, menuY - height);
}

// --- toolbar ------------------------------------------------------------------

// Four centred buttons in one row about x0: hint and day/night on the side
// away from the piles, new game and undo next to them.
void placeLandscapeToolbar(mainScene& scene, float height, float x0, float centreY) {
  const float width = kToolbarWidthPerHeight * height;
  const bool left = isLeftHanded(scene);
  const std::array<vwButton*, 4> leftToRight =
      left ? std::array<vwButton*, 4>{scene.btnUndoLandscape, scene.btnNewLandscape, scene.btnDayNightLandscape,
                                      scene.btnHintLandscape}
           : std::array<vwButton*, 4>{scene.btnHintLandscape, scene.btnDayNightLandscape, scene.btnNewLandscape,
                                      scene.btnUndoLandscape};
  for (size_t i = 0; i < leftToRight.size(); ++i) {
    vwButton* button = leftToRight[i];
    if (!button) continue;
    button->mSetSize(engine::Size(width, height));
    button->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    button->setPosition(x0 + (static_cast<float>(i) - 1.5f) * width, centreY);
  }
}

// Four buttons side by side from the left edge.
void placePortraitToolbar(mainScene& scene, float y) {
  const float width = 0.24f * screenWidth();
  const float height = 0.6f * width;
  const std::array<vwButton*, 4> leftToRight =
      isLeftHanded(scene) ? std::array<vwButton*, 4>{scene.btnUndoPortrait, scene.btnNewPortrait,
                                                     scene.btnDayNightPortrait, scene.btnHintPortrait}
                          : std::array<vwButton*, 4>{scene.btnHintPortrait, scene.btnDayNightPortrait,
                                                     scene.btnNewPortrait, scene.btnUndoPortrait};
  float x = 0.02f * screenWidth();
  for (vwButton* button : leftToRight) {
    if (!button) continue;
    button->mSetSize(engine::Size(width, height));
    button->setPosition(x, y);
    x += width;
  }
}

// --- score column ----------------------------------------------------------------

struct ScoreColumn {
  float top = 0.0f;
  float badge = 0.0f;  // side of the square badge
  engine::Size caption;
  engine::Size value;
  float g1 = 0.0f;  // badge to first caption
  float g2 = 0.0f;  // caption to value, value to record
  float g3 = 0.0f;  // first record to second caption
  float margin = 0.0f;
};

// Centre ys, top down: total caption, total value, level record, game caption,
// game value, game record.
using ScoreRows = std::array<float, 6>;

ScoreRows standardScoreRows(const ScoreColumn& c, float badgeY) {
  ScoreRows y{};
  y[0] = badgeY - c.badge / 2.0f - c.g1 - c.caption.height / 2.0f;
  y[1] = y[0] - c.caption.height / 2.0f - c.value.height / 2.0f - c.g2;
  y[2] = y[1] - c.value.height - c.g2;
  y[3] = y[2] - c.value.height / 2.0f - c.caption.height / 2.0f - c.g3;
  y[4] = y[3] - c.value.height / 2.0f - c.caption.height / 2.0f - c.g2;
  y[5] = y[4] - c.value.height - c.g2;
  return y;
}

ScoreRows wideLandscapeScoreRows(const ScoreColumn& c, float badgeY, float gap) {
  ScoreRows y{};
  y[0] = badgeY - c.badge / 2.0f - gap - 0.6f * c.caption.height;
  y[1] = y[0] - 0.5f * c.caption.height - 0.6f * c.value.height;
  y[2] = y[1] - 1.1f * c.value.height;
  y[3] = y[2] - 0.5f * c.value.height - 0.5f * c.caption.height - gap;
  y[4] = y[3] - 0.5f * c.value.height - 0.6f * c.caption.height;
  y[5] = y[4] - 1.1f * c.value.height;
  return y;
}

void fitBadge(mainScene& scene, float side) {
  engine::Sprite* badge = scene.badgeSprite;
  if (!badge) return;
  const engine::Size content = badge->contentSize();
  badge->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  if (content.width > 0.0f && content.height > 0.0f) badge->setScale(side / content.width, side / content.height);
  if (vwLabel* count = scene.badgeCountLabel) {
    count->setMaxFontFit(engine::Size(content.width / 2.2f, content.height / 2.2f));
    count->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    count->setPosition(content.width / 2.3f, content.height / 1.7f);
  }
}

// A caption's text on one line, and split in two at the space nearest its
// middle (none without a space).
std::string captionOnOneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

std::optional<std::string> captionOnTwoLines(const std::string& line) {
  const size_t middle = line.size() / 2;
  size_t best = std::string::npos;
  for (size_t at = line.find(' '); at != std::string::npos; at = line.find(' ', at + 1)) {
    const auto distance = [middle](size_t i) { return i > middle ? i - middle : middle - i; };
    if (best == std::string::npos || distance(at) < distance(best)) best = at;
  }
  if (best == std::string::npos) return std::nullopt;
  std::string text = line;
  text[best] = '\n';
  return text;
}

using CaptionWidths = std::array<float, 2>;  // total, game

// Two lines of caption get a box this much taller than one, and grow to at
// most this many times the values' size; they are worth it when they make
// the captions that much larger.
constexpr float kWrappedCaptionHeight = 1.5f;
constexpr float kWorthWrapping = 1.25f;

// The largest size both captions fit their boxes at, each in the given form
// (one line, or two where it has a space).
float fitCaptions(const std::array<vwLabel*, 2>& captions, const CaptionWidths& widths, float height, bool wrapped) {
  float size = 0.0f;
  for (size_t k = 0; k < captions.size(); ++k) {
    if (!captions[k]) continue;
    const std::string line = captionOnOneLine(captions[k]->string());
    const std::optional<std::string> twoLines = wrapped ? captionOnTwoLines(line) : std::nullopt;
    captions[k]->setString(twoLines ? *twoLines : line);
    captions[k]->setMaxFontFit(engine::Size(widths[k], twoLines ? kWrappedCaptionHeight * height : height));
    const float fitted = captions[k]->ttfConfig().fontSize;
    size = size == 0.0f ? fitted : std::min(size, fitted);
  }
  return size;
}

// The two captions at one size, the largest both fit on one line; where the
// column's width holds that down (below the values' size, or well below what
// two lines reach), both wrap onto two lines (up to a size in proportion to
// the values). The values and records are at
// least the captions' size (as far as their width allows): the rows grow to
// hold them, so the numbers read as well as their captions.
ScoreColumn fitScoreFonts(mainScene& scene, ScoreColumn c, const CaptionWidths& widths) {
  const std::array<vwLabel*, 2> captions{scene.totalPointsCaption, scene.gamePointsCaption};
  const std::array<vwLabel*, 4> values{scene.totalPointsLabel, scene.levelRecordLabel, scene.gamePointsLabel,
                                       scene.gameRecordLabel};
  float valueSize = 0.0f;
  for (vwLabel* value : values) {
    if (!value) continue;
    value->setMaxFontFit(c.value);
    const float size = value->ttfConfig().fontSize;
    valueSize = valueSize == 0.0f ? size : std::min(valueSize, size);
  }
  const float oneLine = fitCaptions(captions, widths, c.caption.height, false);
  const float twoLines =
      std::min(fitCaptions(captions, widths, c.caption.height, true), std::floor(kWrappedCaptionHeight * valueSize));
  const bool wrap = twoLines >= kWorthWrapping * oneLine || (oneLine < valueSize && twoLines > oneLine);
  const float captionSize = wrap ? twoLines : fitCaptions(captions, widths, c.caption.height, false);
  for (vwLabel* caption : captions) {
    if (!caption || captionSize <= 0.0f) continue;
    caption->setFontSize(captionSize);
    c.caption.height = std::max(c.caption.height, caption->contentSize().height);  // rows make room for two lines
  }
  for (vwLabel* value : values) {
    if (!value || value->ttfConfig().fontSize >= captionSize) continue;
    value->setMaxFontFit(engine::Size(c.value.width, c.caption.height));
    if (value->ttfConfig().fontSize > captionSize) value->setFontSize(captionSize);
    c.value.height = std::max(c.value.height, value->boundingBox().size.height);
  }
  return c;
}

using ScoreRowsOf = std::function<ScoreRows(const ScoreColumn&)>;

// The width a caption starting at the column's edge x (growing inwards)
// has between bottom and top before the pyramid's cards, short of a gap.
float roomBesidePyramid(const mainScene& scene, float x, bool left, float bottom, float top, float width, float gap) {
  for (const engine::Rect& card : scene.pyramidRects) {
    if (card.size.width <= 0.0f || card.minY() >= top || card.maxY() <= bottom) continue;
    const float room = left ? x - card.maxX() : card.minX() - x;
    if (room > 0.0f) width = std::min(width, room - gap);
  }
  return std::max(width, 1.0f);
}

// The fonts fitted with the captions kept clear of the pyramid at the rows
// they land on (a caption that wraps moves the rows below it).
ScoreColumn fitScoreColumn(mainScene& scene, const ScoreColumn& column, const ScoreRowsOf& rowsOf, float x,
                           bool left) {
  const std::array<vwLabel*, 2> captions{scene.totalPointsCaption, scene.gamePointsCaption};
  const std::array<size_t, 2> captionRows{0, 3};
  CaptionWidths widths{column.caption.width, column.caption.width};
  constexpr int kPasses = 3;
  ScoreColumn fitted = column;
  for (int pass = 0; pass < kPasses; ++pass) {
    fitted = fitScoreFonts(scene, column, widths);
    if (pass + 1 == kPasses) break;
    const ScoreRows rows = rowsOf(fitted);
    bool narrowed = false;
    for (size_t k = 0; k < captions.size(); ++k) {
      if (!captions[k]) continue;
      const float half = captions[k]->contentSize().height / 2.0f;
      const float y = rows[captionRows[k]];
      const float room = roomBesidePyramid(scene, x, left, y - half, y + half, widths[k], 0.5f * column.margin);
      if (room < widths[k]) {
        widths[k] = room;
        narrowed = true;
      }
    }
    if (!narrowed) break;
  }
  return fitted;
}

// leftEdge and rightEdge bound the column's side of the screen; badgeShift
// moves the left-handed badge outwards.
void placeScoreColumn(mainScene& scene, const ScoreColumn& column, const ScoreRowsOf& rowsOf, float badgeY,
                      float leftEdge, float rightEdge, float badgeShift) {
  fitBadge(scene, column.badge);
  const bool left = isLeftHanded(scene);
  const float x = left ? rightEdge - column.margin : leftEdge + column.margin;
  const ScoreColumn c = fitScoreColumn(scene, column, rowsOf, x, left);
  const ScoreRows rows = rowsOf(c);
  if (scene.badgeSprite) {
    scene.badgeSprite->setPosition(left ? rightEdge - c.badge / 2.0f + badgeShift : leftEdge + c.badge / 2.0f,
                                   badgeY);
  }
  const engine::TextHAlignment alignment = left ? engine::TextHAlignment::Right : engine::TextHAlignment::Left;
  const std::array<vwLabel*, 6> labels{scene.totalPointsCaption, scene.totalPointsLabel, scene.levelRecordLabel,
                                       scene.gamePointsCaption,  scene.gamePointsLabel,  scene.gameRecordLabel};
  for (size_t i = 0; i < labels.size(); ++i) {
    vwLabel* label = labels[i];
    if (!label) continue;
    const bool isCaption = i == 0 || i == 3;
    label->setAlignment(alignment, engine::TextVAlignment::Center);
    if (isCaption) {
      const float half = label->contentSize().width / 2.0f;
      label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
      label->setPosition(left ? rightEdge - half - c.margin : leftEdge + half + c.margin, rows[i]);
    } else {
      label->setAnchorPoint(engine::Vec2(left ? 1.0f : 0.0f, 0.5f));
      label->setPosition(left ? rightEdge - c.margin : leftEdge + c.margin, rows[i]);
    }
  }
}

void placeStandardScoreColumn(mainScene& scene, const ScoreColumn& c, float badgeShift = 0.0f) {
  const float badgeY = c.top - c.badge / 2.0f;
  placeScoreColumn(
      scene, c, [badgeY](const ScoreColumn& fitted) { return standardScoreRows(fitted, badgeY); }, badgeY, 0.0f,
      screenWidth(), badgeShift);
}

// --- gain and hint labels -----------------------------------------------------------

void placeGainLabel(mainScene& scene, engine::Vec2 at) {
  if (!scene.gainLabel) return;
  if (scene.totalPointsLabel) scene.gainLabel->setTTFConfig(scene.totalPointsLabel->ttfConfig());
  scene.gainLabel->setPosition(at);
}

void placeLandscapeGainLabel(mainScene& scene) {
  const engine::Size card = scene.varCardSize;
  const float y = slot(scene, 4).origin.y + 0.7f * card.height;
  const float x = isLeftHanded(scene) ? slot(scene, 20).origin.x + 0.3f * card.width
                                      : slot(scene, 15).origin.x + 0.7f * card.width;
  placeGainLabel(scene, engine::Vec2(x, y));
}

// In portrait: just over a pyramid row, a fraction of a card into a base
// card chosen by the arrangement.
struct GainSpot {
  int baseSlot;
  float widthFactor;
};

void placePortraitGainLabel(mainScene& scene, int rowSlot, GainSpot rightHanded, GainSpot leftHanded) {
  const engine::Size card = scene.varCardSize;
  const GainSpot spot = isLeftHanded(scene) ? leftHanded : rightHanded;
  placeGainLabel(scene, engine::Vec2(slot(scene, spot.baseSlot).origin.x + spot.widthFactor * card.width,
                                     slot(scene, rowSlot).origin.y + 0.7f * card.height));
}

void placeHintLabel(mainScene& scene) {
  vwLabel* label = scene.hintLabel;
  if (!label) return;
  const float ws = screenWidth();
  const float hs = screenHeight();
  const bool landscape = isLandscape();
  const std::string saved = label->string();
  label->setString(mainScene::getLargerHintString());
  label->setMaxFontFit(landscape ? engine::Size(0.3f * hs, 0.5f * ws) : engine::Size(0.3f * ws, 0.5f * hs));
  label->setString(saved);

  const engine::Size card = scene.varCardSize;
  const bool left = isLeftHanded(scene);
  if (landscape) {
    const engine::Rect& waste2 = scene.waste2Rect;
    const float rowEnd = slot(scene, 5).origin.x + card.width;
    const float x = left ? vkLib::varScreenSafeArea.minX() + (slot(scene, 3).origin.x - waste2.origin.x +
                                                              waste2.size.width) / 2.0f
                         : rowEnd + (waste2.origin.x - rowEnd) / 2.0f;
    label->setPosition(x, slot(scene, 4).origin.y + 0.7f * card.height);
  } else if (left) {
    label->setPosition(slot(scene, 1).origin.x / 2.0f, slot(scene, 1).origin.y + 0.7f * card.height);
  } else {
    const float rowEnd = slot(scene, 2).origin.x + card.width;
    label->setPosition(rowEnd + (ws - rowEnd) / 2.0f, slot(scene, 2).origin.y + 0.7f * card.height);
  }
}

void showButton(vwButton* button, bool visible) {
  if (button) button->setVisible(visible);
}

}  // namespace

// --- the whole layout ---------------------------------------------------------------

void mainScene::msDoLayout(float /*delta*/) {
  vkLib::mUpdadeMesurements();
  varLaidOutWindow = engine::Size(static_cast<float>(sizeW), static_cast<float>(sizeH));
  varLaidOutOrientation = vkLib::varScreenOrientation;
  vwButton::smGroupResetFontSize(kButtonGroup);

  const bool landscape = isLandscape();
  for (vwButton* button : {btnNewLandscape, btnUndoLandscape, btnHintLandscape, btnDayNightLandscape}) {
    showButton(button, landscape);
  }
  for (vwButton* button : {btnNewPortrait, btnUndoPortrait, btnHintPortrait, btnDayNightPortrait}) {
    showButton(button, !landscape);
  }
  if (removedPlaceholder) removedPlaceholder->cdSetCardOrientation(vkLib::varScreenOrientation);

  switch (vkLib::varScreenRatio) {
    case vkLib::RATIO_4_3:
      msDoLayoutAuxCalulateCardSize43();
      msDoLayout43();
      break;
    case vkLib::RATIO_3_2:
      msDoLayoutAuxCalulateCardSize32();
      msDoLayout32();
      break;
    case vkLib::RATIO_16_9:
      msDoLayoutAuxCalulateCardSize169();
      msDoLayout169();
      break;
    case vkLib::RATIO_2_1:
      msDoLayoutAuxCalulateCardSize21();
      msDoLayout21();
      break;
    default:
      break;
  }

  for (vwLabel* label : {gameRecordLabel, levelRecordLabel}) {
    if (label) label->setTextColor(kRecordColour);
  }
  vwButton::smGroupUpdateFontSize(kButtonGroup);

  unschedule(kMoveElementsKey);
  scheduleOnce([this](float delta) { msDoMoveElements(delta); }, kMoveElementsDelay, kMoveElementsKey);
  // An open victory or loss panel has been laid out again: its ad follows it.
  mscFixAdPos(0.0f);
}

// --- card metrics ----------------------------------------------------------------------

void mainScene::msDoLayoutAuxCalulateCardSize43() {
  const float ws = screenWidth();
  const float hs = screenHeight();
  if (isLandscape()) {
    // Squarer than 4:3, the cards are sized as on a 4:3 screen of this width.
    const float w = 0.125f * std::min(hs, ws / kSquarestSizingRatio);
    setCardMetrics(*this, w, 1.2f, 0.7f, 0.06f * hs, 0.12f * w);
  } else {
    // Squarer than 4:3, the cards are sized as on a 4:3 screen of this height.
    const float sizingWidth = std::min(ws, hs / kSquarestSizingRatio);
    setCardMetrics(*this, 0.8f * sizingWidth / 7.0f, 1.6f, 0.5f, 0.12f * hs, 0.02f * sizingWidth);
  }
  msUpdateCardsBacks();
}

void mainScene::msDoLayoutAuxCalulateCardSize32() {
  const float ws = screenWidth();
  const float hs = screenHeight();
  if (isLandscape()) {
    const float w = 0.14f * hs;
    setCardMetrics(*this, w, 1.2f, 0.65f, 0.02f * hs, 0.1f * w);
  } else {
    const float w = 0.9f * ws / 7.0f;
    setCardMetrics(*this, w, 1.6f, 0.5f, 0.14f * hs, (ws - 7.0f * w) * 0.125f);
  }
  msUpdateCardsBacks();
}

void mainScene::msDoLayoutAuxCalulateCardSize169() {
  const float ws = screenWidth();
  const float hs = screenHeight();
  if (isLandscape()) {
    const float w = 0.085f * ws;
    setCardMetrics(*this, w, 1.2f, 0.6f, 0.01f * hs, 0.175f * w);
  } else {
    setCardMetrics(*this, 0.84f * ws / 7.0f, 1.6f, 0.6f, 0.2f * hs, 0.02f * ws);
  }
  msUpdateCardsBacks();
}

void mainScene::msDoLayoutAuxCalulateCardSize21() {
  const float ws = screenWidth();
  const float hs = screenHeight();
  if (isLandscape()) {
    // Wider than a tall phone's screen, the cards are sized by the height.
    const float safeMaxX = std::min(vkLib::varScreenSafeArea.maxX(), kWidestSizingRatio * hs);
    const float w = 0.07f * safeMaxX;
    setCardMetrics(*this, w, 1.2f, 0.6f, 0.01f * safeMaxX, 0.175f * w);
  } else {
    setCardMetrics(*this, 0.9f * ws / 7.0f, 1.6f, 0.7f, 0.2f * hs, 0.01f * ws);
  }
  msUpdateCardsBacks();
}

// --- pyramid ----------------------------------------------------------------------------

void mainScene::msDoPyramidLayout(int style) {
  if (style != kPyramidStyleScreen && style != kPyramidStyleBesidePiles) {
    vwUtil::vkuLogWarningL("msDoPyramidLayout", kSourceFile, __LINE__,
                           vwUtil::vkuFormat("%s", "Estilo de layout errado, usando default").c_str());
    style = kPyramidStyleScreen;
  }
  const float w = varCardSize.width;
  const float h = varCardSize.height;
  const float ws = screenWidth();
  float span = ws;
  if (style == kPyramidStyleBesidePiles) span = isLeftHanded(*this) ? ws + (w + cardGap) : ws - (w + cardGap);

  int position = 0;
  for (int row = 0; row < kRowCount; ++row) {
    const float r = static_cast<float>(row);
    const float y = screenHeight() - (h + topMargin) - r * h * rowStepFactor;
    const float firstX = (span - (w * (r + 1.0f) + cardGap * r)) / 2.0f;
    for (int i = 0; i <= row; ++i) {
      pyramidRects[static_cast<size_t>(position++)] =
          engine::Rect(firstX + static_cast<float>(i) * (w + cardGap), y, w, h);
    }
  }
}

// --- the four shapes ----------------------------------------------------------------------

void mainScene::msDoLayout43() {
  const float ws = screenWidth();
  const float hs = screenHeight();
  if (isLandscape()) {
    msDoPyramidLayout(kPyramidStyleBesidePiles);
    placePileColumn(*this, standardPileColumnX(*this));
    placeTopButtonsInRow(*this, 0.8f);
    const float toolbarHeight = 0.08f * std::min(hs, ws / kSquarestSizingRatio);
    placeLandscapeToolbar(*this, toolbarHeight, slot(*this, 0).origin.x + varCardSize.width / 2.0f, 0.08f * hs);
    placeStandardScoreColumn(*this, {hs, 0.14f * ws, {0.14f * ws, 0.0445f * ws}, {0.14f * ws, 0.02225f * ws},
                                     0.03f * hs, 0.005f * hs, 0.03f * hs, 0.02f * ws});
    placeLandscapeGainLabel(*this);
  } else {
    msDoPyramidLayout(kPyramidStyleScreen);
    placePilesUnderBaseRow(*this, 0.153f);
    placeTopButtonsInRow(*this, 0.8f);
    placePortraitToolbar(*this, stockRect.origin.y / 2.0f - 0.6f * 0.24f * ws / 2.0f);
    placeStandardScoreColumn(*this, {hs, 0.14f * hs, {0.14f * hs, 0.0445f * hs}, {0.14f * hs, 0.0445f * hs / 2.2f},
                                     0.02f * hs, 0.005f * hs, 0.02f * hs, 0.02f * ws});
    placePortraitGainLabel(*this, 2, {22, 0.7f}, {26, 0.3f});
  }
  placeHintLabel(*this);
}

void mainScene::msDoLayout32() {
  const float ws = screenWidth();
  const float hs = screenHeight();
  msDoPyramidLayout(kPyramidStyleScreen);
  if (isLandscape()) {
    placePileColumn(*this, standardPileColumnX(*this));
    placeTopButtonsInRow(*this, 1.0f);
    const float h = 0.09f * hs;
    placeLandscapeToolbar(*this, h, ws / 2.0f, 0.02f * hs + h / 2.0f);
    placeStandardScoreColumn(*this, {hs, 0.18f * ws, {0.196f * ws, 0.0623f * ws}, {0.168f * ws, 0.0267f * ws},
                                     0.03f * hs, 0.0f, 0.03f * hs, 0.02f * ws});
    placeLandscapeGainLabel(*this);
  } else {
    placePilesUnderBaseRow(*this, 0.145f);
    placeTopButtonsInRow(*this, 1.0f);
    placePortraitToolbar(*this, 0.0f);
    placeStandardScoreColumn(*this, {hs, 0.18f * hs, {0.168f * hs, 0.0534f * hs}, {0.14f * hs, 0.02225f * hs}, 0.0f,
                                     0.005f * hs, 0.01f * hs, 0.02f * ws});
    placePortraitGainLabel(*this, 0, {26, 0.3f}, {22, 0.7f});
  }
  placeHintLabel(*this);
}

void mainScene::msDoLayout169() {
  const float ws = screenWidth();
  const float hs = screenHeight();
  msDoPyramidLayout(kPyramidStyleScreen);
  if (isLandscape()) {
    placePileColumn(*this, standardPileColumnX(*this));
    placeTopButtonsInRow(*this, 1.0f);
    const float h = 0.105f * hs;
    placeLandscapeToolbar(*this, h, ws / 2.0f, 0.02f * hs + h / 2.0f);
    placeStandardScoreColumn(*this, {hs, 0.14f * ws, {0.14f * ws, 0.0445f * ws}, {0.14f * ws, 0.02225f * ws},
                                     0.03f * hs, 0.01f * hs, 0.03f * hs, 0.02f * ws});
    placeLandscapeGainLabel(*this);
  } else {
    placePilesUnderBaseRow(*this, 0.13f);
    placeTopButtonsInRow(*this, 1.0f);
    placePortraitToolbar(*this, 0.0f);
    placeStandardScoreColumn(*this, {hs, 0.14f * hs, {0.14f * hs, 0.0445f * hs}, {0.14f * hs, 0.02225f * hs},
                                     0.02f * hs, 0.005f * hs, 0.02f * hs, 0.02f * ws});
    placePortraitGainLabel(*this, 2, {22, 0.7f}, {26, 0.2f});
  }
  placeHintLabel(*this);
}

void mainScene::msDoLayout21() {
  const float ws = screenWidth();
  const float hs = screenHeight();
  const engine::Rect& safe = vkLib::varScreenSafeArea;
  msDoPyramidLayout(kPyramidStyleScreen);
  if (isLandscape()) {
    placePileColumn(*this, isLeftHanded(*this) ? 1.02f * safe.minX() : 0.98f * safe.maxX() - varCardSize.width);
    placeTopButtonsWideLandscape(*this);
    const float h = 0.105f * hs;
    placeLandscapeToolbar(*this, h, ws / 2.0f, safe.minY() + h / 2.0f);
    const float ys = safe.maxY();
    const float wc = std::min(ws, kWidestSizingRatio * hs);
    const ScoreColumn column{ys,         0.14f * wc, {0.14f * wc, 0.0445f * wc}, {0.14f * wc, 0.0445f * wc / 2.3f},
                             0.03f * ys, 0.0f,       0.03f * ys,                 0.02f * safe.maxX()};
    const float badgeY = column.top - column.badge / 2.0f;
    placeScoreColumn(
        *this, column,
        [badgeY, gap = 0.03f * ys](const ScoreColumn& fitted) { return wideLandscapeScoreRows(fitted, badgeY, gap); },
        badgeY, safe.minX(), safe.maxX(), 0.0f);
    placeLandscapeGainLabel(*this);
  } else {
    const float ys = safe.maxY();
    placePilesUnderBaseRow(*this, 0.145f);
    placeTopButtonsWidePortrait(*this);
    placePortraitToolbar(*this, safe.minY());
    // Taller than a tall phone, the score column keeps that phone's size.
    const float yc = std::min(ys, kWidestSizingRatio * ws);
    const float b = 0.14f * yc;
    placeStandardScoreColumn(*this, {hs, b, {0.14f * yc, 0.0445f * yc}, {0.14f * yc, 0.0445f * yc / 2.3f}, 0.02f * yc,
                                     0.005f * hs, 0.02f * yc, 0.04f * ws},
                             0.09f * b);
    placeGainLabel(*this, engine::Vec2(0.5f * safe.maxX(), 0.95f * ys));
  }
  placeHintLabel(*this);
}

// --- card looks and texts ------------------------------------------------------------------

void mainScene::msUpdateCardsBacks() {
  const int orientation = vkLib::varScreenOrientation;
  const auto update = [&](vkCardsController* card) {
    if (!card) return;
    card->cdSetCardOrientation(orientation);
    card->cdSetSize(varCardSize);
  };
  for (vkCardsController* card : varDeck) update(card);
  for (vkCardsController* card : {stockPlaceholder, waste1Placeholder, waste2Placeholder, removedPlaceholder}) {
    update(card);
  }
  for (vkCardsController* card : slotPlaceholders) update(card);
  if (btnStock) {
    if (isLandscape()) {
      btnStock->mSetImages("empty_deck_btn.png", "empty_deck_btn_clicado.png", nullptr);
    } else {
      btnStock->mSetImages("p_empty_deck_btn.png", "p_empty_deck_btn_clicado.png", nullptr);
    }
  }
}

std::string mainScene::getLargerHintString() { return "Q(12) + A(1) = 13"; }
