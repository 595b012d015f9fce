// The keys of the desktop host for players at a desk. Most press one of the
// game's own buttons (the host taps it), so the game's rules stay its own;
// F11 and Ctrl+R act on the window. The arrows and Enter are the table's own
// (its card focus); the help lists them too. The same table gives the --help lines.
//
//   if (auto shortcut = host::shortcutFor(event.keyCode, event.modifiers)) ...
#pragma once

#include <optional>
#include <span>

namespace host {

enum class Shortcut {
  NewGame,     // the new-game button
  Undo,        // the undo button
  Hint,        // the hint button
  DayNight,    // the day/night button
  Options,     // the options button
  Stock,       // the stock (or the reshuffle button lying on it)
  CloseMenu,   // a tap outside the open menu or dialog
  FullScreen,  // full screen on and off
  TurnPhone,   // width and height swapped, as a phone turned a quarter
};

// The shortcut of a pressed key (engine key code, KeyModifier bits); none
// for any other key or with other modifiers held (Shift is not looked at).
[[nodiscard]] std::optional<Shortcut> shortcutFor(int keyCode, int modifiers);

// True when the host answers the shortcut with a tap (a button of the
// table, or the space outside a menu); false for the window's own keys.
[[nodiscard]] bool isTap(Shortcut shortcut);

struct ShortcutHelp {
  const char* keys;    // "Ctrl+Z, U"
  const char* action;  // "undo"
};
// One line per action, in the order --help shows them.
[[nodiscard]] std::span<const ShortcutHelp> shortcutHelp();

}  // namespace host
