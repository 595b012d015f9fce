// The engine's key codes: what InputEvent::keyCode carries and keyboard
// listeners receive. Backends map their own keys to these; nothing here knows
// a backend. back (6) and menu (18) are the two keys the game answers.
#pragma once

namespace engine {

// Values: back 6 and menu 18 are fixed. Printable keys use their ASCII code
// (Space 32, digits 48..57, letters 65..90 as capitals); editing keys sit in
// the control range; navigation keys from 200, function keys 300 + n,
// modifier keys from 400. Escape has no code of its own: it is back.
enum class KeyCode : int {
  None = 0,
  Back = 6,  // Escape on a desktop, the back button on a phone
  Backspace = 8,
  Tab = 9,
  Enter = 13,
  Menu = 18,  // the menu / context-menu key
  Space = 32,
  Comma = 44,
  Minus = 45,
  Period = 46,
  Slash = 47,
  Digit0 = 48, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Equals = 61,
  A = 65, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  Left = 200,
  Up = 201,
  Right = 202,
  Down = 203,
  Home = 204,
  End = 205,
  PageUp = 206,
  PageDown = 207,
  Insert = 208,
  F1 = 301, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Shift = 400,
  Ctrl = 401,
  Alt = 402,
};

// The int InputEvent::keyCode holds for a key.
[[nodiscard]] constexpr int toInt(KeyCode key) { return static_cast<int>(key); }

}  // namespace engine
