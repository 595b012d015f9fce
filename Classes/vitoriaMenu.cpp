/*
 * Lays out a square victory panel whose element sizes and positions are shares of its side, filled
 * from the engine's run values and the stored records. initVictoryMenu() creates the panel, lets
 * the add methods make the elements, and runs the two place methods once the labels have their
 * final sizes. Elements that cannot be made are logged and left null, and the steps that use them
 * test for that, so one missing image does not stop the menu. The continue button and the touches
 * outside it share kContinueCode. A rotation moves the panel without rebuilding it.
 */
#include "Classes/vitoriaMenu.h"

#include "Classes/menuPanelHelpers.h"
#include "Classes/pmdEngine.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"
#include "vwlib/vwUtil.h"

#include "platform/engine/Sprite.h"

#include <cmath>

namespace {

constexpr const char* kSourceFile = "vitoriaMenu";
constexpr const char* kBold = "fonts/Lato-Bold.ttf";
constexpr const char* kStarFont = "fonts/Hiragino Sans.ttc";

constexpr float kPanelShare = 0.85f;  // of the safe area's right and top edges
constexpr engine::Color4B kClearPanel{74, 74, 74, 0};
constexpr engine::Color4B kInnerPanel{74, 74, 74, 255};
constexpr engine::Color4B kRunCaptionColor{101, 211, 131, 255};
constexpr engine::Color4B kRecordColor{249, 255, 100, 255};
constexpr uint8_t kBackgroundOpacity = 85;

constexpr int kPanelDepth = 1;
constexpr int kInnerDepth = -1;
constexpr int kArtDepth = 1;
constexpr int kTextDepth = 10;
constexpr int kRecordDepth = 15;
constexpr int kBadgeDepth = 25;
constexpr int kBadgeNumberDepth = 35;

using menuPanel::sizeOf;
using menuPanel::storedDouble;

void warn(const char* function, int line, const std::string& text) {
  // The text goes in as an argument of "%s", so a percent sign inside a label's text is not taken
  // for a format here.
  vwUtil::vkuLogWarningL(function, kSourceFile, line, vwUtil::vkuFormat("%s", text.c_str()).c_str());
}

// A sprite of the sheet stretched to `size`, centred at `centre`; null (logged) when the frame is missing.
engine::Sprite* addSprite(engine::Node* parent, const char* frame, engine::Size size, engine::Vec2 centre, int z) {
  engine::Sprite* sprite = menuPanel::stretchedSprite(frame, size, centre);
  if (!sprite) {
    warn("addSprite", __LINE__, vwUtil::vkuFormat("Missing image %s", frame));
    return nullptr;
  }
  parent->addChild(sprite, z);
  return sprite;
}

// A label at the largest font size that fits `box`, anchored at its centre.
vwLabel* addFittedLabel(engine::Node* parent, const std::string& text, const char* font, engine::TextHAlignment align,
                        engine::Size box, int z) {
  vwLabel* label = vwLabel::createWithTTF(text, font, align, engine::TextVAlignment::Center, box);
  if (!label) {
    warn("addFittedLabel", __LINE__, vwUtil::vkuFormat("Cannot make the label \"%s\"", text.c_str()));
    return nullptr;
  }
  label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  parent->addChild(label, z);
  return label;
}

// Puts `right` beside `left` (same height), `gap` between their boxes.
void placeRightOf(const engine::Node* left, engine::Node* right, float gap) {
  // With either node missing, the right one stays where it was.
  if (!left || !right) return;
  // Positions are centres, so the distance is half of each width plus the gap: a left node at x 50
  // and 40 wide, a right one 20 wide and a gap of 5 give 50 + 20 + 10 + 5 = 85.
  const float x = left->position().x + sizeOf(left).width * 0.5f + sizeOf(right).width * 0.5f + gap;
  right->setPosition(x, left->position().y);
}

// Puts `upper` with its left edge at `left`, `gap` above the top of `lower` (of `floor` without one).
void placeAbove(const engine::Node* lower, engine::Node* upper, float left, float floor, float gap) {
  if (!upper) return;
  const engine::Size size = sizeOf(upper);
  // The top edge of the lower node is its centre plus half its height. With the lower node at y
  // 100 and 20 high, an upper one 30 high and a gap of 4 goes to 110 + 15 + 4 = 129.
  const float below = lower ? lower->position().y + sizeOf(lower).height * 0.5f : floor;
  upper->setPosition(left + size.width * 0.5f, below + size.height * 0.5f + gap);
}

}  // namespace

