// vwMenuBase on a headless 1920 x 1080 scene: the modal layer swallows every
// touch, reports taps outside its panel, passes its buttons' tags on and
// follows rotations.
#include "vwlib/vwMenuBase.h"

#include "tests/support/UiFixture.h"
#include "vwlib/vkLib.h"
#include "vwlib/vwButton.h"

#include "platform/engine/EventDispatcher.h"
#include "platform/engine/LayerColor.h"

#include <gtest/gtest.h>

namespace {

using testsupport::UiFixture;

// Counts the rotation steps and the delayed layouts.
class CountingMenu : public vwMenuBase {
 public:
  // Returns an autoreleased menu, unlike vwMenuBase::create, whose caller owns a reference. It has
  // to be added to a parent or retained before the pool is next emptied.
  static CountingMenu* create(vwMenuBaseSelector* selector) {
    auto* menu = new CountingMenu();
    if (!menu->initMenu(selector)) {
      delete menu;
      return nullptr;
    }
    return engine::autoreleased(menu);
  }
  // Still calls the base version, so the real adjustment runs and its effects can be checked along
  // with the count.
  void gmAdjustOnRotate() override {
    ++rotations;
    vwMenuBase::gmAdjustOnRotate();
  }
  // Replaces the base layout without calling it; only the timing of the call is of interest here.
  void gmLayout(float) override { ++layouts; }

  int rotations = 0;
  int layouts = 0;
};

class MenuBase : public testing::Test {
 protected:
  // The buttons take their images from these sheets. A fatal failure in SetUp makes the framework
  // skip the test body.
  void SetUp() override { ASSERT_TRUE(ui_.sheetsLoaded()); }

  CountingMenu* open() {
    CountingMenu* menu = CountingMenu::create(&ui_.receiver);
    EXPECT_NE(menu, nullptr);
    ui_.scene()->addChild(menu);
    return menu;
  }
  // A 400 x 300 panel in the middle of the screen.
  static engine::LayerColor* addPanel(vwMenuBase* menu) {
    engine::LayerColor* panel = engine::LayerColor::create({69, 69, 69, 255}, 400, 300);
    // Covers x 760 to 1160 and y 390 to 690; the taps at 761, 391 and at 759 or 691 probe these
    // edges from one unit inside and outside.
    panel->setPosition(760, 390);
    menu->addChild(panel);
    // Being a child is not enough: the menu tells inside from outside by this pointer.
    menu->varMenuBack = panel;
    return panel;
  }
  vwButton* addButton(engine::Node* parent, float x, float y, int tag, vwButtonSelector* selector) {
    vwButton* button = vwButton::vkSCreate(selector, "base_btn.png", "base_btn_clicado.png", nullptr);
    button->mSetSize(engine::Size(100, 50));
    button->setPosition(x, y);
    button->setTag(tag);
    parent->addChild(button);
    return button;
  }
  // The fixture may have listeners of its own, so tests compare with a count taken before the menu
  // exists.
  [[nodiscard]] std::size_t listeners() { return ui_.fx().director().eventDispatcher().listenerCount(); }

