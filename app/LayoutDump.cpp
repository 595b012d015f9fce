/*
 * Turns the running table into lines of text and rewrites a file when they change. waitEvent
 * passes events on from the wrapped source and, before a long sleep, calls update, which measures
 * the window, has describe build the text and compares it with the last one written. describe
 * looks for the mainScene in the running scene and shares one WindowMapping among the helpers that
 * print design rectangles. Nothing is written while no table runs, so the file then keeps its last
 * text.
 */
#include "app/LayoutDump.h"

#include "app/VisibleButtons.h"

#include "Classes/mainScene.h"
#include "Classes/perdeuMenu.h"
#include "Classes/pmdEngine.h"
#include "Classes/tutorialMenu.h"
#include "Classes/vitoriaMenu.h"
#include "cardsLib/GenericDialog.h"
#include "cardsLib/optMenu.h"
#include "cardsLib/vkCardsController.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwMenuBase.h"
#include "platform/engine/Director.h"
#include "platform/engine/FileUtils.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/View.h"
#include "platform/host/HostWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace app {
namespace {

// "X Y W H" of the box between two corners, in whole window pixels.
std::string rectText(float x0, float y0, float x1, float y1) {
  // The corners may come in either order. They are rounded before the size is taken, so boxes that
  // share an edge still share it: 10.4 to 20.6 gives 10 and 21, a width of 11, where rounding the
  // width 10.2 alone would give 10.
  const long left = std::lround(std::min(x0, x1));
  const long top = std::lround(std::min(y0, y1));
  const long right = std::lround(std::max(x0, x1));
  const long bottom = std::lround(std::max(y0, y1));
  return std::to_string(left) + ' ' + std::to_string(top) + ' ' + std::to_string(right - left) + ' ' +
         std::to_string(bottom - top);
}

// Design units to window pixels, top left origin.
class WindowMapping {
 public:
  WindowMapping(const engine::View& view, LayoutDump::PixelsToWindow scale) : view_(view), scale_(scale) {}

  [[nodiscard]] std::string rect(const engine::Rect& design) const {
    const engine::Vec2 a = toWindow({design.origin.x, design.origin.y});
    const engine::Vec2 b = toWindow({design.origin.x + design.size.width, design.origin.y + design.size.height});
    return rectText(a.x, a.y, b.x, b.y);
  }

  // A node's content box on screen (the bounding box of its four corners).
  [[nodiscard]] std::string rectOf(const engine::Node& node) const { return rect(worldBox(node)); }

 private:
  // Takes all four corners through the node's transform, since two would not do for a turned node:
  // one of 10 by 20 turned by a quarter gives a box of 20 by 10.
  [[nodiscard]] static engine::Rect worldBox(const engine::Node& node) {
    const engine::Size size = node.contentSize();
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // The first corner sets all four bounds. Starting from the zeros would stretch the box to the
    // origin: a node from x 100 to 150 would come out as 0 to 150.
    bool first = true;
    for (const engine::Vec2 corner : {engine::Vec2(0, 0), engine::Vec2(size.width, 0),
                                      engine::Vec2(0, size.height), engine::Vec2(size.width, size.height)}) {
      const engine::Vec2 p = node.convertToWorldSpace(corner);
      minX = first ? p.x : std::min(minX, p.x);
      minY = first ? p.y : std::min(minY, p.y);
      maxX = first ? p.x : std::max(maxX, p.x);
      maxY = first ? p.y : std::max(maxY, p.y);
      first = false;
    }
    return engine::Rect(minX, minY, maxX - minX, maxY - minY);
  }

  // Two steps: the view turns design units into drawable pixels, then the scale turns those into
  // window points. With two pixels to a point the scale is 0.5, and pixel 300 becomes 150.
  [[nodiscard]] engine::Vec2 toWindow(engine::Vec2 design) const {
    const engine::Vec2 pixels = view_.designToPixels(design);
    return {pixels.x * scale_.x, pixels.y * scale_.y};
  }

