/*
 * Builds a scene of labels and a marker in which touches, keys and application events report what
 * they did through one status line. createScene() wraps a layer from create(), whose init() runs
 * the base setup first, then makes the nodes and only then triggers the rotation event. Nodes are
 * made once without real sizes; layout() gives them their sizes and places from the current screen
 * figures and can run again at will. Each node pointer may be null when creation failed, so the
 * code tests it before use. State changes such as night mode or the house ad are made through the
 * base class and read back for the status text.
 */
#include "Classes/shellPreviewScene.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Label.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Touch.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwUtil.h"

namespace {

constexpr const char* kBoldFont = "fonts/Lato-Bold.ttf";
constexpr const char* kRegularFont = "fonts/Lato-Regular.ttf";
constexpr int kGreenTable = 1;
// Labels lie above the marker, so the marker cannot cover the text it is dragged across.
constexpr int kLabelZOrder = 10;
constexpr int kMarkerZOrder = 5;

// The size of 20 and the empty box are only starting values; place() sets the real ones. Returns
// null when the font cannot be loaded, which callers must allow for.
engine::Label* makeLabel(const std::string& text, const char* font) {
  engine::Label* label = engine::Label::createWithTTF(text, font, 20.0f, engine::Size(), engine::TextHAlignment::Center,
                                                      engine::TextVAlignment::Center);
  if (label) {
    label->setAnchorPoint({0.5f, 0.5f});
    // Shrinking works against the box that place() sets later: a text too long for it gets smaller
    // instead of being cut.
    label->setOverflow(engine::Label::Overflow::Shrink);
  }
  return label;
}

// Keeps the font file the label already has and changes only its size. Sizes are rounded to whole
// numbers: with a unit of 720, the status line asks for 720 * 0.055 = 39.6 and gets 40. A null
// label is skipped, so layout() need not check.
void place(engine::Label* label, float fontSize, float width, float height, engine::Vec2 at) {
  if (!label) return;
  label->setTTFConfig(engine::TTFConfig{label->ttfConfig().fontFilePath, std::round(fontSize)});
  label->setDimensions(width, height);
  label->setPosition(at);
}

}  // namespace

engine::Scene* shellPreviewScene::createScene() {
  engine::Scene* scene = engine::Scene::create();
  shellPreviewScene* layer = create();
  if (!scene || !layer) return nullptr;
  scene->addChild(layer);
  return scene;
}

shellPreviewScene* shellPreviewScene::create() {
  auto* layer = new shellPreviewScene();
  // The layer is handed to autorelease only after init() succeeds; until then this function owns
  // it and must delete it itself.
  if (!layer->init(kGreenTable, false)) {
    delete layer;
    return nullptr;
  }
  return engine::autoreleased(layer);
}

bool shellPreviewScene::init(int colourType, bool flag) {
  if (!vxGamesMainScene::init(colourType, flag)) return false;
  // Sound on until the player has chosen (the choice is only kept in memory here).
  if (!varSettingsStore->hasKey(varSoundKey)) varSoundEnabled = true;
  // The labels and the marker must exist before anything leads to layout(), which skips null
  // pointers and would leave them unplaced.
  buildLabels();
  mscSetupAdHouse(0.0f, vxAdSize(0.0f, 0.0f));
  mscSetupAdInterstitial(0.0f);
  mcsScreenRotatedEvent(nullptr);
  // Set last, so that the hint replaces any status written during the setup above.
  setStatus("Tap, drag, double tap or tap with two fingers");
  return true;
}

