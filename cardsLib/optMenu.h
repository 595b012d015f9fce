// The options screen of the card games: a square panel at the right edge with
// a title bar (back and reset), up to four page tabs and one page per tab.
// The scene that opens it adds the tabs, fills the pages with ready-made
// option views and receives every change at once as a command code; the menu
// itself writes no setting.
//
//   optMenu* menu = optMenu::create(scene);
//   int page = menu->mnAddConfigMenu();
//   menu->mnAddSoundViewToLeftMenuIndex(page, soundOn);
//   scene->addChild(menu, 100);
#pragma once

#include "cardsLib/GenericDialog.h"
#include "cardsLib/vkExpandingButton.h"
#include "cardsLib/vkOutLineButton.h"
#include "vwlib/vwButton.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwMenuBase.h"
#include "vwlib/vwMenuBaseSelector.h"

#include "platform/engine/Geometry.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Node.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class optMenu : public vwMenuBase, public vwMenuBaseSelector {
 public:
  static constexpr int kPageCount = 4;
  static constexpr int kRowsPerPage = 5;

  // Codes the menu sends of its own.
  static constexpr int32_t kBackCode = 555000;
  static constexpr int32_t kResetConfirmedCode = 555001;
  static constexpr int32_t kResetCode = 555024;
  static constexpr int32_t kDialogDismissedCode = 665000;

  // Tags of the card-design tiles: faces, backs and table colours (first + index).
  static constexpr int32_t kFaceNewTag = 555118;
  static constexpr int32_t kFaceClassicTag = 555119;
  static constexpr int32_t kFaceLastTag = 555121;
  static constexpr int32_t kBackFirstTag = 555220;
  static constexpr int32_t kBackLastTag = 555224;
  static constexpr int32_t kTableFirstTag = 555050;
  static constexpr int32_t kTableLastTag = 555098;

  // The codes of the ready-made views.
  static constexpr int32_t kOrientationLandscape = 17002;
  static constexpr int32_t kOrientationPortrait = 17001;
  static constexpr int32_t kOrientationFree = 17000;
  static constexpr int32_t kSoundTag = 555002;
  static constexpr int32_t kSoundOnCode = 555003;
  static constexpr int32_t kSoundOffCode = 555004;
  static constexpr int32_t kLevel1Code = 555005;
  static constexpr int32_t kLevel2Code = 555006;
  static constexpr int32_t kLevel3Code = 555007;
  static constexpr int32_t kHelpTag = 555008;
  static constexpr int32_t kHelpOnCode = 555009;
  static constexpr int32_t kHelpOffCode = 555010;
  static constexpr int32_t kRightHandedCode = 555011;
  static constexpr int32_t kLeftHandedCode = 555012;
  static constexpr int32_t kTwoLevelEasyCode = 560001;
  static constexpr int32_t kTwoLevelHardCode = 560002;
  static constexpr int32_t kMoveAutomaticCode = 555028;
  static constexpr int32_t kMoveManualCode = 555029;
  static constexpr int32_t kSupportWebsiteTag = 555025;
  static constexpr int32_t kSupportEmailTag = 555026;
  static constexpr int32_t kStatisticsTag = 555100;

  // One page: its tab in the left column, its content layer and its five rows.
  // A row's caption and the box it may fill (its left edge stays put).
  struct RowCaption {
    vwLabel* label = nullptr;
    engine::Size box;
    float rowHeight = 0.0f;
  };
  struct OptionPage {
    vkExpandingButton* tabButton = nullptr;  // null: no such page
    engine::LayerColor* pageLayer = nullptr;
    std::array<engine::Node*, kRowsPerPage> rows{};  // top to bottom; null: free
    std::vector<RowCaption> captions;                // the rows' captions, all at one size
  };
  // A check box or switch: what it sends when turned on or off, and its default.
  struct OnOffOption {
    vwButton* button = nullptr;
    int32_t onCode = 0;
    int32_t offCode = 0;
    bool defaultOn = false;
  };
  // One of two image buttons; defaultChoice 1 = first, anything else = second.
  struct BinaryOption {
    vwButton* first = nullptr;
    vwButton* second = nullptr;
    int32_t defaultChoice = 1;
  };
  // One of three image buttons; defaultChoice 1, 2, anything else = third.
  struct TernaryOption {
    vwButton* first = nullptr;
    vwButton* second = nullptr;
    vwButton* third = nullptr;
    int32_t defaultChoice = 1;
  };
  // Table colours as the card scene keeps them: (name, colour); names are not shown.
  using ColourList = std::vector<std::pair<std::string, engine::Color3B>>;

  // Autoreleased; null when the screen has no size or a part cannot be made.
  static optMenu* create(vwMenuBaseSelector* selector);

  // The creation step: the menu base, then the panel and its fixed parts.
  bool initOptMenu(vwMenuBaseSelector* selector);

  // --- pages and tabs -------------------------------------------------------------
  // Each adds the next free page with its icon and returns its index, or -1
  // when all four pages are taken.
  int mnAddConfigMenu();
  int mnAddVisualConfigMenu();
  int mnAddHelpConfigMenu();
  int mnAddStatConfigMenu();
  // The first page index without a tab, or -1.
  [[nodiscard]] int mnGetEmptyLeftMenuIndex() const;
  // A new tab in the colours of that page index, sized and placed; null when out of range.
  vkExpandingButton* mnGetButtonForIndex(int index);
  // Reserves and draws the next free row of a page; its index, or -1.
  int mnAddViewToLeftMenuIndex(int page);

  // --- option views (each returns the row used, or -1) -------------------------------
  int mnAddOnOffViewToLeftMenuIndex(int page, const std::string& text, int32_t tag, int32_t onCode, int32_t offCode,
                                    bool selected, bool defaultOn);
  int mnAddDualOnOffViewToLeftMenuIndex(int page, const std::string& text1, int32_t tag1, int32_t onCode1,
                                        int32_t offCode1, bool selected1, bool defaultOn1, const std::string& text2,
                                        int32_t tag2, int32_t onCode2, int32_t offCode2, bool selected2,
                                        bool defaultOn2);
  // current 1 selects the first button, 2 or 3 the second.
  int mnAddBinaryOptViewToLeftMenuIndex(int page, const std::string& text, const char* normal1, const char* selected1,
                                        const char* normal2, const char* selected2, int32_t tag1, int32_t tag2,
                                        int32_t current, int32_t defaultChoice);
  // current 1, 2 or 3 selects one button; a larger value selects none.
  int mnAddTernaryOptViewToLeftMenuIndex(int page, const std::string& text, const char* normal1, const char* selected1,
                                         const char* normal2, const char* selected2, const char* normal3,
                                         const char* selected3, int32_t tag1, int32_t tag2, int32_t tag3,
                                         int32_t current, int32_t defaultChoice);
  // Landscape, portrait or free lock (17002, 17001, 17000); other values read as free.
  int mnAddOrientationViewToLeftMenuIndex(int page, int32_t orientation);
  int mnAddLevelViewToLeftMenuIndex(int page, int32_t level);
  int mnAddTwoLevelViewToLeftMenuIndex(int page, int32_t level);
  // Arrangement 1 is right-handed, anything else left-handed.
  int mnAddPlayerViewToLeftMenuIndex(int page, int32_t arrangement);
  int mnAddVirarConfViewToLeftMenuIndex(int page, int32_t n);
  int mnAddMoveModeViewToLeftMenuIndex(int page, int32_t mode);
  int mnAddSoundViewToLeftMenuIndex(int page, bool on);
  int mnAddHelpViewToLeftMenuIndex(int page, bool on);
  int mnAddHintAndSoundViewToLeftMenuIndex(int page, bool hint, bool sound);

  // The card-design page: faces (1 classic, 2 new, 3..4 none), backs (1..4,
  // 5 none) and table colours, in sections stacked from the top. False when
  // an argument was refused (the sections from that one on stay empty).
  bool mnAddVisualToLeftMenuIndex(int page, bool showFronts, int32_t currentFront, bool showBacks, int32_t currentBack,
                                  bool showTables, const ColourList& colourList, int32_t currentTable,
                                  int32_t defaultTable);
  // The support text with the website and e-mail buttons. False for a bad page.
  bool mnAddHelpComponentsToLeftMenuIndex(int page);
  // Puts a caller's node on a page above the statistics button. False for a
  // bad page or a null node.
  bool mnAddStatisticsToLeftMenuIndex(int page, engine::Node* node);
  // The room a statistics node has on a page: the page's size, 0.75 of its height.
  [[nodiscard]] engine::Size mnGetStatsMenuViewSize(int page) const;

  // --- reset, warnings, sound -----------------------------------------------------
  // Puts every option back to its default, sending the code of each change.
  void mnResetConfiguration();
  // The warning that a new setting applies from the next game.
  void showNewConfigWarning();
  // Replaces an open dialog with a warning showing `text`.
  void showNewConfigWarning(const std::string& text);
  // From the menu's dialogs: closes the dialog on its answer and passes the code on.
  void onMenuButtonPressed(int code) override;

  // --- geometry ---------------------------------------------------------------
  // S x S, S the smaller screen side.
  [[nodiscard]] engine::Size mnGetMenuBackSize() const;
  // The panel's right edge on the safe area's right edge, centred vertically.
  void mnSetMenuBackPosition();
  // Covers the strip right of the safe area, when there is one.
  void fillSafeArea();
  void gmAdjustOnRotate() override;
  // "menuclick.mp3" when the stored sound setting is on.
  void auxPlaySound();

  void vkWBTouchEnded(engine::Touch* touch, engine::Event* event, vwButton* button) override;
  // Forgets the views and dialog along with the children.
  void removeFromParentAndCleanup(bool cleanup) override;

  std::array<OptionPage, kPageCount> varPages{};
  engine::LayerColor* varTitleBar = nullptr;
  engine::LayerColor* varSafeAreaFiller = nullptr;  // null while the safe area reaches the right edge
  engine::LayerColor* varLeftColumn = nullptr;
  engine::Rect varContentRect;  // where the page layers lie in the panel
  std::array<engine::Rect, kPageCount> varTabRects{};
  std::array<engine::Rect, kRowsPerPage> varRowRects{};  // inside a page
  std::vector<OnOffOption> varOnOffOptions;
  std::vector<BinaryOption> varBinaryOptions;
  std::vector<TernaryOption> varTernaryOptions;
  vkOutLineButton* varSelectedFront = nullptr;
  std::vector<vkOutLineButton*> varFrontButtons;
  vkOutLineButton* varSelectedBack = nullptr;
  std::vector<vkOutLineButton*> varBackButtons;
  vkOutLineButton* varSelectedTable = nullptr;
  std::vector<vkOutLineButton*> varTableButtons;
  int32_t varDefaultTable = -1;        // -1: no table colours
  GenericDialog* varDialog = nullptr;  // the open confirmation or warning, a child of the menu

 private:
  int addPageWithIcon(const char* icon);
  [[nodiscard]] bool isValidPage(int page) const;
  void logInvalidInput(const char* function, int line) const;
  // Sends a code to the selector, when there is one.
  void send(int32_t code);

  // --- building blocks of the views ---
  [[nodiscard]] engine::Node* rowOf(int page, int row) const;
  // A caption fitted to box, its left edge at the row margin, centred at y;
  // the page's captions then share the largest size all of them reach.
  engine::Node* addRowCaption(engine::Node* row, const std::string& text, engine::Size box, float y);
  void unifyRowCaptions(OptionPage& page);
  // The three-image button of a view, sized, anchored at (0, 0) and placed.
  vwButton* addRowButton(engine::Node* row, const char* normal, const char* selected, int32_t tag, engine::Size size,
                         engine::Vec2 at);
  // A row's right edge for buttons: the whole part of (w - margin).
  [[nodiscard]] float rowRightEdge(float rowWidth) const;
  [[nodiscard]] static float rowMargin();
  void addSeparator(engine::Node* layer, float width);

  // --- card-design page ---
  // Each fills one section; false (nothing drawn) for a value out of range.
  bool addFaceTiles(engine::Node* section, int32_t currentFront);
  bool addBackTiles(engine::Node* section, int32_t currentBack);
  bool addTableTiles(engine::Node* section, const ColourList& colours, int32_t currentTable, int32_t defaultTable);
  // The section's caption with its centre at `top` less half its height; that centre's y.
  float addSectionCaption(engine::Node* section, const char* key, float top);
  // Tile `slot` of the section's row of five, with its corner at y.
  vkOutLineButton* addTile(engine::Node* section, const char* image, const char* outline, int32_t tag,
                           engine::Size size, int slot, float y);

  // --- touches and reset ---
  bool pressTab(vwButton* button);
  bool pressTile(vwButton* button);
  bool pressOnOff(vwButton* button);
  bool pressChoice(vwButton* button);
  bool pressReset(vwButton* button);
  // Selects target among buttons (deselecting the others); true when it changed.
  static bool selectOnly(vwButton* target, std::initializer_list<vwButton*> buttons);
  // Moves a tile group's selection to tile; true when it changed.
  static bool selectTile(vkOutLineButton*& selected, vkOutLineButton* tile);
  void resetTileGroup(vkOutLineButton*& selected, const std::vector<vkOutLineButton*>& tiles, std::size_t target);
  void forgetViews();
};
