// The redraw of the table from the engine's state: where every card sprite
// goes, how it looks and which order it is drawn in, then the score labels,
// the gain and the badge.
#include "Classes/mainScene.h"

#include "Classes/pmdEngine.h"
#include "cardsLib/vkCardsController.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/FadeOut.h"
#include "platform/engine/MoveTo.h"
#include "platform/engine/Sprite.h"

namespace {

constexpr const char* kSourceFile = "mainSceneMove.cpp";
// Seconds for one glide. The two waste piles differ only in this value, which the redraw hands to
// drawWastePile.
constexpr float kWaste1MoveDuration = 0.2f;
constexpr float kWaste2MoveDuration = 0.25f;
constexpr float kRemovedMoveDuration = 0.2f;
constexpr uint8_t kGainOpacity = 180;
constexpr float kGainFadeDuration = 1.2f;

[[nodiscard]] bool isPortrait() { return vkLib::varScreenOrientation == vkLib::ORIENTATION_PORTRAIT; }

// In landscape the flip direction ignores organizacao; only portrait turns the card left for value
// 2 and right for the others.
[[nodiscard]] int wasteFlipDirection(int organizacao) {
  if (!isPortrait()) return vkCardsController::FLIP_UP;
  return organizacao == 2 ? vkCardsController::FLIP_LEFT : vkCardsController::FLIP_RIGHT;
}

}  // namespace

// The draw calls come before the highlights, the labels and the key focus. Without an engine there
// is nothing to draw from, so the pass ends before touching a sprite.
void mainScene::msDoMoveElements(float) {
  if (!engine) return;
  // The victory dance owns the deck until the next deal redraws the table; a
  // layout pass meanwhile (the house ad's show event brings one) only
  // refreshes the score column.
  if (victoryMenu) {
    drawLabels();
    drawKeyFocus();
    return;
  }
  mscResetDeck();
  drawPyramid();
  for (auto [placeholder, rect] : {std::pair{stockPlaceholder, stockRect}, std::pair{waste1Placeholder, waste1Rect},
                                   std::pair{waste2Placeholder, waste2Rect}, std::pair{removedPlaceholder, removedRect}}) {
    if (!placeholder) continue;
    placeholder->setLocalZOrder(kPlaceholderZOrder);
    placeholder->setPosition(rect.origin);
  }
  drawStock();
  drawWastePile(engine->trash1, waste1Rect, kWaste1MoveDuration);
  drawWastePile(engine->trash2, waste2Rect, kWaste2MoveDuration);
  drawRemoved();

  // The flag is spent here, so one removal plays its effect once however many redraws follow.
  if (engine->cardRemoved) {
    mscPlayCardEffect();
    engine->cardRemoved = false;
  }
  // Has to follow the draw calls: each of them clears the highlight of the cards it places, and
  // would wipe these marks.
  if (dicaSelec)
    for (const Card* partner : engine->clickHints)
      if (vkCardsController* sprite = msAuxSpriteOf(partner)) sprite->cdSetHighlited(true);

  drawLabels();
  drawGain();
  if (varPendingWobble) {
    varPendingWobble->cdWobble();
    varPendingWobble = nullptr;
  }
  if (btnStock) btnStock->setVisible(engine->pmdShuffleEnabled());
  drawKeyFocus();
  msSolverWatch();
}

// Brings a sprite to origin, by a tagged glide or, while varPlacingAtOnce is set, directly. The
// draw methods set the drawing order after this call, so their value replaces the one restored
// here.
void mainScene::moveSpriteTo(vkCardsController* sprite, engine::Vec2 origin, float duration) {
  if (varPlacingAtOnce) {
    // A card with no glide to stop only gets its drawing order back, as the
    // stop would give it (without the stop's log line for every card).
    if (sprite->actionByTag(kCardMoveTag))
      sprite->stopAllActionsByTag(kCardMoveTag);
    else if (sprite->varSavedZOrder != 0)
      sprite->cdSetLocalZOrder(sprite->varSavedZOrder);
    sprite->setPosition(origin);
    return;
  }
  // The tag lets a later placement at once stop this glide alone and leave the sprite's other
  // actions running.
  engine::MoveTo* move = engine::MoveTo::create(duration, origin);
  move->setTag(kCardMoveTag);
  sprite->cdRunAction(move, 0);
}

// Lays out and redraws in one call. The redraw waiting under kMoveElementsKey is dropped because
// the direct call replaces it, and the flag must be cleared afterwards or later moves would jump
// instead of glide.
void mainScene::relayoutAtOnce() {
  msDoLayout(0.0f);
  unschedule(kMoveElementsKey);
  varPlacingAtOnce = true;
  msDoMoveElements(0.0f);
  varPlacingAtOnce = false;
}

