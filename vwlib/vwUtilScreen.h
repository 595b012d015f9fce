// A copy of the screen measurements taken at one moment (see vkLib).
#pragma once

#include "platform/engine/Geometry.h"

class vwUtilScreen {
 public:
  vwUtilScreen();
  // Refresh the measurements and copy them again.
  void UTMUpdateMesurements();

  engine::Size varSize{0.0f, 0.0f};
  int varRatio = 0;
  float varMaxRes = 0.0f;
  float varMinRes = 0.0f;
  float varRatioNumeric = 0.0f;
  int varOrientation = 0;
};
