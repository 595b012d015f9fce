// The hint display: hints shown one after another, the hint button's
// blink and the tutorial's repeating hints.
#include "Classes/mainScene.h"

#include "Classes/pmdEngine.h"
#include "cardsLib/GenericDialog.h"
#include "cardsLib/vkCardsController.h"
#include "platform/analytics/vxAyInterface.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwUtil.h"
#include "vxLibGames/vxLibraryEntry.h"

#include "platform/engine/Log.h"
#include "platform/engine/MoveTo.h"
#include "platform/engine/Settings.h"

namespace {

constexpr const char* kSourceFile = "mainSceneHints.cpp";

void logPending(const char* function) {
  vwUtil::vkuLogDebugL(function, kSourceFile, __LINE__, vwUtil::vkuFormat("%s: not built yet", function).c_str());
}

}  // namespace

// --- hints -----------------------------------------------------------------------

void mainScene::msRunHint(float) { logPending("msRunHint"); }

void mainScene::msRunFirstHint(float) { logPending("msRunFirstHint"); }

void mainScene::msBlinkDica(float) { logPending("msBlinkDica"); }

