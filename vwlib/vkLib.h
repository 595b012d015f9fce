// The process-wide screen measurements every layout reads: visible size, safe
// area, larger and smaller side, ratio class and orientation. Written and
// read on the main thread; refreshed by mUpdadeMesurements.
#pragma once

#include "platform/engine/Geometry.h"

class vkLib {
 public:
  static constexpr int RATIO_4_3 = 1001;
  static constexpr int RATIO_3_2 = 1002;
  static constexpr int RATIO_16_9 = 1003;
  static constexpr int RATIO_2_1 = 1004;
  static constexpr int ORIENTATION_LANDSCAPE = 1004;
  static constexpr int ORIENTATION_PORTRAIT = 1005;

  static engine::Size varScreenSize;
  static engine::Rect varScreenSafeArea;
  static bool varScreenSafeAreaEnabled;
  static float varScreenMaxRes;
  static float varScreenMinRes;
  static float varScreenRatioNumeric;
  static int varScreenRatio;
  static int varScreenOrientation;

  // Reads the director's visible size; does nothing without a director.
  static void mUpdadeMesurements();
};
