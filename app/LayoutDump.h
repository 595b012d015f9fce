// Where things are on the table, for programs that drive `pyramid` from
// outside (the end-to-end tests): `--layout-dump FILE` wraps the host's event
// source in a LayoutDump, which rewrites FILE (temporary file, then rename)
// each time the frame loop goes to sleep with the table settled and the text
// changed. One item a line, words separated by spaces, rectangles as
// "X Y W H" in window pixels from the top left corner:
//
//   layout 1
//   window W H                       the window's size
//   running yes|no                   no while in the background (minimised)
//   game level L next N points P run R undo U stock S waste1 A waste2 B removed C turns T of M shuffles X
//   solver winnable|lost|unknown|thinking|off   what the solver knows of the table (off: mark switched off)
//   area stock|waste1|waste2|removed X Y W H
//   card ID VALUE SUIT PLACE INDEX up|down free|covered X Y W H    (or "hidden" for the rectangle)
//   focus PLACE X Y W H              the keyboard focus, while it shows: stock, waste1, waste2 or a
//                                    pyramid position 0..27
//   hint ID ID                       a playable pair (the same card twice for a king)
//   button NAME X Y W H              toolbar buttons a tap reaches now: new undo options reshuffle hint games
//                                    daynight ranking, and winnable (the solver's offer)
//   outside X Y                      with a menu open: a point where a tap is a tap outside it
//   menu KIND X Y W H                open menus and dialogs: options dialog victory loss tutorial menu
//   menubutton TAG X Y W H yes|no [CAPTION]   the visible buttons of the menu above, selected or not
//                                    (a menu opened inside another follows it, front-most last)
//   text NAME TEXT                   points record total levelrecord hint (the rest of the line)
//   end
//
// PLACE is pyramid, waste1, waste2, removed, stock or undealt; SUIT 0 spades,
// 1 hearts, 2 clubs, 3 diamonds; free means playable now.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Backend.h"
#include "platform/engine/Geometry.h"

namespace engine {
class Director;
}

namespace host {
class HostWindow;
}

namespace app {

class LayoutDump final : public engine::EventSource {
 public:
  // Window points per drawable pixel, each way (1 but on HiDPI screens).
  struct PixelsToWindow {
    float x = 1.0f;
    float y = 1.0f;
  };

  // A loop that will sleep this long or longer (or until the next event) is settled.
  static constexpr double kSettledSeconds = 1.0;

  LayoutDump(std::shared_ptr<engine::EventSource> inner, std::shared_ptr<const host::HostWindow> window,
             std::string path);

  [[nodiscard]] std::optional<engine::InputEvent> waitEvent(double timeoutSeconds) override;
  void setIdleHandler(double seconds, std::function<void()> handler) override {
    if (inner_) inner_->setIdleHandler(seconds, std::move(handler));
  }

  // Writes the file now when the text differs from the last one written;
  // false when it could not be written (said once on standard error).
  bool update();

  // The text of the running table, or none while no table runs.
  [[nodiscard]] static std::optional<std::string> describe(const engine::Director& director,
                                                           engine::Size windowPoints, PixelsToWindow scale);

 private:
  [[nodiscard]] bool writeAtomically(const std::string& text) const;

  std::shared_ptr<engine::EventSource> inner_;
  std::shared_ptr<const host::HostWindow> window_;
  std::string path_;
  std::string lastWritten_;
  bool failureReported_ = false;
};

}  // namespace app
