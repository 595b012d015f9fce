/*
 * Pure functions that relate a lock to window shapes and to the integer codes passed to the game.
 * None of them keeps state, and sizes are compared only by their sides, so pixels and points both
 * work. A square satisfies every lock but has no orientation of its own.
 */
#include "platform/host/OrientationLock.h"

namespace host {

bool isAllowed(OrientationLock lock, PixelSize size) {
  switch (lock) {
    case OrientationLock::Portrait:
      return size.height >= size.width;
    case OrientationLock::Landscape:
      return size.width >= size.height;
    case OrientationLock::Free:
      break;
  }
  return true;
}

// Swapping is enough, since a refused size has unequal sides in the wrong order: 960x540 under a
// portrait lock becomes 540x960.
PixelSize allowedSize(OrientationLock lock, PixelSize size) {
  if (isAllowed(lock, size)) return size;
  return {size.height, size.width};
}

std::optional<int> orientationOf(PixelSize size) {
  if (size.width == size.height) return std::nullopt;
  return size.height > size.width ? kAndroidOrientationPortrait : kAndroidOrientationLandscape;
}

int orientationCodeOf(OrientationLock lock) {
  switch (lock) {
    case OrientationLock::Portrait:
      return kOrientationCodePortrait;
    case OrientationLock::Landscape:
      return kOrientationCodeLandscape;
    case OrientationLock::Free:
      break;
  }
  return kOrientationCodeFree;
}

// The inverse of orientationCodeOf(); a new lock needs a case in both.
std::optional<OrientationLock> lockFromOrientationCode(int code) {
  switch (code) {
    case kOrientationCodeFree:
      return OrientationLock::Free;
    case kOrientationCodePortrait:
      return OrientationLock::Portrait;
    case kOrientationCodeLandscape:
      return OrientationLock::Landscape;
    default:
      return std::nullopt;
  }
}

const char* nameOf(OrientationLock lock) {
  switch (lock) {
    case OrientationLock::Portrait:
      return "portrait";
    case OrientationLock::Landscape:
      return "landscape";
    case OrientationLock::Free:
      break;
  }
  return "free";
}

}  // namespace host
