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
};

}  // namespace host
