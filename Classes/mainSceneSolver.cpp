// The solver at the table: after the deal and after every change a worker
// thread decides whether the game can still be won. Only when the last
// winning line is gone does anything show: a small mark in the score column
// and the offer to go back to the newest position that could still be won.
// A two-finger tap (or S at the desk) shows the next move of a winning line
// the way a hint shows a pair.
#include "Classes/mainScene.h"

#include <algorithm>

#include "Classes/pmdEngine.h"
#include "Classes/pmdGameTable.h"
#include "cardsLib/vkCardsController.h"
#include "platform/engine/Threads.h"
#include "platform/engine/Settings.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"

namespace {

constexpr size_t kSolverMemory = size_t{64} << 20;  // past this a table is "unknown"
// Without threads the search runs on the main loop: a smaller bound keeps its
// longest pause short.
constexpr size_t kSolverMemoryWithoutThreads = size_t{8} << 20;
constexpr float kSolverPollInterval = 0.05f;
constexpr int kSolverZOrder = 0;
constexpr int32_t kSolverButtonGroup = 186;
constexpr const char* kSolverFont = "fonts/Lato-Bold.ttf";
constexpr engine::Color4B kMarkColour{255, 214, 150, 255};

mainScene::SolverState stateOf(pmdSolverResult::Verdict verdict) {
  switch (verdict) {
    case pmdSolverResult::Verdict::Winnable: return mainScene::SolverState::Winnable;
    case pmdSolverResult::Verdict::NotWinnable: return mainScene::SolverState::Lost;
    // The reshuffle deals at random: a table that hangs on it is neither.
    case pmdSolverResult::Verdict::DependsOnReshuffle:
    case pmdSolverResult::Verdict::Unknown: break;
  }
  return mainScene::SolverState::Unknown;
}

}  // namespace

void mainScene::createSolverMark() {
  pmdSolver::Options options;
  const bool threads = engine::threadsAvailable();
  options.memoryLimit = threads ? kSolverMemory : kSolverMemoryWithoutThreads;
  solverWorker = std::make_unique<pmdSolverWorker>(options, threads);
  solverMarkEnabled = varSettingsStore ? varSettingsStore->getBoolForKey(kSolverMarkKey, true) : true;

  solverMark = vwLabel::createWithTTF(vwLocalizedStringS("solverSemVitoria", "No win left from here"), kSolverFont,
                                      engine::TextHAlignment::Left, engine::TextVAlignment::Center, engine::Size());
  if (solverMark) {
    solverMark->setTextColor(kMarkColour);
    solverMark->setVisible(false);
    addChild(solverMark, kSolverZOrder);
  }
  solverOfferButton = vwButton::vkSCreateWithTTFBlack(
      this, vwLocalizedStringS("solverVoltar", "Back to a winnable game"), kSolverFont, kTagSolverOffer,
      kSolverButtonGroup);
  if (solverOfferButton) {
    solverOfferButton->setVisible(false);
    addChild(solverOfferButton, kSolverZOrder);
  }
}

void mainScene::showSolverMark() {
  const bool lost = solverMarkEnabled && solverState == SolverState::Lost;
  const bool offer = lost && solverBackTo.has_value();
  if (solverMark) solverMark->setVisible(lost);
  if (solverOfferButton) solverOfferButton->setVisible(offer);
  if (!lost || !gameRecordLabel || !gamePointsCaption) return;
  // Under the game's points, in the score column's width and alignment.
  const engine::Rect record = gameRecordLabel->boundingBox();
  const engine::Rect caption = gamePointsCaption->boundingBox();
  const bool right = gameRecordLabel->anchorPoint().x > 0.5f;
  const float line = std::max(record.size.height, 1.0f);
  const float x = right ? caption.maxX() : caption.minX();
  // As wide as the caption, short of the pyramid beside the column.
  const float top = record.minY();
  const float bottom = top - 3.0f * line;
  float width = caption.size.width;
  for (const engine::Rect& slot : pyramidRects) {
    if (slot.size.width <= 0.0f || slot.minY() > top || slot.maxY() < bottom) continue;
    const float room = right ? x - slot.maxX() : slot.minX() - x;
    if (room > 0.0f) width = std::min(width, room - 0.1f * line);
  }
  width = std::max(width, 1.0f);
  if (solverMark) {
    solverMark->setMaxFontFit(engine::Size(width, 0.8f * line));
    solverMark->setAnchorPoint(engine::Vec2(right ? 1.0f : 0.0f, 1.0f));
    solverMark->setPosition(x, record.minY() - 0.6f * line);
  }
  if (solverOfferButton && offer) {
    solverOfferButton->mSetSize(engine::Size(width, 1.4f * line));
    solverOfferButton->setAnchorPoint(engine::Vec2(right ? 1.0f : 0.0f, 1.0f));
    const float markBottom = solverMark ? solverMark->boundingBox().minY() : record.minY() - 1.4f * line;
    solverOfferButton->setPosition(x, markBottom - 0.4f * line);
  }
}

