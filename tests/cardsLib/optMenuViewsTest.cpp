// The options menu's views on a headless 1920 x 1080 scene with the baked
// sheets: rows and their limits, where each view draws its parts, the codes
// every kind sends when pressed and on reset, the card-design page with its
// tile order, the support page and the statistics holder.
#include "cardsLib/optMenu.h"

#include "tests/support/CaptureStdout.h"
#include "tests/support/MenuFixture.h"
#include "tests/support/UiFixture.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwLabel.h"
#include "vwlib/vwLocalizedString.h"

#include "platform/engine/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::worldBox;
using testsupport::middleOf;
using testsupport::expectRect;
using testsupport::UiFixture;

// The expected sizes are worked out here, apart from the menu's own code, so a changed fraction in
// the menu shows up as a mismatched rectangle. The margin comes from the scene's width, the other
// sizes from the panel's side. Five rows fill a page exactly: 5 * 194.4 = 972.
constexpr float kSide = 1080;            // the panel on 1920 x 1080
constexpr float kRowW = 0.8f * kSide;    // 864
constexpr float kRowH = 0.18f * kSide;   // 194.4
constexpr float kMargin = 0.02f * 1920;  // 38.4
constexpr float kPageH = 0.9f * kSide;   // 972

// Looks at direct children only and keeps their order in the node, which tests rely on when they
// read captions[0] or buttons[1]. The pointers are borrowed and must not be used once the menu
// holding them has been replaced.
template <class T>
std::vector<T*> childrenOf(const engine::Node* node) {
  std::vector<T*> found;
  for (engine::Node* child : node->children()) {
    if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
  }
  return found;
}

// The separator of a row or section: its only sprite at z 200.
engine::Node* separatorOf(const engine::Node* layer) {
  for (engine::Node* child : layer->children()) {
    if (dynamic_cast<engine::Sprite*>(child) && child->localZOrder() == 200) return child;
  }
  // Null is a meaningful answer here: the fifth row and the last of three sections are expected to
  // have no separator.
  return nullptr;
}

// A null button becomes -1, which no expected list contains, so a missing button shows as a
// readable mismatch of two vectors instead of a crash.
std::vector<int> tagsOf(std::initializer_list<const vwButton*> buttons) {
  std::vector<int> tags;
  for (const vwButton* button : buttons) tags.push_back(button ? button->tag() : -1);
  return tags;
}

// Expected captions are looked up by key instead of being spelled out, so the tests are not tied
// to one wording.
std::string text(const char* key) { return vwLocalizedStringS(key, key); }

// Shared base of the tests. Views are added to the one menu on the scene, presses go through the
// fixture, and the receiver collects the codes. Many tests read the menu's option lists and pages
// directly, so those fields are part of what the tests depend on.
class OptionViews : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal assertion in SetUp keeps the test body from running, so the tests can use menu_
    // without checking it again.
    ASSERT_TRUE(ui_.sheetsLoaded());
    ASSERT_NE(freshMenu(), nullptr);
  }
  // Replaces the menu on the scene with a new, empty one and forgets the codes.
  optMenu* freshMenu() {
    // The old menu has to leave the scene first, or two menus would lie on top of each other and
    // compete for the same taps. Rows, buttons and option references taken from the old menu must
    // be fetched again after this.
    if (menu_) menu_->removeFromParentAndCleanup(true);
    menu_ = optMenu::create(&ui_.receiver);
    if (menu_) ui_.scene()->addChild(menu_, 100);
    ui_.advance(0.1f);
    // Cleared after the time step, so anything sent while the menu settles does not count as a
    // code of the test.
    clearCodes();
    return menu_;
  }
  [[nodiscard]] std::vector<int> codes() const { return ui_.receiver.codes(); }
  void clearCodes() { ui_.receiver.calls.clear(); }
  // The press goes to a position on the scene, not to the button object, so the node has to be on
  // the page being shown.
  void tap(const engine::Node* node) { ui_.tap(middleOf(node)); }
  // Reads whichever menu freshMenu put up last and does no range check, so the page and index must
  // exist.
  [[nodiscard]] engine::Node* row(int page, int index) const {
    return menu_->varPages[static_cast<size_t>(page)].rows[static_cast<size_t>(index)];
  }

  UiFixture ui_;
  // Points to the menu last put on the scene; freshMenu is the one place that changes it.
  optMenu* menu_ = nullptr;
};

// --- rows --------------------------------------------------------------------------

TEST_F(OptionViews, APageHoldsFiveRowsAndRefusesTheSixth) {
  const int page = menu_->mnAddConfigMenu();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(menu_->mnAddSoundViewToLeftMenuIndex(page, false), i);
  engine::Node* layer = menu_->varPages[0].pageLayer;
  // Counted once the five rows are in, so that the two refused calls below can be shown to leave
  // no child behind on the page.
  const std::size_t children = layer->childrenCount();
  EXPECT_EQ(menu_->mnAddSoundViewToLeftMenuIndex(page, false), -1);
  EXPECT_EQ(menu_->mnAddViewToLeftMenuIndex(page), -1);
  EXPECT_EQ(layer->childrenCount(), children);
  // The refused sound view must not register a switch either, or a reset would visit a button that
  // belongs to no row.
  EXPECT_EQ(menu_->varOnOffOptions.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    expectRect(row(page, i)->boundingBox(), menu_->varRowRects[i]);
    EXPECT_EQ(row(page, i)->parent(), layer);
  }
}

