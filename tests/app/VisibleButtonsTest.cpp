// The desk's keys on the real table: the host's event source turns each key
// into a touch down and up at the centre of the visible button it names, and
// the game does what a tap there does. Keys whose button is hidden or under
// an open menu, and unknown keys, make no touch at all.
#include "app/VisibleButtons.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/mainScene.h"
#include "Classes/pmdEngine.h"
#include "cardsLib/GenericDialog.h"
#include "cardsLib/optMenu.h"
#include "platform/engine/Application.h"
#include "platform/engine/Director.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/View.h"
#include "platform/host/HostActivity.h"
#include "platform/host/HostEventSource.h"
#include "platform/sdl/QueueEventSource.h"
#include "tests/Classes/mainSceneTestSupport.h"
#include "tests/host/FakeHostWindow.h"
#include "vwlib/vwButton.h"

namespace {

using engine::InputEvent;
using engine::KeyCode;
using tabletest::TableFixture;

// Two pairs on the base row, three cards in the stock: hints to show, a stock to turn.
testsupport::TableLayout pairsAndStock() {
  testsupport::TableLayout layout;
  layout.pyramid = {{0, "AH"}, {21, "5S"}, {22, "8H"}, {23, "6C"}, {24, "7D"}};
  layout.stock = {"2D", "3D", "4D"};
  return layout;
}

class Keys : public testing::TestWithParam<host::PixelSize> {
 protected:
  void SetUp() override {
    t_.settings().setBoolForKey("showtutorial", true);  // no tutorial over the table
    table_ = t_.createStarted();
    ASSERT_NE(table_, nullptr);
    t_.lay(pairsAndStock());
    host::HostActivitySettings settings;
    settings.writableDirectory = t_.fx().dataDir();
    activity_ = std::make_unique<host::HostActivity>(window_, host::NativeEntryPoints{},
                                                     host::Opener([](const auto&) { return 0; }), settings);
    inner_ = std::make_shared<sdl::QueueEventSource>();
    events_ = std::make_shared<host::HostEventSource>(inner_, *activity_);
    events_->setTapFinder([](host::Shortcut shortcut) {
      return app::VisibleButtons(*engine::Director::instance()).tapFor(shortcut);
    });
  }
  void TearDown() override {
    events_.reset();
    activity_.reset();
  }

  // A key pressed and released as the window reports it, everything the
  // host's source hands out delivered to the game, then time for the game's
  // deferred work. Returns the touches that reached the game.
  std::vector<InputEvent> press(KeyCode key, int modifiers = 0) {
    for (const auto type : {InputEvent::Type::KeyPressed, InputEvent::Type::KeyReleased}) {
      InputEvent event;
      event.type = type;
      event.keyCode = engine::toInt(key);
      event.modifiers = modifiers;
      inner_->push(event);
    }
    std::vector<InputEvent> touches;
    while (const std::optional<InputEvent> event = events_->waitEvent(0.0)) {
      if (event->type == InputEvent::Type::TouchBegan || event->type == InputEvent::Type::TouchEnded)
        touches.push_back(*event);
      engine::Application::instance()->handleEvent(*event);
    }
    t_.settle();
    return touches;
  }

  [[nodiscard]] size_t stockSize() const { return t_.game().stock.size(); }
  [[nodiscard]] bool night() const {
    return table_->btnDayNightLandscape && table_->btnDayNightLandscape->varSelected;
  }