void mainScene::msSolverWatch() {
  if (!engine || !solverWorker) return;
  pmdSolverTable table = pmdGameTable::read(*engine);
  if (solverAsked && *solverAsked == table) {
    showSolverMark();  // a layout may have moved the score column
    return;
  }
  pmdSolverWorker::Job job;
  job.table = table;
  job.history.reserve(engine->undoStack.size());
  for (const UndoSnapshot& snapshot : engine->undoStack) {
    job.history.push_back(pmdGameTable::ofSnapshot(snapshot, engine->maxStockTurns));
  }
  solverAsked = std::move(table);
  solverLine.clear();
  solverJob = solverWorker->submit(std::move(job));
  // The mark stays as it was until the answer: nothing flickers meanwhile.
  const bool wasLost = solverState == SolverState::Lost;
  solverState = SolverState::Thinking;
  if (!wasLost) showSolverMark();
  if (!isScheduled(kSolverPollKey)) {
    schedule([this](float delta) { msSolverPoll(delta); }, kSolverPollKey, kSolverPollInterval);
  }
}

void mainScene::msSolverPoll(float) {
  if (!solverWorker) return;
  std::optional<pmdSolverWorker::Answer> answer = solverWorker->take();
  if (!answer) return;
  if (answer->job != solverJob) return;  // an answer to an older table
  unschedule(kSolverPollKey);
  solverState = stateOf(answer->result.verdict);
  solverLine = std::move(answer->result.moves);
  solverBackTo = answer->lastWinnable;
  showSolverMark();
  if (solverMoveWanted) {
    solverMoveWanted = false;
    msSolverShowMove();
  }
}

void mainScene::msSolverShowMove() {
  if (!engine) return;
  if (solverState == SolverState::Thinking) {
    solverMoveWanted = true;  // shown when the answer comes
    return;
  }
  if (solverState != SolverState::Winnable || solverLine.empty()) {
    mscPlayError();
    if (solverState == SolverState::Lost && solverMark && solverMark->isVisible()) msAuxJumpHinted(solverMark);
    return;
  }
  const pmdSolverMove& move = solverLine.front();
  const auto spriteOf = [this](const pmdSolverMove::Spot& spot) -> engine::Node* {
    if (spot.card < 0 || spot.card >= static_cast<int>(engine->cards.size())) return nullptr;
    return msAuxSpriteOf(&engine->cards[static_cast<size_t>(spot.card)]);
  };
  switch (move.kind) {
    case pmdSolverMove::Kind::RemoveKing:
      msAuxJumpHinted(spriteOf(move.first));
      break;
    case pmdSolverMove::Kind::RemovePair:
      msAuxJumpHinted(spriteOf(move.first), spriteOf(move.second));
      break;
    case pmdSolverMove::Kind::TurnStock:
      if (!engine->stock.empty()) msAuxJumpHinted(msAuxSpriteOf(engine->stock.back()));
      break;
    case pmdSolverMove::Kind::RebuildStock:
      msAuxJumpHinted(stockPlaceholder);
      break;
  }
}

void mainScene::msSolverTakeOffer() {
  if (!engine || !solverBackTo || solverState != SolverState::Lost) return;
  const size_t target = *solverBackTo;
  if (target >= engine->undoStack.size()) return;
  while (engine->undoStack.size() > target) engine->pmdUndoRestore();
  solverBackTo.reset();
  msDoMoveElements(0.0f);
  hintCursor = 0;
}

void mainScene::msSolverSetMarkEnabled(bool on) {
  solverMarkEnabled = on;
  if (varSettingsStore) {
    varSettingsStore->setBoolForKey(kSolverMarkKey, on);
    varSettingsStore->flush();
  }
  showSolverMark();
}

const char* mainScene::msSolverStateName() const {
  if (!solverMarkEnabled) return "off";
  switch (solverState) {
    case SolverState::Thinking: return "thinking";
    case SolverState::Winnable: return "winnable";
    case SolverState::Lost: return "lost";
    case SolverState::Unknown: return "unknown";
  }
  return "unknown";
}

void mainScene::mscOnTwoFingerTap(float) {
  if (msAuxPopupShouldOpen()) msSolverShowMove();
}

void mainScene::onKeyReleased(engine::KeyCode key, engine::Event* event) {
  // S at the desk: the solver's move, where a two-finger tap would reach the table.
  if (key == engine::KeyCode::S) {
    if (tableTakesKeys()) msSolverShowMove();
    return;
  }
  vkCardsMainScene::onKeyReleased(key, event);
}