TEST_F(OptionViews, EveryRowButTheFifthHasASeparatorAcrossItsWidth) {
  const int page = menu_->mnAddConfigMenu();
  for (int i = 0; i < 5; ++i) menu_->mnAddViewToLeftMenuIndex(page);
  for (int i = 0; i < 4; ++i) {
    const engine::Node* line = separatorOf(row(page, i));
    ASSERT_NE(line, nullptr) << i;
    // 0.96 * 864 = 829.44, so the line stops short of both row ends. Its x of 432 is half the row,
    // and its y equals its own height.
    EXPECT_NEAR(line->boundingBox().size.width, 0.96f * kRowW, 0.01f);
    EXPECT_EQ(line->position(), engine::Vec2(0.5f * kRowW, line->contentSize().height));
  }
  EXPECT_EQ(separatorOf(row(page, 4)), nullptr);
  // A bare row holds nothing but its separator, so the fifth one, which has none, has no children
  // at all.
  EXPECT_EQ(row(page, 4)->childrenCount(), 0u);
}

TEST_F(OptionViews, RowsAreRefusedOnABadPageOrAPageWithoutATab) {
  menu_->mnAddConfigMenu();
  // Only page 0 has been added, so -1 and 4 stand for bad indices, and 1 for a page that has no
  // tab yet.
  for (int page : {-1, 4, 1}) {
    // A new capture for each page, so that a message printed for one page cannot satisfy the check
    // for the next.
    testsupport::CaptureStdout out;
    EXPECT_EQ(menu_->mnAddViewToLeftMenuIndex(page), -1) << page;
    EXPECT_EQ(menu_->mnAddLevelViewToLeftMenuIndex(page, 1), -1) << page;
    EXPECT_NE(out.finish().find("Input inválido"), std::string::npos) << page;
  }
  EXPECT_TRUE(menu_->varTernaryOptions.empty());
}

// --- where the parts go ------------------------------------------------------------------

TEST_F(OptionViews, CheckBoxSitsAtTheRightEdgeWithItsCaptionAtTheMargin) {
  const int page = menu_->mnAddConfigMenu();
  menu_->mnAddHelpViewToLeftMenuIndex(page, true);
  const engine::Node* layer = row(page, 0);
  // The right edge is cut to a whole number: 864 - 38.4 = 825.6 becomes 825. The box is two row
  // heights wide, 388.8, so it starts at 436.2. Without the truncation the expected rectangle
  // would be 0.6 off.
  const float right = std::trunc(kRowW - kMargin);
  vwButton* box = menu_->varOnOffOptions[0].button;
  expectRect(box->boundingBox(), {right - 2 * kRowH, 0, 2 * kRowH, kRowH});
  EXPECT_EQ(box->tag(), 555008);
  EXPECT_TRUE(box->varSelected);

  const std::vector<vwLabel*> captions = childrenOf<vwLabel>(layer);
  ASSERT_EQ(captions.size(), 1u);
  EXPECT_EQ(captions[0]->string(), text("optAUXILIO"));
  const engine::Rect caption = captions[0]->boundingBox();
  EXPECT_NEAR(caption.minX(), kMargin, 0.01f);
  EXPECT_NEAR(caption.midY(), kRowH * 0.5f, 0.01f);
  // The caption may take 846.72 - 388.8 = 457.92 in width and 64.152 in height.
  EXPECT_LE(caption.size.width, 0.98f * kRowW - 2 * kRowH);
  EXPECT_LE(caption.size.height, 0.33f * kRowH);
}

TEST_F(OptionViews, ThreeWayButtonsAreSquaresOfTheRowHeightEndingAtTheRightEdge) {
  const int page = menu_->mnAddConfigMenu();
  menu_->mnAddLevelViewToLeftMenuIndex(page, 2);
  const optMenu::TernaryOption& option = menu_->varTernaryOptions.at(0);
  const float right = std::trunc(kRowW - kMargin);
  // With the right edge at 825 the three squares start at 241.8, 436.2 and 630.6, each 194.4 wide
  // with no gap between them.
  expectRect(option.first->boundingBox(), {right - 3 * kRowH, 0, kRowH, kRowH});
  expectRect(option.second->boundingBox(), {right - 2 * kRowH, 0, kRowH, kRowH});
  expectRect(option.third->boundingBox(), {right - kRowH, 0, kRowH, kRowH});
  // The caption keeps clear of the first button, a margin before it.
  optMenu* wide = freshMenu();
  // The caption is made too long on purpose, so that the width limit is what decides its size.
  // Page 0 can be written out because a fresh menu numbers its pages from 0.
  wide->mnAddConfigMenu();
  wide->mnAddTernaryOptViewToLeftMenuIndex(0, "A caption far too long to fit beside three buttons", "btn_easy_off.png",
                                           "btn_easy_on.png", "btn_medium_off.png", "btn_medium_on.png",
                                           "btn_hard_off.png", "btn_hard_on.png", 1, 2, 3, 1, 1);
  const std::vector<vwLabel*> captions = childrenOf<vwLabel>(wide->varPages[0].rows[0]);
  ASSERT_EQ(captions.size(), 1u);
  const engine::Rect caption = captions[0]->boundingBox();
  EXPECT_NEAR(caption.minX(), kMargin, 0.01f);
  // The first button starts at 241.8, so the caption has to end by 203.4. This is stricter than
  // the width limit of 263.52 checked next, since the caption starts at 38.4.
  EXPECT_LE(caption.maxX(), right - 3 * kRowH - kMargin);
  EXPECT_LE(caption.size.width, 0.98f * kRowW - 3 * kRowH);
}