  // Held by reference, so a mapping must not outlive the view it was made with.
  const engine::View& view_;
  LayoutDump::PixelsToWindow scale_;
};

// Looks at the scene's direct children only and takes the first match; null makes describe return
// none.
const mainScene* tableIn(const engine::Scene& scene) {
  for (const engine::Node* child : scene.children()) {
    if (const auto* table = dynamic_cast<const mainScene*>(child)) return table;
  }
  return nullptr;
}

const char* placeName(int32_t place) {
  switch (place) {
    case PLACE_PYRAMID: return "pyramid";
    case PLACE_TRASH1: return "waste1";
    case PLACE_TRASH2: return "waste2";
    case PLACE_REMOVED: return "removed";
    case PLACE_STOCK: return "stock";
    default: return "undealt";
  }
}

// A pyramid card is free when no lock is counted on it, a waste card only as the last of its pile.
// The piles hold pointers, so the card must be the engine's own object: a copy would never equal
// back().
bool isFree(pmdEngine& game, Card& card) {
  switch (card.place) {
    case PLACE_PYRAMID: return game.pmdAuxGetPyramidNumLocksForCard(&card) == 0;
    case PLACE_TRASH1: return !game.trash1.empty() && game.trash1.back() == &card;
    case PLACE_TRASH2: return !game.trash2.empty() && game.trash2.back() == &card;
    default: return false;
  }
}

void describeGame(std::ostream& out, const pmdEngine& game) {
  out << "game level " << game.level << " next " << game.newLevel << " points " << game.pontos << " run "
      << game.pontosAcumulados << " undo " << game.undoStack.size() << " stock " << game.stock.size() << " waste1 "
      << game.trash1.size() << " waste2 " << game.trash2.size() << " removed " << game.removed.size() << " turns "
      << game.stockTurns << " of " << game.maxStockTurns << " shuffles " << game.shufflesUsed << '\n';
}

// Every card gets a line whatever its state; one whose sprite is missing, off the scene or
// invisible ends in "hidden" in place of the rectangle.
void describeCards(std::ostream& out, const mainScene& table, pmdEngine& game, const WindowMapping& mapping) {
  for (Card& card : game.cards) {
    // Face up or down as the player sees it: the sprite's side.
    const vkCardsController* sprite = table.msAuxSpriteOf(&card);
    const bool faceDown = sprite ? sprite->cdIsFlipped() : card.faceDown;
    out << "card " << card.id << ' ' << card.value << ' ' << card.suit << ' ' << placeName(card.place) << ' '
        << card.index << ' ' << (faceDown ? "down" : "up") << ' ' << (isFree(game, card) ? "free" : "covered") << ' ';
    if (sprite && sprite->isRunning() && sprite->isVisibleWithAncestors())
      out << mapping.rectOf(*sprite) << '\n';
    else
      out << "hidden\n";
  }
}

void describeKeyFocus(std::ostream& out, const mainScene& table, const WindowMapping& mapping) {
  if (!table.msKeyFocusShown()) return;
  const int place = table.msKeyFocus();
  out << "focus ";
  switch (place) {
    case mainScene::kPlaceStock: out << "stock"; break;
    case mainScene::kPlaceWaste1: out << "waste1"; break;
    case mainScene::kPlaceWaste2: out << "waste2"; break;
    default: out << place; break;
  }
  out << ' ' << mapping.rect(table.msPlaceRect(place)) << '\n';
}

// The toolbar as a player could tap it now (a button under an open menu is left out).
void describeToolbar(std::ostream& out, const engine::Director& director, LayoutDump::PixelsToWindow scale) {
  const VisibleButtons buttons(director);
  // These rectangles are in drawable pixels already, so only the scale applies; WindowMapping
  // would convert them a second time.
  const auto window = [&](const engine::Rect& pixels) {
    return rectText(pixels.origin.x * scale.x, pixels.origin.y * scale.y,
                    (pixels.origin.x + pixels.size.width) * scale.x, (pixels.origin.y + pixels.size.height) * scale.y);
  };
  for (const ToolbarButtonName& name : VisibleButtons::toolbarNames()) {
    if (const std::optional<ButtonPlace> place = buttons.find(name.name))
      out << "button " << name.name << ' ' << window(place->rect) << '\n';
  }
  if (const std::optional<engine::Vec2> outside = buttons.outsideOpenMenu()) {
    out << "outside " << std::lround(outside->x * scale.x) << ' ' << std::lround(outside->y * scale.y) << '\n';
  }
}

// The first type that matches gives the word, so a class derived from one in this list has to be
// tested before it.
const char* menuKind(const vwMenuBase& menu) {
  if (dynamic_cast<const optMenu*>(&menu)) return "options";
  if (dynamic_cast<const GenericDialog*>(&menu)) return "dialog";
  if (dynamic_cast<const vitoriaMenu*>(&menu)) return "victory";
  if (dynamic_cast<const perdeuMenu*>(&menu)) return "loss";
  if (dynamic_cast<const tutorialMenu*>(&menu)) return "tutorial";
  return "menu";
}

// A caption on one line.
std::string oneLine(std::string text) {
  // Each line break character becomes one space, so a caption cannot begin a false line in the
  // file: "a\r\nb" gives two spaces between a and b.
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  return text;
}

// The menu's visible buttons; menus opened inside it (a notice over the
// options) are collected for their own lines.
void describeMenuButtons(std::ostream& out, const engine::Node& node, const WindowMapping& mapping,
                         std::vector<const vwMenuBase*>& inner) {
  // A hidden child drops out with all it holds. Menus and buttons end the descent, so a button's
  // own children are not listed; any other node is only a container and is searched in turn.
  for (const engine::Node* child : node.children()) {
    if (!child->isVisible()) continue;
    if (const auto* menu = dynamic_cast<const vwMenuBase*>(child)) {
      inner.push_back(menu);
      continue;
    }
    if (const auto* button = dynamic_cast<const vwButton*>(child)) {
      out << "menubutton " << button->tag() << ' ' << mapping.rectOf(*button) << ' '
          << (button->varSelected ? "yes" : "no");
      // The caption comes last because it may hold spaces itself; a reader takes the rest of the
      // line.
      if (button->varLabel && !button->varLabel->string().empty()) out << ' ' << oneLine(button->varLabel->string());
      out << '\n';
      continue;
    }
    describeMenuButtons(out, *child, mapping, inner);
  }
}

// Nested menus wait until this menu's buttons are out, as a menubutton line belongs to the menu
// line above it. With B and D inside A, and C inside B, the order is A, B, C, D.
void describeMenu(std::ostream& out, const vwMenuBase& menu, const WindowMapping& mapping) {
  out << "menu " << menuKind(menu) << ' ' << mapping.rectOf(menu) << '\n';
  std::vector<const vwMenuBase*> inner;
  describeMenuButtons(out, menu, mapping, inner);
  for (const vwMenuBase* nested : inner) describeMenu(out, *nested, mapping);
}

void describeMenus(std::ostream& out, const engine::Node& parent, const WindowMapping& mapping) {
  for (const engine::Node* child : parent.children()) {
    const auto* menu = dynamic_cast<const vwMenuBase*>(child);
    if (menu && menu->isVisible()) describeMenu(out, *menu, mapping);
  }
}

// A label that is null, off the scene, hidden or fully transparent gets no line at all, rather
// than an empty one.
void describeText(std::ostream& out, const char* name, const vwLabel* label) {
  if (!label || !label->isRunning() || !label->isVisibleWithAncestors() || label->displayedOpacity() == 0) return;
  out << "text " << name << ' ' << oneLine(label->string()) << '\n';
}

}  // namespace

