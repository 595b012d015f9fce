// vkCardsMainScene: the sheets of each resource tier, the chosen face
// design and the optional card sheet.
#include "cardsLib/vkCardsMainScene.h"

#include "vwlib/vkLib.h"
#include "vwlib/vwLocalizedString.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/SpriteFrameCache.h"
#include "platform/engine/TextureCache.h"

namespace {

// The sheet the localized-strings table names for key (the key itself when it has none).
std::string localizedSheet(const std::string& stem, int tier) {
  // For the stem menuImages and tier 2048 the key is menuImages2048.plist, and
  // menuImages2048_EN.plist goes along as the comment argument.
  const std::string key = vwUtil::vkuFormat("%s%d.plist", stem.c_str(), tier);
  const std::string comment = vwUtil::vkuFormat("%s%d_EN.plist", stem.c_str(), tier);
  return vwLocalizedStringS(key.c_str(), comment.c_str());
}

void loadSheet(const std::string& sheet) { engine::SpriteFrameCache::instance().addSpriteFramesWithFile(sheet); }

}  // namespace

void vkCardsMainScene::mscLoad4096Resources() { loadTierResources(4096); }

void vkCardsMainScene::mscLoad2048Resources() { loadTierResources(2048); }

void vkCardsMainScene::mscLoad1024Resources() { loadTierResources(1024); }

// Sets the 16-bit default format before the first sheet, so that the textures loaded from here on
// use it. The common sheets come first, then the game's own through its hook, and the chosen face
// sheet last.
void vkCardsMainScene::loadTierResources(int tier) {
  auxTextureSetup();
  loadSheet(localizedSheet("menuImages", tier));
  loadSheet(vwUtil::vkuFormat("genericComponents%d.plist", tier));
  loadSheet(vwUtil::vkuFormat("cardsBases%d.plist", tier));
  loadSheet(localizedSheet("interfaceImages", tier));

  // The face files are only named here. msFinishLoadingSpritesheet loads the chosen one, and
  // switchFaces later uses the .plist names to add or drop frames and the .png names to drop
  // textures.
  varFaceSheetNew = vwUtil::vkuFormat("cardsNew%d.plist", tier);
  varFaceSheetClassic = vwUtil::vkuFormat("cardsClassic%d.plist", tier);
  varFaceSheetTraditional = vwUtil::vkuFormat("cardsTraditional%d.plist", tier);
  varFaceSheetBlack = vwUtil::vkuFormat("cardsBlack%d.plist", tier);
  varFaceTextureNew = vwUtil::vkuFormat("cardsNew%d.png", tier);
  varFaceTextureClassic = vwUtil::vkuFormat("cardsClassic%d.png", tier);
  varFaceTextureTraditional = vwUtil::vkuFormat("cardsTraditional%d.png", tier);
  varFaceTextureBlack = vwUtil::vkuFormat("cardsBlack%d.png", tier);

  switch (tier) {
    case 4096:
      mscCLoad4046Resources();
      break;
    case 2048:
      mscCLoad2048Resources();
      break;
    // Tier 1024 lands here, the only other value the callers pass.
    default:
      mscCLoad1024Resources();
      break;
  }
  msFinishLoadingSpritesheet();
}

// Anything but new, traditional or black gives the classic sheet, including the −1 set during a
// switch. The names are empty until loadTierResources has filled them.
const std::string& vkCardsMainScene::faceSheetOf(int design) const {
  switch (design) {
    case FACES_NEW:
      return varFaceSheetNew;
    case FACES_TRADITIONAL:
      return varFaceSheetTraditional;
    case FACES_BLACK:
      return varFaceSheetBlack;
    default:
      return varFaceSheetClassic;
  }
}

void vkCardsMainScene::msFinishLoadingSpritesheet() {
  varCurrentCard = varSettingsStore->getIntegerForKey(varKeyCurrentCard, FACES_CLASSIC);
  // A stored value outside 1005..1008 is replaced by classic and written back, so the next start
  // reads a valid design.
  if (varCurrentCard < FACES_NEW || varCurrentCard > FACES_BLACK) {
    varCurrentCard = FACES_CLASSIC;
    varSettingsStore->setIntegerForKey(varKeyCurrentCard, varCurrentCard);
    varSettingsStore->flush();
  }
  loadSheet(faceSheetOf(varCurrentCard));
  // Set only after the face sheet is loaded, since RGB565 has no alpha and the faces would lose
  // their transparency. auxSetTxCache later returns to RGBA4444.
  if (varLowMemory) engine::TextureCache::instance().setDefaultPixelFormat(engine::PixelFormat::RGB565);
}

// A higher tier needs both a large enough texture limit and a large enough screen, and the
// comparisons with the screen are strict: a limit of 4096 with a varScreenMaxRes of exactly 1920
// gives tier 2048.
void vkCardsMainScene::loadCardSheet() {
  const char* const lo = "LO DEFINITION CARD IN USE: %.0f x %.0f";
  const engine::Size screen = vkLib::varScreenSize;
  int tier = 1024;
  // This setting overrides the measurements and keeps tier 1024. The flag it sets is static, so it
  // holds for every card scene.
  if (varSettingsStore->getBoolForKey("lowmemory", false)) {
    engine::log(lo, screen.width, screen.height);
    varLowMemory = true;
  } else if (varMaxTextureSize >= 4096 && vkLib::varScreenMaxRes > 1920.0f) {
    engine::log("HI DEFINITION CARD IN USE: %.0f x %.0f", screen.width, screen.height);
    tier = 4096;
  } else if (varMaxTextureSize >= 2048 && vkLib::varScreenMaxRes > 720.0f) {
    engine::log("MED DEFINITION CARD IN USE: %.0f x %.0f", screen.width, screen.height);
    tier = 2048;
  } else {
    engine::log(lo, screen.width, screen.height);
  }
  // The tier is worked out and logged in any case; the flag given to init decides only whether the
  // sheet is loaded.
  if (varLoadCardSheet) loadSheet(vwUtil::vkuFormat("cards%d.plist", tier));
}