// Tested from the highest limit down, so the first match is the best badge: 49 games give level 2,
// 50 give level 3, and values below 5 end at level 0.
const char* vitoriaMenu::badgeImageFor(int64_t partidas) {
  if (partidas >= 100) return "winner_badge_level4.png";
  if (partidas >= 50) return "winner_badge_level3.png";
  if (partidas >= 10) return "winner_badge_level2.png";
  if (partidas >= 5) return "winner_badge_level1.png";
  return "winner_badge_level0.png";
}

vitoriaMenu* vitoriaMenu::create(vwMenuBaseSelector* selector, pmdEngine* engine) {
  // Refused up front because the add methods read through varEngine without testing it.
  if (!engine) {
    vwUtil::vkuLogErrorL("create", kSourceFile, __LINE__, vwUtil::vkuFormat("The menu needs an engine").c_str());
    return nullptr;
  }
  auto* menu = new vitoriaMenu();
  if (!menu->initVictoryMenu(selector, engine)) {
    delete menu;
    return nullptr;
  }
  return engine::autoreleased(menu);
}

float vitoriaMenu::panelSide() { return menuPanel::squareSide(kPanelShare); }

void vitoriaMenu::centrePanel() {
  if (!varPanel) return;
  const engine::Rect& safe = vkLib::varScreenSafeArea;
  const engine::Size panel = sizeOf(varPanel);
  // The space is measured from the menu's origin to the right and top edges of the safe area and
  // split in half: an edge at 1000 and a panel 600 wide give x = 200. The panel is anchored at its
  // lower-left corner, so this is the corner's position.
  varPanel->setPosition((safe.maxX() - panel.width) * 0.5f, (safe.maxY() - panel.height) * 0.5f);
}

bool vitoriaMenu::initVictoryMenu(vwMenuBaseSelector* selector, pmdEngine* engine) {
  if (!initMenu(selector)) return false;
  // Set before the add methods below, which read the level, the points and the game count from it.
  varEngine = engine;
  varOutsideCode = kContinueCode;

  const float side = panelSide();
  varPanel = engine::LayerColor::create(kClearPanel, side, side);
  if (!varPanel) return true;  // the dimmer alone still continues on any touch
  varPanel->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  addChild(varPanel, kPanelDepth);
  centrePanel();

  // The inner panel leaves the top 6% of the square free, so the ribbon sticks out above it: with
  // a side of 1000 it ends at 940, while the ribbon reaches from about 866 to 1000.
  varInnerPanel = engine::LayerColor::create(kInnerPanel, side, 0.94f * side);
  if (varInnerPanel) {
    varInnerPanel->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    varInnerPanel->setPosition(0.0f, 0.0f);
    // The negative depth keeps this background behind the other children of the panel.
    varPanel->addChild(varInnerPanel, kInnerDepth);
  }

  // The order matters in two places: addBadge() centres itself on the continue button, and the
  // place methods need labels that exist and whose font sizes are settled.
  addArtwork();
  addContinueButton();
  addRunPoints();
  addRecords();
  addBadge();
  placeRecords();
  placeRunPoints();
  addRibbon();
  return true;
}

void vitoriaMenu::addArtwork() {
  const engine::Size panel = sizeOf(varPanel);
  const float w = panel.width, h = panel.height;
  // On a panel of 1000 the plate is 460 x 201.6, centred at (250, 610). Its left edge is thus at
  // 20 and its bottom at about 509, just below the 525 where placeRecords() starts its rows.
  addSprite(varPanel, "victory_records_base.png", engine::Size(0.46f * w, 0.48f * 0.42f * w),
            engine::Vec2(0.02f * w + 0.23f * w, 0.61f * h), kArtDepth);
  if (engine::Sprite* glow = addSprite(varPanel, "winner_bg.png", engine::Size(w, 0.5f * h),
                                       engine::Vec2(0.5f * w, 0.75f * h), kArtDepth)) {
    // An opacity of 85 out of 255 lets a third of the picture through, over the upper half of the
    // panel.
    glow->setOpacity(kBackgroundOpacity);
  }
}

void vitoriaMenu::addContinueButton() {
  const engine::Size panel = sizeOf(varPanel);
  const engine::Size size(0.48f * panel.width, 0.11f * panel.height);
  varContinueButton =
      vwButton::vkSCreateWithTTFIImage(this, vwLocalizedStringS("continuar", "continuar jogando"), kBold, kContinueCode,
                                       -1, size, "btn_green.png", "btn_green.png", 0.8f, 0.5f);
  // A missing button is only logged, because addBadge() has its own fallback for the position.
  if (!varContinueButton) {
    warn("addContinueButton", __LINE__, "Cannot make the continue button");
    return;
  }
  varContinueButton->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  // Anchored at the lower-left corner, so the width is taken off to put the right edge at 98% of
  // the panel: 980 - 480 = 500 on a panel of 1000.
  varContinueButton->setPosition(0.98f * panel.width - size.width, 0.52f * panel.height);
  varPanel->addChild(varContinueButton, kTextDepth);
}