LayoutDump::LayoutDump(std::shared_ptr<engine::EventSource> inner, std::shared_ptr<const host::HostWindow> window,
                       std::string path)
    : inner_(std::move(inner)), window_(std::move(window)), path_(std::move(path)) {}

namespace {

// A negative time means a wait with no limit. Exactly 1.0 counts as settled, 0.9 does not.
bool isSettledWait(double seconds) { return seconds < 0.0 || seconds >= LayoutDump::kSettledSeconds; }

}  // namespace

// An event found by the first, zero wait is returned before anything is written, so the file does
// not show a table that is about to change.
std::optional<engine::InputEvent> LayoutDump::waitEvent(double timeoutSeconds) {
  if (!inner_) return std::nullopt;
  if (isSettledWait(timeoutSeconds)) {
    // The source's own work first (a resize it has still to report changes
    // the table); what is left to do then decides.
    if (std::optional<engine::InputEvent> event = inner_->waitEvent(0.0)) return event;
    const engine::Director* director = engine::Director::instance();
    // Asks the director again, since the zero wait may have set something moving after the caller
    // worked out its timeout. No next step becomes -1, an endless wait. A failed write is ignored
    // here, so the loop goes on.
    if (director && isSettledWait(director->timeToNextStep().value_or(-1.0))) (void)update();
  }
  return inner_->waitEvent(timeoutSeconds);
}