void shellPreviewScene::buildLabels() {
  varTitle = makeLabel("Pyramid", kBoldFont);
  // The spaces after \xb7 also end the escape: a hex digit directly behind it, such as the A of
  // the house ad, would be read as part of it.
  varHelp = makeLabel(
      "Double tap or menu key: night mode  \xc2\xb7  S: sound  \xc2\xb7  A: house ad  \xc2\xb7  I: full-screen ad",
      kRegularFont);
  varStatusLabel = makeLabel("", kBoldFont);
  varSizeLabel = makeLabel("", kRegularFont);
  for (engine::Label* label : {varTitle, varHelp, varStatusLabel, varSizeLabel}) {
    if (label) addChild(label, kLabelZOrder);
  }
  if (varStatusLabel) varStatusLabel->setTextColor({255, 236, 150, 255});
  varMarker = engine::LayerColor::create(engine::Color4B{255, 255, 255, 110}, 10.0f, 10.0f);
  if (varMarker) {
    varMarker->setAnchorPoint({0.5f, 0.5f});
    // Hidden until moveMarker() gets the first touch, as there is no position to show before that.
    varMarker->setVisible(false);
    addChild(varMarker, kMarkerZOrder);
  }
}

// Font sizes and box heights follow unit, while box widths and positions follow the width and
// height, so the text keeps its proportions when the screen turns.
void shellPreviewScene::layout() {
  const float w = vkLib::varScreenSize.width;
  const float h = vkLib::varScreenSize.height;
  const float unit = vkLib::varScreenMinRes;
  place(varTitle, unit * 0.14f, w * 0.9f, unit * 0.2f, {w * 0.5f, h * 0.72f});
  place(varHelp, unit * 0.04f, w * 0.94f, unit * 0.12f, {w * 0.5f, h * 0.52f});
  place(varStatusLabel, unit * 0.055f, w * 0.9f, unit * 0.1f, {w * 0.5f, h * 0.40f});
  place(varSizeLabel, unit * 0.035f, w * 0.9f, unit * 0.06f, {w * 0.5f, h * 0.30f});
  // The text itself contains the screen size, so it has to be rebuilt with each layout.
  if (varSizeLabel) varSizeLabel->setString(sizeLine());
  if (varMarker) varMarker->setContentSize(engine::Size(unit * 0.06f, unit * 0.06f));
  // The house ad (its corner is its position) sits centred at the bottom.
  const float adWidth = std::min(w, h) * 0.85f;
  // Centres by the left edge: on a 400 x 800 screen adWidth is 340, which puts the corner at x =
  // 30 and y = 16.
  mscSetAdPos(engine::Vec2((w - adWidth) * 0.5f, h * 0.02f));
}

std::string shellPreviewScene::sizeLine() const {
  const char* orientation = vkLib::varScreenOrientation == vkLib::ORIENTATION_LANDSCAPE ? "landscape" : "portrait";
  return vwUtil::vkuFormat("%.0f x %.0f %s  \xc2\xb7  %s cards  \xc2\xb7  sound %s", vkLib::varScreenSize.width,
                           vkLib::varScreenSize.height, orientation, varTierName.c_str(),
                           varSoundEnabled ? "on" : "off");
}

// The text is kept in varStatus even without a label, so statusText() answers when the font
// failed.
void shellPreviewScene::setStatus(const std::string& text) {
  varStatus = text;
  if (varStatusLabel) varStatusLabel->setString(text);
}

void shellPreviewScene::moveMarker(engine::Vec2 at) {
  if (!varMarker) return;
  // Touch locations are converted to this layer's space, because the marker is its child.
  varMarker->setPosition(convertToNodeSpace(at));
  varMarker->setVisible(true);
}

void shellPreviewScene::toggleNightMode(const char* reason) {
  mscSetNightMode(!isNightModeOn());
  // Asks isNightModeOn() again after the change, so the text tells the state reached, not the one
  // requested.
  setStatus(vwUtil::vkuFormat("%s: night mode %s", reason, isNightModeOn() ? "on" : "off"));
}

void shellPreviewScene::toggleHouseAd() {
  if (!varAdHouse) {
    setStatus("No house ad yet (waiting for the screen size)");
    return;
  }
  if (varAdHouseVisible) {
    mscHideHouseAd();
  } else {
    // Places the ad for the current screen size before it is shown.
    layout();
    mscShowHouseAd();
  }
  setStatus(varAdHouseVisible ? "House ad shown" : "House ad hidden");
}