TEST_F(OptionViews, DualSwitchesSitAtTheirFractionsOfTheRow) {
  const int page = menu_->mnAddConfigMenu();
  // The hint's state comes before the sound's in the arguments, but the switches are registered
  // sound first. Passing true, false therefore gives an unselected entry 0 and a selected entry 1.
  menu_->mnAddHintAndSoundViewToLeftMenuIndex(page, true, false);
  ASSERT_EQ(menu_->varOnOffOptions.size(), 2u);
  vwButton* sound = menu_->varOnOffOptions[0].button;
  vwButton* hint = menu_->varOnOffOptions[1].button;
  // On the 864 x 194.4 row the sound switch is at x 259.2, y 58.32, and measures 155.52 x 77.76.
  // The hint switch differs only in its x of 682.56.
  expectRect(sound->boundingBox(), {0.3f * kRowW, 0.5f * kRowH - 0.2f * kRowH, 0.8f * kRowH, 0.4f * kRowH});
  expectRect(hint->boundingBox(), {0.79f * kRowW, 0.5f * kRowH - 0.2f * kRowH, 0.8f * kRowH, 0.4f * kRowH});
  EXPECT_EQ(tagsOf({sound, hint}), (std::vector<int>{555003, 555008}));
  EXPECT_FALSE(sound->varSelected);
  EXPECT_TRUE(hint->varSelected);
  const std::vector<vwLabel*> captions = childrenOf<vwLabel>(row(page, 0));
  ASSERT_EQ(captions.size(), 2u);
  EXPECT_NEAR(captions[0]->boundingBox().minX(), kMargin, 0.01f);
  EXPECT_NEAR(captions[1]->boundingBox().minX(), 0.56f * kRowW, 0.01f);
  EXPECT_EQ(captions[1]->string(), text("optAUXILIO"));
  // Each caption ends a margin before its switch.
  EXPECT_LE(captions[0]->boundingBox().maxX(), 0.3f * kRowW - kMargin);
  // The second caption starts at 483.84 and has to end by 682.56 - 38.4 = 644.16, which leaves it
  // a box of about 160.
  EXPECT_LE(captions[1]->boundingBox().maxX(), 0.79f * kRowW - kMargin);
}

TEST_F(OptionViews, TheCaptionsOfAPageShareOneSizeWrappingBetweenWordsWhereTheirBoxIsNarrow) {
  // The dual row's captions are passed as literal text, so both wordings are tried whatever the
  // string lookup returns for the other rows.
  const std::pair<const char*, const char*> languages[] = {{"Highlight playable cards", "Mark a lost game"},
                                                          {"Destacar cartas jogáveis", "Marcar jogo perdido"}};
  for (const auto& [first, second] : languages) {
    SCOPED_TRACE(first);
    optMenu* menu = freshMenu();
    const int page = menu->mnAddConfigMenu();
    // The table's page: the narrow boxes of the dual row, the wide one of the
    // check box, the three-button row's short one.
    menu->mnAddDualOnOffViewToLeftMenuIndex(page, first, 1, 2, 3, true, true, second, 4, 5, 6, true, true);
    menu->mnAddSoundViewToLeftMenuIndex(page, true);
    menu->mnAddPlayerViewToLeftMenuIndex(page, 1);
    menu->mnAddLevelViewToLeftMenuIndex(page, 1);
    menu->mnAddOrientationViewToLeftMenuIndex(page, optMenu::kOrientationFree);
    // Gathered in row order: entries 0 and 1 are the dual row's two captions, and the last entry
    // belongs to the three-button orientation row. The later checks pick captions by these places.
    std::vector<vwLabel*> captions;
    for (int i = 0; i < 5; ++i)
      for (vwLabel* caption : childrenOf<vwLabel>(row(page, i))) captions.push_back(caption);
    ASSERT_EQ(captions.size(), 6u);
    const float size = captions.front()->ttfConfig().fontSize;
    for (const vwLabel* caption : captions) {
      SCOPED_TRACE(caption->string());
      // Compared exactly, not within a tolerance: the captions of a page must carry one and the
      // same font size, not merely similar ones.
      EXPECT_EQ(caption->ttfConfig().fontSize, size);
      const std::string& words = caption->string();
      // A text of n words may take at most n lines, so "Highlight playable cards" may take three.
      // More lines than that would mean a word had been broken in the middle.
      EXPECT_LE(caption->lineCount(), static_cast<size_t>(std::count(words.begin(), words.end(), ' ') + 1));
      const engine::Rect box = caption->boundingBox();
      EXPECT_GE(box.minY(), 0.0f);
      EXPECT_LE(box.maxY(), kRowH);
    }
    // One shared size could also be reached by shrinking every caption until the longest fits on
    // one line. Asking for more than one line here rules that out.
    EXPECT_GT(captions[0]->lineCount(), 1u) << "the dual row's caption shrank the page instead of wrapping";
    EXPECT_NEAR(captions[0]->boundingBox().minX(), kMargin, 0.01f);
    EXPECT_NEAR(captions[1]->boundingBox().minX(), 0.56f * kRowW, 0.01f);
    EXPECT_LE(captions[0]->boundingBox().maxX(), 0.3f * kRowW - kMargin);
    EXPECT_LE(captions[1]->boundingBox().maxX(), 0.79f * kRowW - kMargin);
    const float right = std::trunc(kRowW - kMargin);
    EXPECT_NEAR(captions.back()->boundingBox().minX(), kMargin, 0.01f);
    EXPECT_LE(captions.back()->boundingBox().maxX(), right - 3 * kRowH - kMargin);
  }
}

// --- codes ---------------------------------------------------------------------------

TEST_F(OptionViews, OnOffViewsToggleAndSendTheirOnAndOffCodes) {
  const int page = menu_->mnAddConfigMenu();
  menu_->mnAddSoundViewToLeftMenuIndex(page, false);
  menu_->mnAddHelpViewToLeftMenuIndex(page, true);
  menu_->mnAddHintAndSoundViewToLeftMenuIndex(page, true, true);
  // Entries follow the order of adding: 0 is the sound view, 1 the help view, and the combined row
  // adds 2 for sound and 3 for the hint.
  const auto& options = menu_->varOnOffOptions;
  tap(options[0].button);
  tap(options[0].button);
  tap(options[1].button);
  tap(options[2].button);
  tap(options[3].button);
  tap(options[3].button);
  // Entry 0 was built off, so its two taps send on 555003 and then off 555004. Entries 1 and 2
  // were built on and send their off codes 555010 and 555004. Entry 3 goes off with 555010 and
  // back on with 555009.
  EXPECT_EQ(codes(), (std::vector<int>{555003, 555004, 555010, 555004, 555010, 555009}));
  EXPECT_FALSE(options[0].button->varSelected);
  EXPECT_FALSE(options[1].button->varSelected);
}