void vitoriaMenu::addRunPoints() {
  const engine::Size panel = sizeOf(varPanel);
  // The two labels get their positions later, in placeRunPoints(), which needs the width of the
  // value to place the caption.
  varRunPointsCaption =
      addFittedLabel(varPanel, vwLocalizedStringS("vitoriaTotalDesc", "pontos acumulados"), kBold,
                     engine::TextHAlignment::Left, engine::Size(0.2f * panel.width, 0.11f * panel.height), kTextDepth);
  if (varRunPointsCaption) varRunPointsCaption->setTextColor(kRunCaptionColor);
  // The cast makes the argument match %ld whatever integer type the field has.
  varRunPointsValue = addFittedLabel(varPanel, vwUtil::vkuFormat("%ld", static_cast<long>(varEngine->pontosAcumulados)),
                                     kBold, engine::TextHAlignment::Center,
                                     engine::Size(0.3f * panel.width, 0.11f * panel.height), kTextDepth);
}

void vitoriaMenu::addRecords() {
  const engine::Size panel = sizeOf(varPanel);
  const float w = panel.width, h = panel.height;
  const double maxPartidas = storedDouble("varMaxPartidas");
  // The keys count levels from zero, so level 1 reads varMaxPontos0.
  const double maxPontos = storedDouble(vwUtil::vkuFormat("varMaxPontos%d", varEngine->level - 1));

  // Only a record above 1 takes the plural; 0 and 1 both take the singular.
  const std::string gamesCaption = maxPartidas > 1.0
                                       ? vwLocalizedStringS("vitoriaPartidasDescPlural", "partidas seguidas")
                                       : vwLocalizedStringS("vitoriaPartidasDescSingular", "partida");
  const engine::Size captionBox(0.2f * w, 0.42f * h);
  varRecordsTitle = addFittedLabel(varPanel, vwLocalizedStringS("vitoriaRecordes", "recordes"), kBold,
                                   engine::TextHAlignment::Left, captionBox, kTextDepth);
  varGamesCaption =
      addFittedLabel(varPanel, gamesCaption, kStarFont, engine::TextHAlignment::Center, captionBox, kTextDepth);
  varPointsRecordCaption = addFittedLabel(varPanel, vwLocalizedStringS("vitoriaTotalRecDesc", "pontos"), kStarFont,
                                          engine::TextHAlignment::Center, captionBox, kTextDepth);

  const engine::Size valueBox(0.09f * w, 0.042f * h);
  varGamesRecordValue = addFittedLabel(varPanel, vwUtil::vkuFormat("★%.0lf", maxPartidas), kStarFont,
                                       engine::TextHAlignment::Center, valueBox, kRecordDepth);
  varPointsRecordValue = addFittedLabel(varPanel, vwUtil::vkuFormat("★%.0lf", maxPontos), kStarFont,
                                        engine::TextHAlignment::Center, valueBox, kRecordDepth);
  if (varGamesRecordValue) varGamesRecordValue->setTextColor(kRecordColor);
  if (varPointsRecordValue) varPointsRecordValue->setTextColor(kRecordColor);

  // The captions and the points record take the games record's size, so the block reads as one.
  if (varGamesRecordValue) {
    // The fraction is cut off, so a fitted size of 23.7 gives the other three labels 23. Changing
    // the font can change their extents, which is why placeRecords() has to run after this.
    const float size = std::trunc(varGamesRecordValue->ttfConfig().fontSize);
    for (vwLabel* label : {varGamesCaption, varPointsRecordCaption, varPointsRecordValue}) {
      if (label) label->setFontSize(size);
    }
  }
}