void shellPreviewScene::msckeyBackClicked(float) { setStatus("Back key"); }

void shellPreviewScene::msckeyMenuClicked(float) { toggleNightMode("Menu key"); }

// Always lays out, but reports only a changed size. A default varLaidOutSize means no layout was
// recorded yet, so the first one stays silent.
void shellPreviewScene::mcsEvScreenRotate() {
  layout();
  // Ad events ask for a layout too; only a new shape is worth a word.
  if (vkLib::varScreenSize == varLaidOutSize) return;
  // Must be read before the next line overwrites varLaidOutSize.
  const bool first = varLaidOutSize == engine::Size();
  varLaidOutSize = vkLib::varScreenSize;
  if (!first) {
    setStatus(vwUtil::vkuFormat("Laid out for %.0f x %.0f", vkLib::varScreenSize.width, vkLib::varScreenSize.height));
  }
}

void shellPreviewScene::mcsEvGoBackGround() {
  ++varBackgroundCount;
  // Night mode goes off in the background, as the table does.
  mscSetNightMode(false);
}

void shellPreviewScene::mcsForegroundEvent(engine::EventCustom* event) {
  // The base goes first, so that this status is the one left standing.
  vxGamesMainScene::mcsForegroundEvent(event);
  setStatus(vwUtil::vkuFormat("Back from the background (%d)", varBackgroundCount));
}

// The four tier overrides only record a name; the size line shows it when layout() or the S key
// next rebuilds it.
void shellPreviewScene::mscLoad4096Resources() { varTierName = "4096"; }

void shellPreviewScene::mscLoad2048Resources() { varTierName = "2048"; }

void shellPreviewScene::mscLoad1024Resources() { varTierName = "1024"; }

void shellPreviewScene::mscLoad512Resources() { varTierName = "512"; }

bool shellPreviewScene::mscOnTouchBegan(engine::Touch* touch, engine::Event*) {
  moveMarker(touch->location());
  return true;
}

void shellPreviewScene::mscOnTouchMoved(engine::Touch* touch, engine::Event*) {
  moveMarker(touch->location());
  setStatus(vwUtil::vkuFormat("Dragging at %.0f, %.0f", touch->location().x, touch->location().y));
}

// A drop ends here with true. A tap reports itself and returns false, so a double tap may still
// follow and replace the status.
bool shellPreviewScene::mscOnTouchEnded(engine::Touch* touch, engine::Event*) {
  moveMarker(touch->location());
  if (varTouchMoved) {
    setStatus(vwUtil::vkuFormat("Dropped at %.0f, %.0f", touch->location().x, touch->location().y));
    return true;
  }
  mscPlayMenuClick();
  setStatus(vwUtil::vkuFormat("Tap at %.0f, %.0f", touch->location().x, touch->location().y));
  // Not consumed: the base goes on to look for a double tap.
  return false;
}

void shellPreviewScene::mscOnDoubleTap() { toggleNightMode("Double tap"); }

void shellPreviewScene::mscOnTwoFingerTap(float) {
  mscPlayError();
  setStatus("Two-finger tap");
}

void shellPreviewScene::onKeyReleased(engine::KeyCode key, engine::Event* event) {
  switch (key) {
    case engine::KeyCode::S:
      // Flipped before the click is requested, so the click is played under the new setting. The
      // size line is refreshed below because it names the sound state.
      varSoundEnabled = !varSoundEnabled;
      mscPlayMenuClick();
      setStatus(varSoundEnabled ? "Sound on" : "Sound off");
      if (varSizeLabel) varSizeLabel->setString(sizeLine());
      break;
    case engine::KeyCode::A:
      toggleHouseAd();
      break;
    case engine::KeyCode::I:
      mscShowInterstitialAd();
      setStatus("Full-screen ad");
      break;
    default:
      vxGamesMainScene::onKeyReleased(key, event);
  }
}
