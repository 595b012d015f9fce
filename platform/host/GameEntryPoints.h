// The game library's native methods of LibActivity as the host's entry
// points: what the desktop program and the browser's main hand their host
// activity. Only they include this (they link the game library); the host
// classes themselves know the methods by NativeEntryPoints alone.
#pragma once

#include "platform/host/NativeEntryPoints.h"
#include "vxLibGames/vxLibraryEntry.h"

namespace host {

inline NativeEntryPoints gameEntryPoints() {
  NativeEntryPoints natives;
  natives.menuGamesClosed = [] { Java_com_velkor_vklib_LibActivity_mscSetMenuGamesClosed(nullptr, nullptr); };
  natives.metricsSet = [](int width, int height) {
    Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, width, height);
  };
  natives.orientation = [](int orientation) {
    Java_com_velkor_vklib_LibActivity_msEventOrientation(nullptr, nullptr, orientation);
  };
  natives.orientationUpdate = [](int orientation) {
    Java_com_velkor_vklib_LibActivity_msEventOrientationUpdate(nullptr, nullptr, orientation);
  };
  natives.notice = [](int code) { auxShowHostNotice(code); };
  return natives;
}

}  // namespace host