// One ready-made choice view: what it is built with and what it must show and send.
struct ChoiceCase {
  const char* name;
  // Adds the view to the given page and returns its row index, as the menu's own methods do.
  std::function<int(optMenu*, int)> build;
  // Tells buttonsOf which of the menu's two option lists the view was registered in.
  bool threeWay;
  std::vector<int> tags;  // in button order
  int selected;           // button index shown selected, -1 none
  int byDefault;          // button index reset goes back to
  const char* captionKey;
};

// The value passed in is not always the button's place. Orientation takes the tag itself, so 17001
// selects the second button. Levels count from 1, so level 3 is button 2. The player view runs
// backwards, 1 giving button 1 and 2 giving button 0, and turning three selects button 1 of two.
const std::vector<ChoiceCase>& choiceCases() {
  static const std::vector<ChoiceCase> cases = {
      {"orientation landscape",
       [](optMenu* m, int p) { return m->mnAddOrientationViewToLeftMenuIndex(p, 17002); },
       true,
       {17002, 17001, 17000},
       0,
       2,
       "optTELA"},
      {"orientation portrait",
       [](optMenu* m, int p) { return m->mnAddOrientationViewToLeftMenuIndex(p, 17001); },
       true,
       {17002, 17001, 17000},
       1,
       2,
       "optTELA"},
      {"orientation free",
       [](optMenu* m, int p) { return m->mnAddOrientationViewToLeftMenuIndex(p, 17000); },
       true,
       {17002, 17001, 17000},
       2,
       2,
       "optTELA"},
      {"level 3",
       [](optMenu* m, int p) { return m->mnAddLevelViewToLeftMenuIndex(p, 3); },
       true,
       {555005, 555006, 555007},
       2,
       0,
       "optNIVEL"},
      {"level 1",
       [](optMenu* m, int p) { return m->mnAddLevelViewToLeftMenuIndex(p, 1); },
       true,
       {555005, 555006, 555007},
       0,
       0,
       "optNIVEL"},
      {"two levels, hard",
       [](optMenu* m, int p) { return m->mnAddTwoLevelViewToLeftMenuIndex(p, 2); },
       false,
       {560001, 560002},
       1,
       0,
       "optNIVEL"},
      {"right-handed",
       [](optMenu* m, int p) { return m->mnAddPlayerViewToLeftMenuIndex(p, 1); },
       false,
       {555012, 555011},
       1,
       1,
       "optJOGADOR"},
      {"left-handed",
       [](optMenu* m, int p) { return m->mnAddPlayerViewToLeftMenuIndex(p, 2); },
       false,
       {555012, 555011},
       0,
       1,
       "optJOGADOR"},
      {"turn three",
       [](optMenu* m, int p) { return m->mnAddVirarConfViewToLeftMenuIndex(p, 3); },
       false,
       {555005, 555007},
       1,
       0,
       "virar"},
      {"manual moves",
       [](optMenu* m, int p) { return m->mnAddMoveModeViewToLeftMenuIndex(p, 2); },
       false,
       {555028, 555029},
       1,
       0,
       "optMOVE"},
  };
  return cases;
}

// Takes the option registered last and returns its buttons in tag order. The list must not be
// empty, so it may be called only after a view has been built successfully.
std::vector<vwButton*> buttonsOf(const optMenu* menu, bool threeWay) {
  if (threeWay) {
    const optMenu::TernaryOption& o = menu->varTernaryOptions.back();
    return {o.first, o.second, o.third};
  }
  const optMenu::BinaryOption& o = menu->varBinaryOptions.back();
  return {o.first, o.second};
}

TEST_F(OptionViews, ReadyMadeChoicesShowTheirValueSendTheirTagsAndResetToTheirDefault) {
  for (const ChoiceCase& c : choiceCases()) {
    SCOPED_TRACE(c.name);
    optMenu* menu = freshMenu();
    ASSERT_NE(menu, nullptr);
    const int page = menu->mnAddConfigMenu();
    // Has to stop the test when it does not hold, because buttonsOf reads the last entry of a list
    // that a refused view would leave empty.
    ASSERT_EQ(c.build(menu, page), 0);
    const std::vector<vwButton*> buttons = buttonsOf(menu, c.threeWay);
    std::vector<int> tags;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      tags.push_back(buttons[i]->tag());
      EXPECT_EQ(buttons[i]->varSelected, static_cast<int>(i) == c.selected) << i;
    }
    EXPECT_EQ(tags, c.tags);
    const std::vector<vwLabel*> captions = childrenOf<vwLabel>(menu->varPages[0].rows[0]);
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0]->string(), vwLocalizedStringS(c.captionKey, c.captionKey));

    // Reset sends the default's tag only when it was not shown; a second reset sends nothing.
    menu->mnResetConfiguration();
    menu->mnResetConfiguration();
    const std::vector<int> expected =
        c.selected == c.byDefault ? std::vector<int>{} : std::vector<int>{c.tags[static_cast<size_t>(c.byDefault)]};
    EXPECT_EQ(codes(), expected);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_EQ(buttons[i]->varSelected, static_cast<int>(i) == c.byDefault) << i;
    }

    // Pressing the selected button sends nothing; every other one sends its tag and takes the selection.
    clearCodes();
    // The reset has just selected the default button, so pressing it again must change nothing and
    // send nothing.
    tap(buttons[static_cast<size_t>(c.byDefault)]);
    EXPECT_TRUE(codes().empty());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      if (static_cast<int>(i) == c.byDefault) continue;
      tap(buttons[i]);
      EXPECT_EQ(codes().back(), c.tags[i]);
      for (std::size_t j = 0; j < buttons.size(); ++j) EXPECT_EQ(buttons[j]->varSelected, i == j);
    }
    // Looking at the last code alone would miss a press that sent twice. The total settles it: two
    // codes for a three-way view, one for a two-way view.
    EXPECT_EQ(codes().size(), buttons.size() - 1);
  }
}