  TableFixture t_{GetParam().width, GetParam().height};
  tabletest::TestTable* table_ = nullptr;
  std::shared_ptr<hosttest::FakeHostWindow> window_ = std::make_shared<hosttest::FakeHostWindow>(GetParam());
  std::unique_ptr<host::HostActivity> activity_;
  std::shared_ptr<sdl::QueueEventSource> inner_;
  std::shared_ptr<host::HostEventSource> events_;
};

TEST_P(Keys, EachKeyTapsTheCentreOfItsButtonOnce) {
  const std::vector<InputEvent> touches = press(KeyCode::D);
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].type, InputEvent::Type::TouchBegan);
  EXPECT_EQ(touches[1].type, InputEvent::Type::TouchEnded);
  EXPECT_EQ(touches[0].x, touches[1].x);
  EXPECT_EQ(touches[0].y, touches[1].y);
  const std::optional<app::ButtonPlace> place = app::VisibleButtons(t_.fx().director()).find("daynight");
  ASSERT_TRUE(place);
  EXPECT_FLOAT_EQ(touches[0].x, place->centre.x);
  EXPECT_FLOAT_EQ(touches[0].y, place->centre.y);
  // The visible one of the two day/night buttons, in window pixels (y down).
  const vwButton* shown =
      table_->btnDayNightLandscape->isVisible() ? table_->btnDayNightLandscape : table_->btnDayNightPortrait;
  const engine::Rect box = shown->boundingBox();
  const engine::Vec2 centre = t_.fx().director().view().designToPixels({box.midX(), box.midY()});
  EXPECT_NEAR(touches[0].x, centre.x, 0.5f);
  EXPECT_NEAR(touches[0].y, centre.y, 0.5f);
}

TEST_P(Keys, OnAHiDpiScreenTheTapLandsInDrawablePixels) {
  // Twice as many pixels as design units each way, as on a HiDPI screen
  // whose drawable is twice the window's size in points.
  engine::View& view = t_.fx().director().view();
  const engine::Size design = view.designResolutionSize();
  view.setDesignResolutionSize(design.width, design.height, engine::ResolutionPolicy::ShowAll);
  view.setFrameSize({design.width * 2.0f, design.height * 2.0f});
  const std::vector<InputEvent> touches = press(KeyCode::D);
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_TRUE(night()) << "the tap reached the button";
  const vwButton* shown =
      table_->btnDayNightLandscape->isVisible() ? table_->btnDayNightLandscape : table_->btnDayNightPortrait;
  const engine::Rect box = shown->boundingBox();
  EXPECT_NEAR(touches[0].x, box.midX() * 2.0f, 1.0f);
  EXPECT_NEAR(touches[0].y, (design.height - box.midY()) * 2.0f, 1.0f);
}

TEST_P(Keys, TheToolbarKeysDoWhatTheirButtonsDo) {
  EXPECT_FALSE(night());
  press(KeyCode::D);
  EXPECT_TRUE(night());
  press(KeyCode::D);
  EXPECT_FALSE(night());

  ASSERT_FALSE(t_.game().hints.empty());
  table_->hintCursor = 0;
  press(KeyCode::H);
  EXPECT_EQ(table_->hintCursor, 1);

  const size_t stock = stockSize();
  press(KeyCode::Space);
  EXPECT_LT(stockSize(), stock) << "the stock turned";
  press(KeyCode::U);
  EXPECT_EQ(stockSize(), stock) << "undone";
  press(KeyCode::Space);
  press(KeyCode::Z, engine::KeyModCtrl);
  EXPECT_EQ(stockSize(), stock) << "undone with Ctrl+Z";
  press(KeyCode::Space, engine::KeyModShift);
  EXPECT_LT(stockSize(), stock) << "Shift is not looked at";
}

TEST_P(Keys, EscapeTapsOutsideTheOpenDialogOrMenuAndClosesIt) {
  EXPECT_TRUE(press(KeyCode::Back).empty()) << "nothing open, nothing tapped";

  press(KeyCode::N);
  ASSERT_NE(table_->openDialog, nullptr);
  press(KeyCode::Back);
  EXPECT_EQ(table_->openDialog, nullptr);

  press(KeyCode::O);
  ASSERT_NE(table_->optionsMenu, nullptr);
  press(KeyCode::Back);
  EXPECT_EQ(table_->optionsMenu, nullptr);
}

TEST_P(Keys, KeysUnderAnOpenMenuOrWithoutTheirButtonTapNothing) {
  press(KeyCode::O);
  ASSERT_NE(table_->optionsMenu, nullptr);
  const size_t stock = stockSize();
  table_->hintCursor = 0;
  for (const KeyCode key : {KeyCode::H, KeyCode::Space, KeyCode::D, KeyCode::U, KeyCode::N})
    EXPECT_TRUE(press(key).empty()) << engine::toInt(key);
  EXPECT_EQ(stockSize(), stock);
  EXPECT_EQ(table_->hintCursor, 0);
  EXPECT_FALSE(night());
  EXPECT_EQ(table_->openDialog, nullptr);
  press(KeyCode::Back);
  ASSERT_EQ(table_->optionsMenu, nullptr);

  table_->btnHintLandscape->setVisible(false);
  table_->btnHintPortrait->setVisible(false);
  EXPECT_TRUE(press(KeyCode::H).empty()) << "a hidden button";
  EXPECT_EQ(table_->hintCursor, 0);
}