  UiFixture ui_;
};

TEST_F(MenuBase, CreateGivesTheCallerAnOwnedScreenSizedDimmer) {
  vwMenuBase* menu = vwMenuBase::create(&ui_.receiver);
  ASSERT_NE(menu, nullptr);
  ui_.advance(0.0f);  // an autoreleased menu would be gone now
  EXPECT_EQ(menu->referenceCount(), 1);
  EXPECT_EQ(menu->color4B(), (engine::Color4B{40, 40, 40, 120}));
  EXPECT_EQ(menu->contentSize(), engine::Size(1920, 1080));
  EXPECT_EQ(menu->varOutsideCode, 15001);
  EXPECT_EQ(menu->varMenuBack, nullptr);
  EXPECT_EQ(menu->rect(), engine::Rect(0, 0, 1920, 1080));
  // Gives back the reference that create handed to the caller; no parent holds this menu.
  menu->release();
}

// With varMenuBack null even the middle of the screen counts as outside.
TEST_F(MenuBase, WithoutAPanelEveryTapSendsTheOutsideCode) {
  open();
  ui_.tap({960, 540});
  ui_.tap({5, 5});
  EXPECT_EQ(ui_.receiver.codes(), (std::vector<int>{15001, 15001}));
}

TEST_F(MenuBase, WithAPanelOnlyTapsOutsideItSendTheCode) {
  CountingMenu* menu = open();
  addPanel(menu);
  // Set after the menu is open: the code is read when a tap is reported, not fixed at creation.
  menu->varOutsideCode = 555000;
  ui_.tap({960, 540});
  ui_.tap({761, 391});
  EXPECT_TRUE(ui_.receiver.calls.empty());
  ui_.tap({759, 540});
  ui_.tap({960, 691});
  EXPECT_EQ(ui_.receiver.codes(), (std::vector<int>{555000, 555000}));
  // Where the touch ends counts, not where it began.
  ui_.fx().touchBegan(1, {960, 540});
  ui_.fx().touchEnded(1, {100, 100});
  // This second drag ends on the panel and adds nothing, so the two drags together bring only one
  // more code.
  ui_.fx().touchBegan(1, {100, 100});
  ui_.fx().touchEnded(1, {960, 540});
  EXPECT_EQ(ui_.receiver.codes(), (std::vector<int>{555000, 555000, 555000}));
}

TEST_F(MenuBase, ItsButtonsSendTheirTagsAndNothingBelowReacts) {
  // A receiver of its own for the button below, so that a touch leaking through the menu shows up
  // apart from the menu's reports.
  testsupport::RecordingReceiver table;
  vwButton* under = addButton(ui_.scene(), 900, 500, 1, &table);
  CountingMenu* menu = open();
  engine::LayerColor* panel = addPanel(menu);
  // The menu is the button's selector and hands the tag on to its own owner, which is how 4242
  // gets to ui_.receiver.
  addButton(panel, 10, 10, 4242, menu);

  ui_.tap({770, 410});               // the menu's button
  ui_.tap(under->boundingBox().origin + engine::Vec2(50, 25));  // the table's button, under the panel
  ui_.tap({100, 100});               // the table, outside the panel
  // Three taps give two codes: the middle one lands on the panel, where it is neither a button's
  // nor outside.
  EXPECT_EQ(ui_.receiver.codes(), (std::vector<int>{4242, 15001}));
  EXPECT_TRUE(table.calls.empty());

  // A hidden menu takes nothing.
  menu->setVisible(false);
  ui_.tap(under->boundingBox().origin + engine::Vec2(50, 25));
  EXPECT_EQ(table.calls, (std::vector<std::string>{"began 1", "ended 1"}));
}

TEST_F(MenuBase, ReportsNothingWithoutAnOwner) {
  CountingMenu* menu = CountingMenu::create(nullptr);
  ASSERT_NE(menu, nullptr);
  ui_.scene()->addChild(menu);
  // The first tap hits this button and the second misses it, so both ways of reporting run with a
  // null owner.
  addButton(menu, 10, 10, 5, menu);
  ui_.tap({20, 20});
  ui_.tap({500, 500});
  EXPECT_TRUE(ui_.receiver.calls.empty());
}

TEST_F(MenuBase, RisesAboveLaterSiblingsAfterFiftyMilliseconds) {
  CountingMenu* menu = open();
  engine::Node* later = engine::Node::create();
  ui_.scene()->addChild(later, 30000);
  // 0.04 s is short of the delay and the next step makes 0.06 s. The sibling's order of 30000 lies
  // between the menu's 0 and its final 40000, so only the delayed rise puts the menu last among
  // the children.
  ui_.advance(0.04f);
  EXPECT_EQ(menu->localZOrder(), 0);
  ui_.advance(0.02f);
  EXPECT_EQ(menu->localZOrder(), 40000);
  EXPECT_EQ(ui_.scene()->children().back(), menu);
}

TEST_F(MenuBase, FollowsARotationAndLaysOutATenthOfASecondLater) {
  CountingMenu* menu = open();
  menu->setPosition(30, 40);
  // The size has to change before the event is sent, because the menu takes its new size while
  // handling it.
  ui_.fx().setVisibleSize(1080, 1920);
  ui_.fx().director().eventDispatcher().dispatchCustomEvent("orientationchanged");
  EXPECT_EQ(menu->rotations, 1);
  EXPECT_EQ(menu->contentSize(), engine::Size(1080, 1920));
  EXPECT_EQ(menu->position(), engine::Vec2(0, 0));
  EXPECT_EQ(vkLib::varScreenOrientation, vkLib::ORIENTATION_PORTRAIT);
  ui_.advance(0.09f);
  EXPECT_EQ(menu->layouts, 0);
  ui_.advance(0.02f);
  EXPECT_EQ(menu->layouts, 1);
  // A further second without another call shows that the layout is scheduled once and does not
  // repeat.
  ui_.advance(1.0f);
  EXPECT_EQ(menu->layouts, 1);
}

TEST_F(MenuBase, RemovedWithCleanupHearsNoMoreTouchesNorRotations) {
  const std::size_t before = listeners();
  // The RefPtr keeps the menu alive after its parent lets go, so its fields can still be read
  // below.
  const engine::RefPtr<CountingMenu> menu(open());
  addPanel(menu.get());
  EXPECT_EQ(listeners(), before + 2);
  menu->removeFromParentAndCleanup(true);
  EXPECT_EQ(listeners(), before);
  EXPECT_EQ(menu->varMenuBack, nullptr);
  EXPECT_EQ(menu->childrenCount(), 0u);
  ui_.fx().director().eventDispatcher().dispatchCustomEvent("orientationchanged");
  EXPECT_EQ(menu->rotations, 0);
}

TEST_F(MenuBase, LeavingTheStageDropsTheTouchListener) {
  const std::size_t before = listeners();
  const engine::RefPtr<CountingMenu> menu(open());
  // Even without cleanup the count returns to its starting value: leaving the scene is enough.
  menu->removeFromParentAndCleanup(false);
  EXPECT_EQ(listeners(), before);
}

TEST_F(MenuBase, DestructionRemovesEveryListener) {
  const std::size_t before = listeners();
  {
    vwMenuBase* menu = vwMenuBase::create(&ui_.receiver);
    ASSERT_NE(menu, nullptr);
    // The listeners are registered at creation, before any parent exists. This menu never enters a
    // scene, so its destruction alone has to remove them.
    EXPECT_EQ(listeners(), before + 2);
    menu->release();
  }
  EXPECT_EQ(listeners(), before);
  // A listener left behind would now call into a deleted menu.
  ui_.fx().director().eventDispatcher().dispatchCustomEvent("orientationchanged");
}

TEST_F(MenuBase, PlaceholderSpansThePanelsWidth) {
  CountingMenu* menu = open();
  menu->gmAddPlaceholder();  // no panel: nothing to do
  engine::LayerColor* panel = addPanel(menu);
  menu->gmAddPlaceholder();
  // The bounding box read next is in the panel's coordinates, so an origin of 0, 0 is the panel's
  // own corner.
  ASSERT_EQ(panel->childrenCount(), 1u);
  const engine::Rect placeholder = panel->children().front()->boundingBox();
  EXPECT_FLOAT_EQ(placeholder.size.width, 400.0f);
  EXPECT_EQ(placeholder.origin, engine::Vec2(0, 0));
}

}  // namespace