// True also when there was nothing to do: no director, no table or the same text.
bool LayoutDump::update() {
  const engine::Director* director = engine::Director::instance();
  if (!director) return true;
  engine::Size points;
  PixelsToWindow scale;
  if (window_) {
    const host::PixelSize pixels = window_->pixelSize();
    const host::PixelSize windowPoints = window_->pointSize();
    points = engine::Size(static_cast<float>(windowPoints.width), static_cast<float>(windowPoints.height));
    // A window without pixels keeps the scale of 1, which avoids a division by zero. Otherwise
    // 1280 points over 2560 pixels gives 0.5.
    if (pixels.width > 0 && pixels.height > 0) {
      scale = {static_cast<float>(windowPoints.width) / static_cast<float>(pixels.width),
               static_cast<float>(windowPoints.height) / static_cast<float>(pixels.height)};
    }
  } else {
    points = director->view().frameSize();
  }
  const std::optional<std::string> text = describe(*director, points, scale);
  if (!text || *text == lastWritten_) return true;
  if (!writeAtomically(*text)) {
    // The flag is not cleared by a later success, so the message appears once at most.
    // lastWritten_ keeps its old value after a failure, so the next call tries the same text
    // again.
    if (!failureReported_) std::fprintf(stderr, "pyramid: cannot write the layout dump %s\n", path_.c_str());
    failureReported_ = true;
    return false;
  }
  lastWritten_ = *text;
  return true;
}

std::optional<std::string> LayoutDump::describe(const engine::Director& director, engine::Size windowPoints,
                                                PixelsToWindow scale) {
  const engine::Scene* scene = director.runningScene();
  const mainScene* table = scene ? tableIn(*scene) : nullptr;
  // Tested before any line is made: the result is a whole text from "layout" to "end", or none.
  if (!table || !table->engine) return std::nullopt;
  const WindowMapping mapping(director.view(), scale);
  std::ostringstream out;
  out << "layout 1\n";
  out << "window " << std::lround(windowPoints.width) << ' ' << std::lround(windowPoints.height) << '\n';
  out << "running " << (director.isAnimating() ? "yes" : "no") << '\n';
  pmdEngine& game = *table->engine;
  describeGame(out, game);
  out << "solver " << table->msSolverStateName() << '\n';
  out << "area stock " << mapping.rect(table->stockFanRect) << '\n';
  out << "area waste1 " << mapping.rect(table->waste1Rect) << '\n';
  out << "area waste2 " << mapping.rect(table->waste2Rect) << '\n';
  out << "area removed " << mapping.rect(table->removedRect) << '\n';
  describeCards(out, *table, game, mapping);
  describeKeyFocus(out, *table, mapping);
  for (const HINTS& hint : game.hints) {
    // A hint that lacks either card is left out.
    if (hint.cardA && hint.cardB) out << "hint " << hint.cardA->id << ' ' << hint.cardB->id << '\n';
  }
  describeToolbar(out, director, scale);
  // Menus may hang on the scene or on the table, and describeMenus searches only direct children,
  // so both are asked.
  describeMenus(out, *scene, mapping);
  describeMenus(out, *table, mapping);
  describeText(out, "points", table->gamePointsLabel);
  describeText(out, "record", table->gameRecordLabel);
  describeText(out, "total", table->totalPointsLabel);
  describeText(out, "levelrecord", table->levelRecordLabel);
  describeText(out, "hint", table->hintLabel);
  out << "end\n";
  return out.str();
}

bool LayoutDump::writeAtomically(const std::string& text) const {
  return engine::FileUtils::instance().writeFileAtomically(path_, text);
}

}  // namespace app