TEST_P(Keys, UnknownKeysAndOtherModifiersAreIgnored) {
  const size_t stock = stockSize();
  struct Case {
    KeyCode key;
    int modifiers;
  };
  for (const Case& c : {Case{KeyCode::Q, 0}, Case{KeyCode::Digit1, 0}, Case{KeyCode::F1, 0},
                        Case{KeyCode::Space, engine::KeyModCtrl}, Case{KeyCode::U, engine::KeyModAlt},
                        Case{KeyCode::R, 0}, Case{KeyCode::Z, 0}}) {
    EXPECT_TRUE(press(c.key, c.modifiers).empty()) << engine::toInt(c.key) << " mods " << c.modifiers;
  }
  EXPECT_EQ(stockSize(), stock);
  EXPECT_EQ(table_->openDialog, nullptr);
  EXPECT_EQ(table_->optionsMenu, nullptr);
  EXPECT_TRUE(window_->resizes.empty());
}

TEST_P(Keys, TheStockIsTheReshuffleButtonWhileItShows) {
  const app::VisibleButtons before(t_.fx().director());
  EXPECT_FALSE(before.find("reshuffle"));
  const std::optional<app::ButtonPlace> stock = before.find("stock");
  ASSERT_TRUE(stock);
  EXPECT_TRUE(stock->rect.containsPoint(stock->centre));
  table_->btnStock->setVisible(true);
  const app::VisibleButtons after(t_.fx().director());
  const std::optional<app::ButtonPlace> reshuffle = after.find("reshuffle");
  ASSERT_TRUE(reshuffle);
  EXPECT_EQ(after.find("stock")->centre, reshuffle->centre);
  EXPECT_FALSE(after.find("nothing-of-that-name"));
}

TEST_P(Keys, WithTheCardFocusShownSpacePlaysTheFocusAndTheToolbarKeysKeepIt) {
  EXPECT_TRUE(press(KeyCode::Left).empty());  // shows the focus on the stock: no touch
  ASSERT_TRUE(table_->msKeyFocusShown());
  // Towards the pyramid: it lies left of the stock in landscape, above it in portrait.
  press(GetParam().width > GetParam().height ? KeyCode::Left : KeyCode::Up);
  const int place = table_->msKeyFocus();
  ASSERT_LT(place, mainScene::kSlotCount);
  // Space is the table's now: the focused card is selected, the stock stays.
  EXPECT_TRUE(press(KeyCode::Space).empty());
  EXPECT_EQ(stockSize(), 3u);
  EXPECT_EQ(t_.game().selectedCard, t_.game().pyramid[static_cast<size_t>(place)].card);
  // The host's tap for H reaches the hint button and leaves the focus shown.
  EXPECT_EQ(press(KeyCode::H).size(), 2u);
  EXPECT_TRUE(table_->msKeyFocusShown());
  // A click of the mouse (touch 0) hides it, and Space turns the stock again.
  const engine::Vec2 corner = t_.fx().director().view().designToPixels({1.0f, 1.0f});
  InputEvent click;
  click.type = InputEvent::Type::TouchBegan;
  click.x = corner.x;
  click.y = corner.y;
  inner_->push(click);
  click.type = InputEvent::Type::TouchEnded;
  inner_->push(click);
  while (const std::optional<InputEvent> event = events_->waitEvent(0.0)) engine::Application::instance()->handleEvent(*event);
  t_.settle();
  EXPECT_FALSE(table_->msKeyFocusShown());
  EXPECT_EQ(press(KeyCode::Space).size(), 2u);
  EXPECT_EQ(stockSize(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Keys, testing::Values(host::PixelSize{480, 320}, host::PixelSize{320, 480}),
                         [](const testing::TestParamInfo<host::PixelSize>& info) {
                           return info.param.width > info.param.height ? std::string("Landscape")
                                                                       : std::string("Portrait");
                         });

}  // namespace