TEST_F(OptionViews, OrientationOutsideTheThreeLocksIsWarnedAndShownAsAutomatic) {
  const int page = menu_->mnAddConfigMenu();
  testsupport::CaptureStdout out;
  EXPECT_EQ(menu_->mnAddOrientationViewToLeftMenuIndex(page, 17003), 0);
  EXPECT_NE(out.finish().find("Input Inválido"), std::string::npos);
  const optMenu::TernaryOption& option = menu_->varTernaryOptions.at(0);
  EXPECT_FALSE(option.first->varSelected);
  EXPECT_FALSE(option.second->varSelected);
  // The third button is the one with tag 17000, the free orientation. An unknown value is still
  // drawn, and the row index 0 is returned, unlike the refused values of the other views.
  EXPECT_TRUE(option.third->varSelected);
}

TEST_F(OptionViews, SoundBuiltOnIsResetOffOnceAndSoundBuiltOffSendsNothing) {
  const int page = menu_->mnAddConfigMenu();
  menu_->mnAddSoundViewToLeftMenuIndex(page, true);
  menu_->mnResetConfiguration();
  menu_->mnResetConfiguration();
  // Off is the default of the sound switch, so a switch built on sends its off code at the first
  // reset and has nothing left to send at the second.
  EXPECT_EQ(codes(), (std::vector<int>{555004}));
  EXPECT_FALSE(menu_->varOnOffOptions[0].button->varSelected);

  clearCodes();
  // Added to the same menu, where the first switch is already off after the resets, so the reset
  // below has to stay silent for both.
  menu_->mnAddSoundViewToLeftMenuIndex(page, false);
  menu_->mnResetConfiguration();
  EXPECT_TRUE(codes().empty());
}

TEST_F(OptionViews, TwoWayBuiltWithTheFirstAndDefaultSecondResetsToTheSecondTag) {
  const int page = menu_->mnAddConfigMenu();
  // The last two arguments are the current value 1 and the default 2, both counted from 1. Here
  // the default is the second button, whereas several ready-made views go back to the first.
  menu_->mnAddBinaryOptViewToLeftMenuIndex(page, "Mode", "btn_easy_off.png", "btn_easy_on.png", "btn_hard_off.png",
                                           "btn_hard_on.png", 7001, 7002, 1, 2);
  menu_->mnResetConfiguration();
  EXPECT_EQ(codes(), (std::vector<int>{7002}));
  EXPECT_FALSE(menu_->varBinaryOptions[0].first->varSelected);
  EXPECT_TRUE(menu_->varBinaryOptions[0].second->varSelected);
}

TEST_F(OptionViews, ResetGoesThroughSwitchesThenTwoWayThenThreeWayThenTheCardDesigns) {
  const int config = menu_->mnAddConfigMenu();
  const int visual = menu_->mnAddVisualConfigMenu();
  // Added in the reverse of the order in which reset visits the kinds, so the codes show that the
  // order goes by kind and not by row. The card designs are on the second page and are reset as
  // well.
  menu_->mnAddLevelViewToLeftMenuIndex(config, 3);
  menu_->mnAddPlayerViewToLeftMenuIndex(config, 2);
  menu_->mnAddSoundViewToLeftMenuIndex(config, true);
  menu_->mnAddHelpViewToLeftMenuIndex(config, true);  // at its default
  const optMenu::ColourList colours = {{"Green", {45, 144, 46}}, {"Blue", {74, 120, 173}}, {"Black", {20, 20, 20}}};
  ASSERT_TRUE(menu_->mnAddVisualToLeftMenuIndex(visual, true, 2, true, 3, true, colours, 2, 0));
  menu_->mnResetConfiguration();
  // Sound goes off, help is at its default and stays silent, then come the player's 555011 and the
  // level's 555005. The designs follow as front, back and table colour.
  EXPECT_EQ(codes(), (std::vector<int>{555004, 555011, 555005, 555119, 555220, 555050}));
  clearCodes();
  menu_->mnResetConfiguration();
  EXPECT_TRUE(codes().empty());
}

TEST_F(OptionViews, ChoiceValuesOutsideTheirRangesAreRefusedAndLeaveTheRowEmpty) {
  struct Case {
    int current, byDefault;
    int selected;  // -1 refused
  };
  // Written as current, default, expected button. A current value of 3 selects the second button
  // and is accepted even with a default of 9, while 0/1, 1/3 and 4/1 are refused.
  for (const Case c : {Case{1, 1, 0}, Case{2, 1, 1}, Case{3, 9, 1}, Case{0, 1, -1}, Case{1, 3, -1}, Case{4, 1, -1}}) {
    SCOPED_TRACE(std::to_string(c.current) + "/" + std::to_string(c.byDefault));
    optMenu* menu = freshMenu();
    ASSERT_NE(menu, nullptr);
    const int page = menu->mnAddConfigMenu();
    testsupport::CaptureStdout out;
    const int row =
        menu->mnAddBinaryOptViewToLeftMenuIndex(page, "x", "btn_easy_off.png", "btn_easy_on.png", "btn_hard_off.png",
                                                "btn_hard_on.png", 1, 2, c.current, c.byDefault);
    const std::string log = out.finish();
    engine::Node* layer = menu->varPages[0].rows[0];
    ASSERT_NE(layer, nullptr);  // the row is reserved either way
    if (c.selected < 0) {
      EXPECT_EQ(row, -1);
      EXPECT_NE(log.find("Input inválido"), std::string::npos);
      EXPECT_TRUE(menu->varBinaryOptions.empty());
      EXPECT_TRUE(childrenOf<vwButton>(layer).empty());
      // The refused view has used up row 0, so the next row gets index 1.
      EXPECT_EQ(menu->mnAddViewToLeftMenuIndex(page), 1);
    } else {
      EXPECT_EQ(row, 0);
      EXPECT_EQ(menu->varBinaryOptions.at(0).second->varSelected, c.selected == 1);
      EXPECT_EQ(menu->varBinaryOptions.at(0).first->varSelected, c.selected == 0);
    }
  }

  // Three-way: below 1 is refused; above 3 is drawn with nothing selected.
  const int page = freshMenu()->mnAddConfigMenu();
  testsupport::CaptureStdout out;
  EXPECT_EQ(menu_->mnAddLevelViewToLeftMenuIndex(page, 0), -1);
  EXPECT_NE(out.finish().find("Input inválido"), std::string::npos);
  // Index 1, because the level refused just above keeps row 0. It registered no option, though, so
  // this view is entry 0 of the three-way list.
  EXPECT_EQ(menu_->mnAddLevelViewToLeftMenuIndex(page, 4), 1);
  const optMenu::TernaryOption& option = menu_->varTernaryOptions.at(0);
  EXPECT_FALSE(option.first->varSelected || option.second->varSelected || option.third->varSelected);
  menu_->mnResetConfiguration();
  // Nothing is selected, which counts as not being at the default, so the reset sends the first
  // button's tag.
  EXPECT_EQ(codes(), (std::vector<int>{555005}));
}

