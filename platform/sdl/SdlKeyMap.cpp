/*
 * Translates SDL key codes and modifier masks with no state of its own: runs of consecutive keys
 * are mapped by their distance from the first, the rest through a switch. Several SDL keys may
 * give one engine key, so the mapping cannot be reversed.
 */
#include "platform/sdl/SdlKeyMap.h"

#include "platform/engine/Backend.h"

namespace sdl {

namespace {

// Counts on the engine's codes being consecutive within a run: SDLK_c is 2 past SDLK_a and so
// becomes the code 2 past KeyCode::A.
engine::KeyCode offset(engine::KeyCode first, int steps) {
  return static_cast<engine::KeyCode>(engine::toInt(first) + steps);
}

}  // namespace

std::optional<engine::KeyCode> engineKeyFor(SDL_Keycode key) {
  using engine::KeyCode;
  if (key >= SDLK_a && key <= SDLK_z) return offset(KeyCode::A, key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return offset(KeyCode::Digit0, key - SDLK_0);
  // SDL numbers the keypad 1 to 9 and then 0, so this run starts at Digit1 and keypad 0 has its
  // own case below.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return offset(KeyCode::Digit1, key - SDLK_KP_1);
  if (key >= SDLK_F1 && key <= SDLK_F12) return offset(KeyCode::F1, key - SDLK_F1);
  switch (key) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Back;
    case SDLK_MENU:
    case SDLK_APPLICATION: return KeyCode::Menu;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return KeyCode::Minus;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_KP_0: return KeyCode::Digit0;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_UP: return KeyCode::Up;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return KeyCode::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return KeyCode::Ctrl;
    case SDLK_LALT:
    case SDLK_RALT: return KeyCode::Alt;
    default: return std::nullopt;
  }
}

// Each KMOD mask used here joins the left and right bits, so a nonzero result means at least one
// side is held. Other state, such as Caps Lock or Num Lock, is left out.
int engineModifiersFor(Uint16 modifiers) {
  int result = 0;
  if ((modifiers & KMOD_SHIFT) != 0) result |= engine::KeyModShift;
  if ((modifiers & KMOD_CTRL) != 0) result |= engine::KeyModCtrl;
  if ((modifiers & KMOD_ALT) != 0) result |= engine::KeyModAlt;
  return result;
}

}  // namespace sdl
