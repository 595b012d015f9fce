/*
 * Matches pressed keys to the host's actions and supplies the help text for them. The lookup scans
 * one constant table, and the help lines sit in a second one that also covers keys handled
 * elsewhere. Nothing in the code ties the two tables together, so a changed key has to be edited
 * in both.
 */
#include "platform/host/KeyShortcuts.h"

#include "platform/engine/Backend.h"
#include "platform/engine/KeyCode.h"

#include <array>

namespace host {
namespace {

using engine::KeyCode;

struct Binding {
  KeyCode key;
  int modifiers;  // of Ctrl and Alt, exactly these held
  Shortcut shortcut;
};

// The size must equal the number of rows: a larger one would add zeroed entries, whose shortcut
// reads as NewGame.
constexpr std::array<Binding, 10> kBindings{{
    {KeyCode::N, 0, Shortcut::NewGame},
    {KeyCode::U, 0, Shortcut::Undo},
    {KeyCode::Z, engine::KeyModCtrl, Shortcut::Undo},
    {KeyCode::H, 0, Shortcut::Hint},
    {KeyCode::D, 0, Shortcut::DayNight},
    {KeyCode::O, 0, Shortcut::Options},
    {KeyCode::Space, 0, Shortcut::Stock},
    {KeyCode::Back, 0, Shortcut::CloseMenu},
    {KeyCode::F11, 0, Shortcut::FullScreen},
    {KeyCode::R, engine::KeyModCtrl, Shortcut::TurnPhone},
}};

constexpr std::array<ShortcutHelp, 12> kHelp{{
    {"N", "new game (the new-game button)"},
    {"Ctrl+Z, U", "undo"},
    {"H", "hint"},
    // The table answers this key itself, as it answers a two-finger tap.
    {"S", "the solver's next move of a winning line (a two-finger tap does the same)"},
    {"D", "day / night"},
    {"O", "options"},
    {"Space", "the stock: turn it, or reshuffle when its button shows; with the card focus shown, as Enter"},
    {"Arrows", "show the card focus, then move it over the free cards, the stock and the waste piles"},
    {"Enter", "play the focused card or pile, as a tap on it"},
    {"Esc", "a tap outside the open menu or dialog (closes those that close so)"},
    {"F11", "full screen on / off"},
    {"Ctrl+R", "turn the phone: width and height swapped"},
}};

}  // namespace

std::optional<Shortcut> shortcutFor(int keyCode, int modifiers) {
  // Other modifier bits are dropped before the exact comparison: Ctrl+Shift+Z still undoes, while
  // Ctrl+Alt+Z and Ctrl+N match nothing.
  const int held = modifiers & (engine::KeyModCtrl | engine::KeyModAlt);
  for (const Binding& binding : kBindings) {
    if (engine::toInt(binding.key) == keyCode && binding.modifiers == held) return binding.shortcut;
  }
  return std::nullopt;
}

// Defined by exclusion, so a newly added shortcut counts as a tap unless it is named here.
bool isTap(Shortcut shortcut) { return shortcut != Shortcut::FullScreen && shortcut != Shortcut::TurnPhone; }

// The span points at a constant with static lifetime, so callers may keep it.
std::span<const ShortcutHelp> shortcutHelp() { return kHelp; }

}  // namespace host
