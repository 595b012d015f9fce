// While one lives, Xlib's input method reads an empty compose table. The
// game takes no typed text, yet opening the X display's input method parses
// the locale's whole compose file (thousands of lines, about 10 ms at start).
// A compose file the user names (XCOMPOSEFILE) is left as it is, and the
// variable is cleared again afterwards, so programs the game starts (the
// desktop's opener) inherit the user's environment.
#pragma once

namespace app {

class EmptyComposeTable {
 public:
  EmptyComposeTable();
  ~EmptyComposeTable();
  EmptyComposeTable(const EmptyComposeTable&) = delete;
  EmptyComposeTable& operator=(const EmptyComposeTable&) = delete;

  // False when the user's own compose file stays in force.
  [[nodiscard]] bool active() const { return active_; }

 private:
  bool active_ = false;
};

}  // namespace app