// --- the card-design page -------------------------------------------------------------

const optMenu::ColourList kFiveColours = {{"Green", {45, 144, 46}},
                                          {"Light Green", {59, 192, 61}},
                                          {"Blue", {74, 120, 173}},
                                          {"Maroon", {230, 88, 148}},
                                          {"Black", {20, 20, 20}}};

// Adds the card-design page to the base fixture. Each test begins with an empty menu and builds
// the page with its own values.
class VisualPage : public OptionViews {
 protected:
  // The visual page as the first (shown) page.
  bool build(int front, int back, int table, int byDefault, const optMenu::ColourList& colours = kFiveColours) {
    // Remembers the page for sections(), which may be called only after this because page_ starts
    // at -1.
    page_ = menu_->mnAddVisualConfigMenu();
    return menu_->mnAddVisualToLeftMenuIndex(page_, true, front, true, back, true, colours, table, byDefault);
  }
  [[nodiscard]] std::vector<engine::LayerColor*> sections() const {
    return childrenOf<engine::LayerColor>(menu_->varPages[static_cast<size_t>(page_)].pageLayer);
  }
  int page_ = -1;
};

constexpr float kPageW = kRowW;
// One tile is 112.32 wide. Five of them take 561.6 of the usable 846.72, and the rest is shared
// out as five gaps of 57.024, so tiles start 169.344 apart. The first is at 56.16 and the fifth
// ends at 845.856, inside the 864 of the page.
constexpr float kTile = 0.13f * kPageW;
constexpr float kGap = (0.98f * kPageW - 5 * kTile) / 5;

TEST_F(VisualPage, ThreeSectionsStackFromTheTopWithTilesInRowsOfFive) {
  ASSERT_TRUE(build(1, 2, 0, 0));
  const std::vector<engine::LayerColor*> parts = sections();
  ASSERT_EQ(parts.size(), 3u);
  // About 324 for each section. The sections are stacked downwards while y grows upwards, so their
  // lower edges are near 648, 324 and 0.
  const float h = kPageH * 0.333333f;
  for (std::size_t i = 0; i < 3; ++i) {
    expectRect(parts[i]->boundingBox(), {0, kPageH - (i + 1) * h, kPageW, h}, "section " + std::to_string(i));
    EXPECT_EQ(separatorOf(parts[i]) != nullptr, i < 2) << i;
  }
  const char* keys[] = {"optFRENTE", "optVERSO", "optMESA"};
  // Caption tops as a fraction of the section height: about 285 for the two design sections and
  // about 259 for the table colours.
  const float tops[] = {0.88f, 0.88f, 0.8f};
  const std::vector<std::vector<vkOutLineButton*>*> groups = {&menu_->varFrontButtons, &menu_->varBackButtons,
                                                              &menu_->varTableButtons};
  // Card designs are half as tall again as they are wide, 168.48, while colour tiles are square.
  const float heights[] = {1.5f * kTile, 1.5f * kTile, kTile};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(keys[i]);
    const std::vector<vwLabel*> captions = childrenOf<vwLabel>(parts[i]);
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0]->string(), text(keys[i]));
    const engine::Rect caption = captions[0]->boundingBox();
    EXPECT_NEAR(caption.minX(), kMargin, 0.01f);
    EXPECT_NEAR(caption.maxY(), tops[i] * h, 0.01f);
    EXPECT_LE(caption.size.width, 0.5f * kPageW);
    EXPECT_LE(caption.size.height, 0.21f * h);
    // The tiles' height above the section's lower edge depends on the caption as it was really
    // laid out, so it is taken from the measured box. A caption centred at 270 in a section of 324
    // would put them at (324 - 270) / 2 = 27.
    const float y = (h - caption.midY()) * 0.5f;
    const std::vector<vkOutLineButton*>& tiles = *groups[i];
    for (std::size_t k = 0; k < tiles.size(); ++k) {
      EXPECT_EQ(tiles[k]->parent(), parts[i]);
      expectRect(tiles[k]->boundingBox(), {0.5f * kTile + k * (kTile + kGap), y, kTile, heights[i]});
    }
  }
  // The front tags run downwards from 555119, while the back tags run upwards from 555220. A tag
  // cannot be had by adding the index in both groups.
  EXPECT_EQ(tagsOf({menu_->varFrontButtons.at(0), menu_->varFrontButtons.at(1)}), (std::vector<int>{555119, 555118}));
  std::vector<int> backTags;
  for (const vkOutLineButton* tile : menu_->varBackButtons) backTags.push_back(tile->tag());
  EXPECT_EQ(backTags, (std::vector<int>{555220, 555221, 555222, 555223}));
  ASSERT_EQ(menu_->varTableButtons.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    // A colour's tag is 555050 plus its place in the list that was passed in.
    EXPECT_EQ(menu_->varTableButtons[i]->tag(), 555050 + static_cast<int>(i));
    EXPECT_EQ(menu_->varTableButtons[i]->varNormalImage->color(), kFiveColours[i].second);
  }
}

