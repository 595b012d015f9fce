/*
 * Turns the director's visible size into the static figures that layouts read. One call of
 * mUpdadeMesurements runs the whole chain: the size first, then the longer and shorter side, then
 * their quotient, which classifyRatio maps to a ratio class, and last the orientation. The fields
 * hold just their starting values until a call finds a director.
 */
#include "vwlib/vkLib.h"

#include <cmath>

#include "platform/engine/Director.h"
#include "platform/engine/Log.h"

engine::Size vkLib::varScreenSize{0.0f, 0.0f};
engine::Rect vkLib::varScreenSafeArea{};
bool vkLib::varScreenSafeAreaEnabled = false;
float vkLib::varScreenMaxRes = 0.0f;
float vkLib::varScreenMinRes = 0.0f;
float vkLib::varScreenRatioNumeric = 0.0f;
int vkLib::varScreenRatio = 0;
int vkLib::varScreenOrientation = 0;

namespace {

// The class of a ratio and its log text; a NaN keeps the previous class.
void classifyRatio(float r) {
  // A size of 0 x 0 divides to NaN, which would fail the comparisons below and end up as 2 : 1.
  if (std::isnan(r)) return;
  if (r <= 1.4f) {
    vkLib::varScreenRatio = vkLib::RATIO_4_3;
    engine::log("VKUTIL SCREEN RATIO 4 : 3");
  } else if (r < 1.59f) {
    vkLib::varScreenRatio = vkLib::RATIO_3_2;
    engine::log("VKUTIL SCREEN RATIO 3 : 2");
  } else if (r < 1.95f) {
    vkLib::varScreenRatio = vkLib::RATIO_16_9;
    engine::log("VKUTIL SCREEN RATIO 16 : 9 ");
  } else {
    vkLib::varScreenRatio = vkLib::RATIO_2_1;
    engine::log("VKUTIL SCREEN RATIO 2 : 1 ");
  }
}

}  // namespace

void vkLib::mUpdadeMesurements() {
  const engine::Director* director = engine::Director::instance();
  if (!director) return;

  varScreenSize = director->visibleSize();
  engine::log("VKUTIL SCREEN SIZE:%.0f x %.0f", varScreenSize.width, varScreenSize.height);
  varScreenSafeArea = engine::Rect(engine::Vec2(0.0f, 0.0f), varScreenSize);

  const engine::Size measured = varScreenSafeAreaEnabled ? varScreenSafeArea.size : varScreenSize;
  varScreenMaxRes = std::fmax(measured.width, measured.height);
  varScreenMinRes = std::fmin(measured.width, measured.height);
  // Longer over shorter side, so turning the screen leaves it unchanged: 1920 x 1080 and 1080 x
  // 1920 both give about 1.78, class 16 : 9.
  varScreenRatioNumeric = varScreenMaxRes / varScreenMinRes;

  classifyRatio(varScreenRatioNumeric);
  engine::log("VKUTIL SCREEN RATIO:%f", varScreenRatioNumeric);
  varScreenOrientation = varScreenSize.width > varScreenSize.height ? ORIENTATION_LANDSCAPE : ORIENTATION_PORTRAIT;
}
