// SDL keys to the engine's key codes (platform/engine/KeyCode.h): Escape and
// the Android back key are back, the menu / application key is menu.
#pragma once

#include "platform/engine/KeyCode.h"

#include <SDL.h>

#include <optional>

namespace sdl {

// nullopt for keys the engine has no code for.
[[nodiscard]] std::optional<engine::KeyCode> engineKeyFor(SDL_Keycode key);

// SDL modifier state to engine::KeyModifier bits (either side counts).
[[nodiscard]] int engineModifiersFor(Uint16 modifiers);

}  // namespace sdl