void vitoriaMenu::addBadge() {
  const engine::Size panel = sizeOf(varPanel);
  const float w = panel.width, h = panel.height;
  // The fallback equals the centre the button would have had: 0.98 - 0.24 = 0.74 of the width, or
  // 740 on a panel of 1000, the same as 500 plus half of 480.
  const float buttonCentre = varContinueButton
                                 ? varContinueButton->position().x + sizeOf(varContinueButton).width * 0.5f
                                 : 0.98f * w - 0.24f * w;
  // On a panel of 1000 the badge covers 645 to 845 in height, clear of the button, whose top is at
  // 630.
  engine::Sprite* badge = addSprite(varPanel, badgeImageFor(varEngine->partidas), engine::Size(0.2f * w, 0.2f * w),
                                    engine::Vec2(buttonCentre, 0.745f * h), kBadgeDepth);
  if (!badge) return;
  // In the badge's own (unscaled) space.
  const engine::Size own = badge->contentSize();
  // The number is a child of the badge, so it shares the badge's stretch and moves with it.
  varBadgeNumber = addFittedLabel(badge, vwUtil::vkuFormat("%ld", static_cast<long>(varEngine->partidas)), kBold,
                                  engine::TextHAlignment::Center, engine::Size(own.width / 2.2f, own.height / 2.2f),
                                  kBadgeNumberDepth);
  // Slightly left of and above the middle of the picture: an image of 230 x 170 puts the number's
  // centre at (100, 100).
  if (varBadgeNumber) varBadgeNumber->setPosition(own.width / 2.3f, own.height / 1.7f);
}

// Stacks the block from the bottom up: games record, points record, then the title, each row
// resting on the one before, with the captions beside their values. A row whose lower neighbour is
// missing starts from the floor at 0.525 of the height instead.
void vitoriaMenu::placeRecords() {
  const engine::Size panel = sizeOf(varPanel);
  const float w = panel.width, h = panel.height;
  const float left = 0.04f * w;
  if (varGamesRecordValue) {
    const engine::Size size = sizeOf(varGamesRecordValue);
    // Adding half the size turns the wanted left and bottom edges into a centre. On a panel of
    // 1000, a label measuring 90 x 42 goes to (85, 546), and a points record of the same size then
    // goes to y = 567 + 21 + 20 = 608.
    varGamesRecordValue->setPosition(left + size.width * 0.5f, 0.525f * h + size.height * 0.5f);
  }
  placeRightOf(varGamesRecordValue, varGamesCaption, 0.01f * w);
  placeAbove(varGamesRecordValue, varPointsRecordValue, left, 0.525f * h, 0.02f * h);
  placeRightOf(varPointsRecordValue, varPointsRecordCaption, 0.01f * w);
  placeAbove(varPointsRecordValue, varRecordsTitle, left, 0.525f * h, 0.012f * h);
}

void vitoriaMenu::placeRunPoints() {
  const engine::Size panel = sizeOf(varPanel);
  // Without the value label the caption is not placed either, since placeRightOf() needs both.
  if (varRunPointsValue) {
    varRunPointsValue->setPosition(0.02f * panel.width + sizeOf(varRunPointsValue).width * 0.5f, 0.78f * panel.height);
  }
  placeRightOf(varRunPointsValue, varRunPointsCaption, 0.02f * panel.width);
}

void vitoriaMenu::addRibbon() {
  const engine::Size panel = sizeOf(varPanel);
  const float w = panel.width;
  const engine::Size size(0.76f * w, 0.76f * 0.176f * w);
  // Half the ribbon's height is taken off so that its top edge lies on the panel's top edge.
  addSprite(varPanel, "winner_ribbon.png", size, engine::Vec2(0.5f * w, panel.height - size.height * 0.5f),
            kBadgeDepth);
}

void vitoriaMenu::gmAdjustOnRotate() {
  vwMenuBase::gmAdjustOnRotate();
  // Only the position is worked out again; the panel keeps the side it was created with.
  centrePanel();
}

// The position can stand for the corner because the panel is anchored at (0, 0). Once
// forgetChildren() has run, the result is a default Vec2.
engine::Vec2 vitoriaMenu::gmGetAdPosition() const { return varPanel ? varPanel->position() : engine::Vec2(); }

void vitoriaMenu::forgetChildren() {
  varPanel = nullptr;
  varInnerPanel = nullptr;
  varRecordsTitle = nullptr;
  varRunPointsCaption = nullptr;
  varPointsRecordCaption = nullptr;
  varRunPointsValue = nullptr;
  varPointsRecordValue = nullptr;
  varGamesCaption = nullptr;
  varBadgeNumber = nullptr;
  varGamesRecordValue = nullptr;
  varContinueButton = nullptr;
}

void vitoriaMenu::removeFromParentAndCleanup(bool cleanup) {
  // Cleared before the base removal, which may release the children, so that centrePanel() and
  // gmGetAdPosition() find null afterwards. varEngine is kept, as it is no child of the menu.
  forgetChildren();
  vwMenuBase::removeFromParentAndCleanup(cleanup);
}