void mainScene::drawPyramid() {
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const auto k = static_cast<size_t>(slot);
    const engine::Vec2 origin = pyramidRects[k].origin;
    if (slotPlaceholders[k]) slotPlaceholders[k]->setPosition(origin);
    Card* card = engine->pyramid[k].card;
    vkCardsController* sprite = msAuxSpriteOf(card);
    if (!sprite) continue;
    sprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    // A card already in its slot gets no glide. For the others randomStep() varies the pace: 0
    // gives 0.6 seconds, 4 gives 0.2.
    if (sprite->position() == origin)
      sprite->setPosition(origin);
    else
      moveSpriteTo(sprite, origin, 0.5f / static_cast<float>(randomStep() + 1) + 0.1f);
    sprite->cdSetLocalZOrder(slotZOrder[k]);
    sprite->cdSetFlipped(false);
    sprite->cdSetSelected(card->selected);
    // Locked cards are disabled only while dicaSelec is on; otherwise every pyramid card stays
    // enabled.
    sprite->cdSetEnabled(!(dicaSelec && engine->pmdAuxIsCardLocked(card)));
    sprite->cdSetHighlited(false);
  }
}

// Distance between neighbouring stock cards, which drawStock subtracts: a positive step fans down
// or left, a negative one right. 24 cards have 23 gaps, so a fan of that size spreads over exactly
// the span divided here. In portrait, slots 26 and 27 lying 46 apart give a step of 2, or -2 when
// organizacao is 2.
float mainScene::stockStep() const {
  const engine::Rect& p20 = pyramidRects[20];
  const engine::Rect& p26 = pyramidRects[26];
  const engine::Rect& p27 = pyramidRects[27];
  if (!isPortrait()) return (0.1f * varCardSize.height + p20.origin.y - p27.origin.y) / 23.0f;
  const float step = (p27.origin.x - p26.origin.x) / 23.0f;
  return organizacao == 2 ? -step : step;
}

void mainScene::drawStock() {
  const float step = stockStep();
  const engine::Vec2 start = stockRect.origin;
  engine::Vec2 target = start;
  for (size_t i = 0; i < engine->stock.size(); ++i) {
    Card* card = engine->stock[i];
    if (card->place != PLACE_STOCK)
      vwUtil::vkuLogDebugL("drawStock", kSourceFile, __LINE__,
                           vwUtil::vkuFormat("stock card %d has place %d", card->id, card->place).c_str());
    vkCardsController* sprite = msAuxSpriteOf(card);
    // The step is taken before the sprite check, so a card without a sprite still keeps its place
    // in the fan.
    if (i > 0) {
      if (isPortrait())
        target.x -= step;
      else
        target.y -= step;
    }
    if (!sprite) continue;
    const float duration = 0.3f / static_cast<float>(randomStep() + 1) + 0.1f;
    // An idle sprite is sent to its target. A busy one is stopped and sent again, unless it still
    // stands on the stock's origin, where its running actions are left to finish.
    if (sprite->numberOfRunningActions() == 0) {
      moveSpriteTo(sprite, target, duration);
    } else if (sprite->position() != start) {
      sprite->stopAllActions();
      moveSpriteTo(sprite, target, duration);
    }
    sprite->cdSetLocalZOrder(kStockZOrder + static_cast<int>(i));
    sprite->cdSetEnabled(true);
    sprite->cdSetHighlited(false);
    sprite->cdSetSelected(false);
    sprite->cdSetFlipped(true);
  }

  // Covers the whole fan; target now holds the last card's origin. An empty stock keeps the plain
  // stockRect. In landscape, a start at y 300 with 24 cards and a step of 5 ends at 185, so the
  // height is the card's plus 115.
  stockFanRect = stockRect;
  if (!engine->stock.empty()) {
    if (!isPortrait()) {
      stockFanRect.origin = target;
      stockFanRect.size.height = varCardSize.height + (stockRect.origin.y - target.y);
    } else if (organizacao == 2) {
      stockFanRect.size.width = target.x + varCardSize.width - stockRect.origin.x;
    } else {
      // This fan grows to the left, so the origin moves to the last card while the right edge
      // stays that of stockRect.
      stockFanRect.origin = target;
      stockFanRect.size.width = stockRect.origin.x + stockRect.size.width - target.x;
    }
  }
  // With maxStockTurns at 2, an empty stock shows the placeholder flipped after 0 or 1 turns, and
  // unflipped after the second.
  if (stockPlaceholder)
    stockPlaceholder->cdSetFlipped(engine->stock.empty() && engine->stockTurns < engine->maxStockTurns);
}

// Stacks the whole pile on one spot, with the drawing order following the index, so the last card
// lies on top.
void mainScene::drawWastePile(const std::vector<Card*>& pile, engine::Rect rect, float duration) {
  const int direction = wasteFlipDirection(organizacao);
  for (size_t i = 0; i < pile.size(); ++i) {
    Card* card = pile[i];
    vkCardsController* sprite = msAuxSpriteOf(card);
    if (!sprite) continue;
    sprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    // Records whether this pass sent the card off: a card that moves turns over with an animation,
    // one left in place turns at once.
    bool moved = false;
    if (sprite->numberOfRunningActions() == 0) {
      moveSpriteTo(sprite, rect.origin, duration);
      moved = true;
    } else if (sprite->position() != rect.origin) {
      sprite->stopAllActions();
      moveSpriteTo(sprite, rect.origin, duration);
      moved = true;
    }
    if (sprite->cdIsFlipped()) {
      if (moved)
        sprite->cdSetFlippedAnim(false, direction);
      else
        sprite->cdSetFlipped(false);
    }
    sprite->cdSetLocalZOrder(kPileZOrder + static_cast<int>(i));
    sprite->cdSetSelected(card->selected);
    sprite->cdSetEnabled(true);
    sprite->cdSetHighlited(false);
  }
}

