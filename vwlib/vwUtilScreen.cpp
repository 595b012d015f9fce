/*
 * Refreshes vkLib's shared screen measurements and copies them into the object, which keeps those
 * values until the next UTMUpdateMesurements call.
 */
#include "vwlib/vwUtilScreen.h"

#include "vwlib/vkLib.h"

vwUtilScreen::vwUtilScreen() { UTMUpdateMesurements(); }

void vwUtilScreen::UTMUpdateMesurements() {
  vkLib::mUpdadeMesurements();
  varSize = vkLib::varScreenSize;
  varRatio = vkLib::varScreenRatio;
  varMaxRes = vkLib::varScreenMaxRes;
  varMinRes = vkLib::varScreenMinRes;
  varRatioNumeric = vkLib::varScreenRatioNumeric;
  varOrientation = vkLib::varScreenOrientation;
}
