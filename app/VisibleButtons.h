// Where a player could tap the table's own buttons right now: the toolbar
// buttons of the running scene found by their tags, the stock, and the open
// menus. A button counts only while it is visible with all its ancestors and
// no open menu lies over it (a tap there would reach the menu). Places come
// in the window's drawable pixels, origin top left, y down: the coordinates
// of the engine's touch events (on HiDPI screens, window points times the
// drawable / window ratio).
//
//   const app::VisibleButtons buttons(*engine::Director::instance());
//   if (auto undo = buttons.find("undo")) tapAt(undo->centre);
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/engine/Geometry.h"
#include "platform/host/KeyShortcuts.h"

namespace engine {
class Director;
class Node;
}  // namespace engine

namespace app {

struct ButtonPlace {
  engine::Rect rect;  // drawable pixels, origin top left
  engine::Vec2 centre;
};

struct ToolbarButtonName {
  const char* name;
  int tag;
};

class VisibleButtons {
 public:
  // The toolbar by name: new undo options reshuffle hint games daynight
  // ranking, and winnable (the solver's offer to go back to a winnable game).
  [[nodiscard]] static std::span<const ToolbarButtonName> toolbarNames();
  // "stock": the stock pile's place, where a tap turns it (or reshuffles,
  // when the reshuffle button lies on it).
  static constexpr const char* kStock = "stock";

  // Looks at the director's running scene as it is now.
  explicit VisibleButtons(const engine::Director& director);

  // A toolbar button's place (or the stock's); none when it is hidden,
  // covered by an open menu, or the scene has none.
  [[nodiscard]] std::optional<ButtonPlace> find(std::string_view name) const;
  [[nodiscard]] bool isMenuOpen() const { return !menus_.empty(); }
  // A point on the front-most open menu clear of its panel and of its
  // buttons, where a tap is a tap outside; none without an open menu.
  [[nodiscard]] std::optional<engine::Vec2> outsideOpenMenu() const;

  // Where a keyboard shortcut taps, or none (the tap would hit nothing it
  // means; Space while the table shows its keyboard focus, which the table
  // answers itself).
  [[nodiscard]] std::optional<engine::Vec2> tapFor(host::Shortcut shortcut) const;

 private:
  struct Found {
    const engine::Node* node;
    int order;               // drawing order: later is in front
    engine::Rect design;     // world bounding box, design units
  };
  struct Menu {
    Found layer;
    std::optional<engine::Rect> panel;   // design units
    std::vector<engine::Rect> buttons;   // its visible buttons, design units
  };

  // Every node in drawing order; menu is the index of the menu it lies in.
  void walk(const engine::Node& node, bool visible, std::optional<size_t> menu, int& order);
  [[nodiscard]] bool isCovered(const Found& found) const;
  [[nodiscard]] ButtonPlace placeOf(const engine::Rect& design) const;
  [[nodiscard]] engine::Vec2 toPixels(engine::Vec2 design) const;

  const engine::Director& director_;
  std::vector<Found> buttons_;       // toolbar buttons, tag in node->tag()
  std::optional<Found> stock_;
  std::vector<Menu> menus_;          // in drawing order
  bool keyFocusShown_ = false;       // the table shows its keyboard focus
};

}  // namespace app