TEST_F(VisualPage, CurrentValuesSelectTheirTilesWithTheOutlineShown) {
  // Fronts and backs count from 1 and table colours from 0: front 2 is tile 1, back 3 is tile 2,
  // and table 4 is tile 4.
  ASSERT_TRUE(build(2, 3, 4, 0));
  EXPECT_EQ(menu_->varSelectedFront, menu_->varFrontButtons.at(1));
  EXPECT_EQ(menu_->varSelectedBack, menu_->varBackButtons.at(2));
  EXPECT_EQ(menu_->varSelectedTable, menu_->varTableButtons.at(4));
  for (const auto* group : {&menu_->varFrontButtons, &menu_->varBackButtons, &menu_->varTableButtons}) {
    // Counts the outlines over the whole group, so a second tile left outlined beside the selected
    // one is noticed too.
    int shown = 0;
    for (const vkOutLineButton* tile : *group) shown += tile->varOutlineVisible ? 1 : 0;
    EXPECT_EQ(shown, 1);
  }
  EXPECT_EQ(menu_->varDefaultTable, 0);
}

TEST_F(VisualPage, NewFacesOrTheFifthBackSelectNoTileAndResetLeavesThemAlone) {
  // Front 3 and back 5 are accepted values that have no tile of their own. The page is built in
  // full, but neither group has a selection.
  ASSERT_TRUE(build(3, 5, 0, 0));
  EXPECT_EQ(menu_->varSelectedFront, nullptr);
  EXPECT_EQ(menu_->varSelectedBack, nullptr);
  menu_->mnResetConfiguration();
  // A missing selection is kept as it is here, unlike a three-way row with nothing selected, which
  // goes to its default. The table colour is already at its default 0, so it is silent as well.
  EXPECT_TRUE(codes().empty());
}

TEST_F(VisualPage, ADefaultColourOtherThanTheFirstIsShownFirstAndIsWhereResetGoes) {
  const optMenu::ColourList three(kFiveColours.begin(), kFiveColours.begin() + 3);
  ASSERT_TRUE(build(1, 1, 0, 2, three));
  const auto& tiles = menu_->varTableButtons;
  ASSERT_EQ(tiles.size(), 3u);
  // Only the positions change. Default 2 moves to the first place at 56.16, colour 1 stays second
  // at 225.504 and colour 0 goes third at 394.848, while the vector, the tags and the colours keep
  // the list's order.
  EXPECT_NEAR(tiles[2]->position().x, 0.5f * kTile, 0.01f);
  EXPECT_NEAR(tiles[1]->position().x, 0.5f * kTile + (kTile + kGap), 0.01f);
  EXPECT_NEAR(tiles[0]->position().x, 0.5f * kTile + 2 * (kTile + kGap), 0.01f);
  EXPECT_EQ(tiles[2]->tag(), 555052);
  EXPECT_EQ(tiles[2]->varNormalImage->color(), three[2].second);
  EXPECT_EQ(menu_->varDefaultTable, 2);
  EXPECT_EQ(menu_->varSelectedTable, tiles[0]);

  menu_->mnResetConfiguration();
  // Front and back were built at their first design, so the table colour is the only one with
  // something to send.
  EXPECT_EQ(codes(), (std::vector<int>{555052}));
  EXPECT_EQ(menu_->varSelectedTable, tiles[2]);
  EXPECT_TRUE(tiles[2]->varOutlineVisible);
  EXPECT_FALSE(tiles[0]->varOutlineVisible);
}

TEST_F(VisualPage, TilesSendTheirTagOnceAndResetGoesBackToTheFirstDesign) {
  ASSERT_TRUE(build(1, 1, 0, 0));
  tap(menu_->varBackButtons.at(2));
  tap(menu_->varBackButtons.at(2));
  tap(menu_->varFrontButtons.at(1));
  tap(menu_->varTableButtons.at(3));
  // The second tap on the same back finds it already selected and sends nothing, so four taps give
  // three codes.
  EXPECT_EQ(codes(), (std::vector<int>{555222, 555118, 555053}));
  EXPECT_EQ(menu_->varSelectedBack, menu_->varBackButtons.at(2));
  EXPECT_FALSE(menu_->varBackButtons.at(0)->varOutlineVisible);

  clearCodes();
  menu_->mnResetConfiguration();
  // Front, back, table, although the taps went back, front, table: the reset follows its own
  // order.
  EXPECT_EQ(codes(), (std::vector<int>{555119, 555220, 555050}));
  EXPECT_EQ(menu_->varSelectedFront, menu_->varFrontButtons.at(0));
  EXPECT_EQ(menu_->varSelectedBack, menu_->varBackButtons.at(0));
}

