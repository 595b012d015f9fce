/*
 * Takes a snapshot of the running scene on construction, then answers where a tap should land. One
 * walk through the node tree numbers the nodes in drawing order and collects toolbar buttons, the
 * stock and open menus as rectangles in design units. The queries work on those lists, compare
 * order numbers to tell what lies in front, and convert to pixels only at the end. The lists keep
 * pointers to nodes and the rectangles do not follow later movement, so build a fresh object
 * whenever the scene may have changed.
 */
#include "app/VisibleButtons.h"

#include "Classes/mainScene.h"
#include "cardsLib/vkCardsController.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwMenuBase.h"
#include "platform/engine/Director.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/View.h"

#include <algorithm>
#include <array>

namespace app {
namespace {

// Used in both directions: walk keeps only buttons whose tag is listed here, and find turns a name
// into its tag. A toolbar button without an entry is never collected.
constexpr std::array<ToolbarButtonName, 9> kToolbar{{
    {"new", mainScene::kTagNewGame},
    {"undo", mainScene::kTagUndo},
    {"options", mainScene::kTagMenu},
    {"reshuffle", mainScene::kTagStock},
    {"hint", mainScene::kTagHint},
    {"games", mainScene::kTagGames},
    {"daynight", mainScene::kTagDayNight},
    {"ranking", mainScene::kTagRanking},
    {"winnable", mainScene::kTagSolverOffer},  // the solver's offer: back to a winnable game
}};

// Share of the menu's smaller side kept clear of its edges by a tap outside.
constexpr float kOutsideInset = 0.03f;

std::optional<int> tagOf(std::string_view name) {
  for (const ToolbarButtonName& button : kToolbar) {
    if (name == button.name) return button.tag;
  }
  return std::nullopt;
}

// The node's content rectangle in world (design) coordinates.
engine::Rect worldBox(const engine::Node& node) {
  const engine::Size size = node.contentSize();
  // All four corners are needed because a rotated node's extremes can be at any of them. A 2 by 1
  // node turned a quarter counterclockwise about its origin has corners (0,0), (0,2), (-1,0) and
  // (-1,2), so its box starts at (-1,0) and measures 1 by 2.
  const std::array<engine::Vec2, 4> corners{
      node.convertToWorldSpace({0.0f, 0.0f}), node.convertToWorldSpace({size.width, 0.0f}),
      node.convertToWorldSpace({0.0f, size.height}), node.convertToWorldSpace({size.width, size.height})};
  float left = corners[0].x, right = corners[0].x, bottom = corners[0].y, top = corners[0].y;
  for (const engine::Vec2& corner : corners) {
    left = std::min(left, corner.x);
    right = std::max(right, corner.x);
    bottom = std::min(bottom, corner.y);
    top = std::max(top, corner.y);
  }
  return {left, bottom, right - left, top - bottom};
}

engine::Rect worldBoundingBox(const engine::Node& node) {
  // The bounding box lives in the parent's space.
  const engine::Rect box = node.boundingBox();
  const engine::Node* parent = node.parent();
  if (!parent) return box;
  const engine::Vec2 a = parent->convertToWorldSpace(box.origin);
  // Two opposite corners are enough while the ancestors only move and scale; min and abs keep the
  // size positive if one of them mirrors.
  const engine::Vec2 b = parent->convertToWorldSpace({box.maxX(), box.maxY()});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

const char* buttonNameFor(host::Shortcut shortcut) {
  switch (shortcut) {
    case host::Shortcut::NewGame: return "new";
    case host::Shortcut::Undo: return "undo";
    case host::Shortcut::Hint: return "hint";
    case host::Shortcut::DayNight: return "daynight";
    case host::Shortcut::Options: return "options";
    // Shortcuts without a button fall to the null below, which tapFor turns into no tap.
    case host::Shortcut::Stock: return VisibleButtons::kStock;
    default: return nullptr;
  }
}

}  // namespace

std::span<const ToolbarButtonName> VisibleButtons::toolbarNames() { return kToolbar; }

VisibleButtons::VisibleButtons(const engine::Director& director) : director_(director) {
  if (const engine::Scene* scene = director.runningScene()) {
    int order = 0;
    walk(*scene, true, std::nullopt, order);
  }
}

// Children with negative z are numbered before the node and the rest after it, which relies on
// children() being sorted by z. For childless children at -1, 0 and 2 the numbers are 0, 2 and 3,
// and the node itself gets 1. Hidden nodes are walked and numbered too, but add no button, stock
// or menu.
void VisibleButtons::walk(const engine::Node& node, bool visible, std::optional<size_t> menu, int& order) {
  const bool shown = visible && node.isVisible();
  const std::vector<engine::Node*>& children = node.children();
  size_t i = 0;
  for (; i < children.size() && children[i]->localZOrder() < 0; ++i) walk(*children[i], shown, menu, order);
  const int mine = order++;
  if (const auto* table = dynamic_cast<const mainScene*>(&node)) keyFocusShown_ = keyFocusShown_ || table->msKeyFocusShown();
  if (shown) {
    if (const auto* layer = dynamic_cast<const vwMenuBase*>(&node)) {
      Menu found{{&node, mine, worldBox(node)}, std::nullopt, {}};
      if (layer->varMenuBack && layer->varMenuBack->isVisible()) found.panel = worldBoundingBox(*layer->varMenuBack);
      menus_.push_back(found);
      // An index survives menus_ growing when a nested menu is pushed, where a pointer would
      // dangle. The parameter is a copy, so only this node's later children see the new menu, not
      // its siblings.
      menu = menus_.size() - 1;
    } else if (const auto* button = dynamic_cast<const vwButton*>(&node)) {
      if (menu) {
        menus_[*menu].buttons.push_back(worldBox(node));
      } else if (std::any_of(kToolbar.begin(), kToolbar.end(),
                             [&](const ToolbarButtonName& b) { return b.tag == button->tag(); })) {
        buttons_.push_back({&node, mine, worldBox(node)});
      }
    } else if (const auto* card = dynamic_cast<const vkCardsController*>(&node)) {
      // An empty-deck card inside a menu is ignored; of several on the table, the last one drawn
      // is kept.
      if (!menu && card->varValue == vkCardsController::CARD_EMPTY_DECK) stock_ = Found{&node, mine, worldBox(node)};
    }
  }
  for (; i < children.size(); ++i) walk(*children[i], shown, menu, order);
}

// Only the centre is tested, since that is where the tap goes: a button half under a menu still
// counts if its centre is clear. Menus drawn before the button do not cover it.
bool VisibleButtons::isCovered(const Found& found) const {
  const engine::Vec2 centre(found.design.midX(), found.design.midY());
  return std::any_of(menus_.begin(), menus_.end(), [&](const Menu& menu) {
    return menu.layer.order > found.order && menu.layer.design.containsPoint(centre);
  });
}

engine::Vec2 VisibleButtons::toPixels(engine::Vec2 design) const { return director_.view().designToPixels(design); }

// The y axis flips between design and pixels, so the design origin becomes the lower edge. In a
// 100 unit high view at scale 1, y from 20 to 60 becomes 80 and 40, and min and abs give a top of
// 40 and a height of 40.
ButtonPlace VisibleButtons::placeOf(const engine::Rect& design) const {
  const engine::Vec2 a = toPixels(design.origin);
  const engine::Vec2 b = toPixels({design.maxX(), design.maxY()});
  const engine::Rect rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
  return {rect, {rect.midX(), rect.midY()}};
}

std::optional<ButtonPlace> VisibleButtons::find(std::string_view name) const {
  const Found* chosen = nullptr;
  if (name == kStock) {
    // The reshuffle button lies on the stock while it shows.
    if (auto reshuffle = find("reshuffle")) return reshuffle;
    if (stock_) chosen = &*stock_;
  } else if (const std::optional<int> tag = tagOf(name)) {
    // Runs on past the first match on purpose: buttons_ is in drawing order, so the last match is
    // in front.
    for (const Found& button : buttons_) {
      if (button.node->tag() == *tag) chosen = &button;  // the front-most of its tag
    }
  }
  if (!chosen || isCovered(*chosen)) return std::nullopt;
  return placeOf(chosen->design);
}

std::optional<engine::Vec2> VisibleButtons::outsideOpenMenu() const {
  if (menus_.empty()) return std::nullopt;
  const Menu& front = *std::max_element(menus_.begin(), menus_.end(), [](const Menu& a, const Menu& b) {
    return a.layer.order < b.layer.order;
  });
  const engine::Rect& layer = front.layer.design;
  // Keeps the points off the layer's very edge: a 480 by 800 layer gives an inset of 14.4 units.
  const float inset = kOutsideInset * std::min(layer.size.width, layer.size.height);
  const float left = layer.minX() + inset, right = layer.maxX() - inset;
  const float bottom = layer.minY() + inset, top = layer.maxY() - inset;
  const std::array<engine::Vec2, 8> candidates{{{left, top},
                                                {right, top},
                                                {left, bottom},
                                                {right, bottom},
                                                {layer.midX(), top},
                                                {layer.midX(), bottom},
                                                {left, layer.midY()},
                                                {right, layer.midY()}}};
  // Corners are tried first, then the middles of the edges. If the panel or buttons take all eight
  // points, there is no outside tap.
  for (const engine::Vec2& point : candidates) {
    if (front.panel && front.panel->containsPoint(point)) continue;
    if (std::any_of(front.buttons.begin(), front.buttons.end(),
                    [&](const engine::Rect& button) { return button.containsPoint(point); }))
      continue;
    return toPixels(point);
  }
  return std::nullopt;
}

std::optional<engine::Vec2> VisibleButtons::tapFor(host::Shortcut shortcut) const {
  // Handled first because closing taps a free spot instead of a named button, so buttonNameFor has
  // no entry for it.
  if (shortcut == host::Shortcut::CloseMenu) return outsideOpenMenu();
  // With the table's keyboard focus shown, Space plays the focused place (the game's own key).
  if (shortcut == host::Shortcut::Stock && keyFocusShown_) return std::nullopt;
  const char* name = buttonNameFor(shortcut);
  if (!name) return std::nullopt;
  const std::optional<ButtonPlace> place = find(name);
  if (!place) return std::nullopt;
  return place->centre;
}

}  // namespace app
