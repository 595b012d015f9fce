// What a menu or dialog reports its commands to (the scenes, and the options
// menu for the dialogs it opens). Commands are plain integer codes.
#pragma once

class vwMenuBaseSelector {
 public:
  virtual void onMenuButtonPressed(int code) = 0;
  // A command the menu refused; no menu of this game sends one.
  virtual void onMenuButtonBlockedPressed(int code) { (void)code; }

 protected:
  // Receivers are never deleted through this interface.
  ~vwMenuBaseSelector() = default;
};
