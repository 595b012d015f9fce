// The screen orientation the player locked the game to, and what it allows of
// the window's shape. The window plays the phone's screen: a portrait lock
// keeps it at least as tall as wide, a landscape lock at least as wide as tall.
#pragma once

#include <optional>

namespace host {

// A size in pixels or points (whichever the caller works in).
struct PixelSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

enum class OrientationLock { Free, Portrait, Landscape };

// Android's Configuration.ORIENTATION_* values, which the host passes with
// msEventOrientation after a rotation.
inline constexpr int kAndroidOrientationPortrait = 1;
inline constexpr int kAndroidOrientationLandscape = 2;

// The game's stored codes of the orientation option, which the host hands
// back with msEventOrientationUpdate when a lock is set.
inline constexpr int kOrientationCodeFree = 17000;
inline constexpr int kOrientationCodePortrait = 17001;
inline constexpr int kOrientationCodeLandscape = 17002;

[[nodiscard]] bool isAllowed(OrientationLock lock, PixelSize size);
// The size itself when the lock allows it, else the same size turned a
// quarter (width and height swapped).
[[nodiscard]] PixelSize allowedSize(OrientationLock lock, PixelSize size);

// kAndroidOrientationPortrait or ...Landscape; none for a square.
[[nodiscard]] std::optional<int> orientationOf(PixelSize size);

[[nodiscard]] int orientationCodeOf(OrientationLock lock);
// None for a code outside 17000..17002.
[[nodiscard]] std::optional<OrientationLock> lockFromOrientationCode(int code);
[[nodiscard]] const char* nameOf(OrientationLock lock);

}  // namespace host
