// The game library's native methods of LibActivity, as the host calls them.
// The program fills them with the library's exports; tests record the calls.
// An empty function is skipped.
#pragma once

#include <functional>

namespace host {

struct NativeEntryPoints {
  std::function<void()> menuGamesClosed;                   // mscSetMenuGamesClosed
  std::function<void(int width, int height)> metricsSet;   // msMetricsSet
  std::function<void(int orientation)> orientation;        // msEventOrientation
  std::function<void(int orientation)> orientationUpdate;  // msEventOrientationUpdate
  std::function<void(int code)> notice;                    // auxShowHostNotice: a command had nowhere to go
};

// The codes of notice (the game shows each in the player's language).
inline constexpr int kNoticeNoGamesSite = 1;  // no games_site in host.cfg
inline constexpr int kNoticeNoEmail = 2;      // no e-mail address in host.cfg
inline constexpr int kNoticeCannotOpen = 3;   // the opener could not start, or gave up

}  // namespace host