void mainScene::drawRemoved() {
  for (size_t i = 0; i < engine->removed.size(); ++i) {
    Card* card = engine->removed[i];
    // Unlike drawStock, which only logs a mismatch, this also corrects the card's place.
    if (card->place != PLACE_REMOVED) {
      vwUtil::vkuLogDebugL("drawRemoved", kSourceFile, __LINE__,
                           vwUtil::vkuFormat("removed card %d had place %d", card->id, card->place).c_str());
      card->place = PLACE_REMOVED;
    }
    vkCardsController* sprite = msAuxSpriteOf(card);
    if (!sprite) continue;
    sprite->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    if (sprite->numberOfRunningActions() == 0) {
      moveSpriteTo(sprite, removedRect.origin, kRemovedMoveDuration);
    } else if (sprite->position() != removedRect.origin) {
      sprite->stopAllActions();
      moveSpriteTo(sprite, removedRect.origin, kRemovedMoveDuration);
    }
    if (sprite->cdIsFlipped()) sprite->cdSetFlipped(false);
    sprite->cdSetLocalZOrder(kPileZOrder + static_cast<int>(i));
    sprite->cdSetSelected(false);
    sprite->cdSetHighlited(false);
    sprite->cdSetEnabled(false);
  }
}

void mainScene::drawLabels() {
  if (gamePointsLabel) gamePointsLabel->setString(vwUtil::vkuFormat("%ld", static_cast<long>(engine->pontos)));
  if (badgeCountLabel) badgeCountLabel->setString(vwUtil::vkuFormat("%ld", static_cast<long>(engine->partidas)));
  if (totalPointsLabel)
    totalPointsLabel->setString(vwUtil::vkuFormat("%ld", static_cast<long>(engine->pontosAcumulados)));
  msAuxUpdateBadgeImage();

  const int level = engine->level;
  // Levels 1 to 3 map to indexes 0 to 2; any other level shows 0 instead of reading outside
  // maxPontos.
  const double levelRecord = (level >= 1 && level <= 3) ? maxPontos[static_cast<size_t>(level - 1)] : 0.0;
  const char* format = organizacao == 2 ? "\u2605 %.0lf" : "%.0lf \u2605";
  if (gameRecordLabel) gameRecordLabel->setString(vwUtil::vkuFormat(format, maxPartidaPontos));
  if (levelRecordLabel) levelRecordLabel->setString(vwUtil::vkuFormat(format, levelRecord));
}

// Shows the points won since the last call: from 120 to 150 it reads +30. A drop shows nothing but
// still becomes the new base, so falling to 100 and rising to 110 reads +10.
void mainScene::drawGain() {
  const int64_t points = engine->pontos;
  if (points != 0 && points > lastShownGamePoints && gainLabel) {
    gainLabel->setString(vwUtil::vkuFormat("+%ld", static_cast<long>(points - lastShownGamePoints)));
    // A fade still running would go on dimming the new text, so it is stopped before the opacity
    // is restored.
    gainLabel->stopAllActions();
    gainLabel->setOpacity(kGainOpacity);
    gainLabel->runAction(engine::FadeOut::create(kGainFadeDuration));
  }
  lastShownGamePoints = points;
}

// Each limit belongs to the next level: 4 games give level 0, 5 give 1, 10 give 2, 50 give 3 and
// 100 give 4.
void mainScene::msAuxUpdateBadgeImage() {
  if (!badgeSprite || !engine) return;
  const int64_t partidas = engine->partidas;
  int level = 4;
  if (partidas < 5)
    level = 0;
  else if (partidas < 10)
    level = 1;
  else if (partidas < 50)
    level = 2;
  else if (partidas < 100)
    level = 3;
  // The sprite's tag remembers the level shown, so the frame is replaced only when the level
  // changes.
  if (badgeSprite->tag() == level) return;
  badgeSprite->setSpriteFrame(vwUtil::vkuFormat("badge_level%d.png", level));
  badgeSprite->setTag(level);
}

// Like msReloadCards, goes through varDeck rather than the engine's piles, so it reaches cards
// wherever they lie. Entries are used unchecked and must not be null.
void mainScene::msRemoveFrontCards() {
  for (vkCardsController* card : varDeck) card->cdRemoveFrontCard();
}

void mainScene::msReloadCards() {
  for (vkCardsController* card : varDeck) card->cdReloadFrontCard();
}