TEST_F(VisualPage, AValueOutOfRangeStopsTheBuildingAtItsSection) {
  struct Case {
    int front, back, table, byDefault;
    std::size_t builtSections;  // sections that got their caption and tiles
  };
  // Sections are built from the top until a value is refused: a bad front leaves none filled, a
  // bad back leaves the front, a bad default colour leaves front and back. Five colours allow
  // defaults 0 to 4, so 5 is just past the end.
  for (const Case c : {Case{0, 1, 0, 0, 0}, Case{5, 1, 0, 0, 0}, Case{1, 6, 0, 0, 1}, Case{1, 0, 0, 0, 1},
                       Case{1, 1, 0, 5, 2}, Case{1, 1, 0, -1, 2}}) {
    SCOPED_TRACE(std::to_string(c.front) + " " + std::to_string(c.back) + " " + std::to_string(c.byDefault));
    optMenu* menu = freshMenu();
    ASSERT_NE(menu, nullptr);
    const int page = menu->mnAddVisualConfigMenu();
    testsupport::CaptureStdout out;
    EXPECT_FALSE(
        menu->mnAddVisualToLeftMenuIndex(page, true, c.front, true, c.back, true, kFiveColours, c.table, c.byDefault));
    EXPECT_NE(out.finish().find("Input inválido"), std::string::npos);
    const std::vector<engine::LayerColor*> parts = childrenOf<engine::LayerColor>(menu->varPages[0].pageLayer);
    // The three layers are there even when the building stopped early; what is missing is their
    // captions and tiles.
    ASSERT_EQ(parts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(childrenOf<vwLabel>(parts[i]).size(), i < c.builtSections ? 1u : 0u) << i;
      EXPECT_EQ(childrenOf<vkOutLineButton>(parts[i]).empty(), i >= c.builtSections) << i;
    }
    EXPECT_EQ(menu->varDefaultTable, -1);
  }
}

TEST_F(VisualPage, SectionsAskedForShareThePageAndNoneAskedIsRefused) {
  page_ = menu_->mnAddVisualConfigMenu();
  testsupport::CaptureStdout out;
  EXPECT_FALSE(menu_->mnAddVisualToLeftMenuIndex(page_, false, 1, false, 1, false, kFiveColours, 0, 0));
  // Every section is asked for here, so page 7 is the reason for the refusal. The call before had
  // a good page but no section.
  EXPECT_FALSE(menu_->mnAddVisualToLeftMenuIndex(7, true, 1, true, 1, true, kFiveColours, 0, 0));
  EXPECT_NE(out.finish().find("Input inválido"), std::string::npos);
  EXPECT_TRUE(sections().empty());

  // Backs and table colours only: the backs take the top third.
  ASSERT_TRUE(menu_->mnAddVisualToLeftMenuIndex(page_, false, 0, true, 1, true, kFiveColours, 0, 0));
  const std::vector<engine::LayerColor*> parts = sections();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(menu_->varBackButtons.at(0)->parent(), parts[0]);
  EXPECT_EQ(menu_->varTableButtons.at(0)->parent(), parts[1]);
  // With only two sections the second one has a separator, unlike the last of three.
  EXPECT_NE(separatorOf(parts[1]), nullptr);
  EXPECT_TRUE(menu_->varFrontButtons.empty());
}

// --- support and statistics ------------------------------------------------------------

TEST_F(OptionViews, SupportPageShowsItsTextAndTwoButtonsThatSendTheirTags) {
  const int page = menu_->mnAddHelpConfigMenu();
  ASSERT_TRUE(menu_->mnAddHelpComponentsToLeftMenuIndex(page));
  const engine::Node* layer = menu_->varPages[0].pageLayer;
  const std::vector<vwLabel*> captions = childrenOf<vwLabel>(layer);
  ASSERT_EQ(captions.size(), 1u);
  EXPECT_EQ(captions[0]->string(), text("optSUPORTE"));
  EXPECT_EQ(captions[0]->position(), engine::Vec2(0.5f * kPageW, 0.88f * kPageH));
  EXPECT_LE(captions[0]->boundingBox().size.width, 0.9f * kPageW);

  const std::vector<vwButton*> buttons = childrenOf<vwButton>(layer);
  ASSERT_EQ(buttons.size(), 2u);
  const float bh = 0.2f * kPageW;
  // Each button is 172.8 high and 691.2 wide. The first is centred at 631.8, so its lower edge is
  // at 545.4; the second lies 77.76 below it, with its lower edge at 294.84.
  expectRect(buttons[0]->boundingBox(), {0.1f * kPageW, 0.65f * kPageH - bh * 0.5f, 0.8f * kPageW, bh});
  expectRect(buttons[1]->boundingBox(),
             {0.1f * kPageW, 0.65f * kPageH - bh - 0.08f * kPageH - bh * 0.5f, 0.8f * kPageW, bh});
  tap(buttons[0]);
  tap(buttons[1]);
  EXPECT_EQ(codes(), (std::vector<int>{555025, 555026}));
}

TEST_F(OptionViews, StatisticsHolderPlacesTheNodeAboveItsButton) {
  const int page = menu_->mnAddStatConfigMenu();
  // The node gets the upper three quarters of the page, 864 x 729. Placed at a height of 243 it
  // reaches exactly to the top, 972.
  EXPECT_EQ(menu_->mnGetStatsMenuViewSize(page), engine::Size(kPageW, 0.75f * kPageH));
  engine::Node* node = engine::Node::create();
  EXPECT_FALSE(menu_->mnAddStatisticsToLeftMenuIndex(page, nullptr));
  ASSERT_TRUE(menu_->mnAddStatisticsToLeftMenuIndex(page, node));
  EXPECT_EQ(node->parent(), menu_->varPages[0].pageLayer);
  EXPECT_EQ(node->position(), engine::Vec2(0, 0.25f * kPageH));
  const std::vector<vwButton*> buttons = childrenOf<vwButton>(menu_->varPages[0].pageLayer);
  // One button after two calls shows that the call with a null node added none before it was
  // refused.
  ASSERT_EQ(buttons.size(), 1u);
  const float bw = 0.5f * kPageW, bh = bw * 0.1786f;
  // The button is 432 wide and about 77.2 high, centred at x 604.8. It runs from 29.16 up to about
  // 106.3, well below the node's lower edge at 243.
  expectRect(buttons[0]->boundingBox(), {0.7f * kPageW - bw * 0.5f, 0.03f * kPageH, bw, bh});
  tap(buttons[0]);
  EXPECT_EQ(codes(), (std::vector<int>{555100}));
}

}  // namespace
