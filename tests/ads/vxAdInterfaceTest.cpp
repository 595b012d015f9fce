// The ad library on the headless engine: loading after construction on the
// main thread, the event codes, showing, hiding, placing, the full-screen
// ad's closing tap, ads turned off, and ads deleted at awkward moments.
#include "platform/ads/vxAdInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string_view>

#include "platform/engine/Director.h"
#include "platform/engine/EventDispatcher.h"
#include "platform/engine/EventListenerTouchOneByOne.h"
#include "platform/engine/Label.h"
#include "platform/engine/LayerColor.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Sprite.h"
#include "tests/ads/AdTestSupport.h"
#include "tests/support/EngineLogCapture.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/support/TempDir.h"

using adtest::closed;
using adtest::event;
using adtest::RecordingReceiver;
using adtest::Report;
using namespace std::string_view_literals;

namespace {

// Fixture for tests that run real ads on a 400 x 300 headless screen. Ads hold a raw pointer to
// receiver_, and the tests keep them in locals or in a scene, so a local ad is gone before the
// receiver and the engine fixture are torn down. Keep fx_ the first member: members are destroyed
// in reverse order, so the engine outlasts the rest.
class AdLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also stops the test body from running, so no test meets the null scene_ on a
    // machine without the renderer.
    if (!fx_.ready()) GTEST_SKIP() << "no software renderer";
    scene_ = engine::Scene::create();
    fx_.director().runWithScene(scene_);
    config_ = adtest::writeConfig(dir_, adtest::kQuickConfig);
  }

  // Sets the target straight after construction, before a frame has run, so the receiver is in
  // place for the first report. An empty size leaves the choice of panel to the ad.
  std::unique_ptr<vxAdInterface> makeAd(vxAdType type, vxAdSize size = {}) {
    auto ad = std::make_unique<vxAdInterface>(type, config_, size);
    ad->setTarget(&receiver_);
    return ad;
  }

  testsupport::HeadlessFixture fx_{400, 300};
  testsupport::TempDir dir_;
  std::string config_;
  engine::Scene* scene_ = nullptr;
  RecordingReceiver receiver_;
};

TEST_F(AdLibrary, LoadsOnTheMainThreadAFewFramesAfterConstruction) {
  auto ad = makeAd(vxAdTypeHouse, {255.0f, 127.5f});
  EXPECT_FALSE(ad->isLoaded());
  // The load delay is 0.3 s: after 0.25 s the ad must still be unloaded, and the 0.1 s that
  // follows brings the total to 0.35 s and past it.
  fx_.advance(0.0f);
  fx_.advance(0.25f);
  EXPECT_FALSE(ad->isLoaded());
  EXPECT_TRUE(receiver_.reports.empty());

  fx_.advance(0.1f);
  EXPECT_TRUE(ad->isLoaded());
  EXPECT_FALSE(ad->isShowing());
  // Reports are delivered by a frame rather than by the call that causes them, so a frame of no
  // length lets a waiting one through without moving the clock.
  fx_.advance(0.0f);
  EXPECT_EQ(receiver_.reports, (std::vector<Report>{event(vxAdEventLoaded, ad->adIdentifier())}));
  EXPECT_TRUE(receiver_.allOnMainThread);
}

TEST_F(AdLibrary, ShowingBeforeLoadingShowsOnceLoaded) {
  auto ad = makeAd(vxAdTypeHouse, {255.0f, 127.5f});
  ad->showAd(true);
  // Only 0.1 s of the 0.3 s delay has passed here, so the wish to show is remembered but there is
  // no node yet. The next step reaches 0.4 s, and the ad appears without a second showAd.
  fx_.advance(0.1f);
  EXPECT_FALSE(ad->isShowing());
  EXPECT_EQ(adtest::adNode(*ad), nullptr);

  fx_.advance(0.3f);
  ASSERT_TRUE(ad->isShowing());
  engine::Node* node = adtest::adNode(*ad);
  ASSERT_NE(node, nullptr);
  // The high z order keeps the ad above what the scene itself draws, such as a menu panel added at
  // order 100.
  EXPECT_GE(node->localZOrder(), 10000);
  EXPECT_EQ(node->contentSize(), engine::Size(255.0f, 127.5f));
  const int id = ad->adIdentifier();
  EXPECT_EQ(receiver_.reports, (std::vector<Report>{event(vxAdEventLoaded, id), event(vxAdEventShown, id)}));
}

TEST_F(AdLibrary, ReportsShownHiddenAndMovedOnlyWhenSomethingChanged) {
  auto ad = makeAd(vxAdTypeHouse, {200.0f, 100.0f});
  fx_.advance(0.4f);
  const int id = ad->adIdentifier();
  // Drops the loaded report, so that the comparison below covers just the show, the move and the
  // hide.
  receiver_.reports.clear();

  ad->showAd(true);
  ad->showAd(true);  // already shown: nothing new
  // Each change gets a frame of its own. Without these frames the show and the move would be
  // merged into one report, as the next test checks.
  fx_.advance(0.0f);
  ad->setPosition({30.0f, 40.0f});
  fx_.advance(0.0f);
  ad->setPosition({30.0f, 40.0f});  // the same place: no move
  fx_.advance(0.0f);
  ad->showAd(false);
  fx_.advance(0.0f);
  ad->setPosition({50.0f, 60.0f});  // hidden: nothing on screen moved
  fx_.advance(0.0f);
  EXPECT_EQ(receiver_.reports,
            (std::vector<Report>{event(vxAdEventShown, id), event(vxAdEventMoved, id), event(vxAdEventHidden, id)}));

  // The place set while hidden produced no report, but it was stored, and the next show uses it.
  ad->showAd(true);
  ASSERT_NE(adtest::adNode(*ad), nullptr);
  EXPECT_EQ(adtest::adNode(*ad)->position(), engine::Vec2(50.0f, 60.0f));
}

TEST_F(AdLibrary, AMoveRightAfterShowingIsReportedOnceWithTheShow) {
  auto ad = makeAd(vxAdTypeHouse, {200.0f, 100.0f});
  fx_.advance(0.4f);
  receiver_.reports.clear();
  ad->showAd(true);
  // Both moves happen before the shown report has gone out. They are folded into it, so the
  // receiver gets one event and finds the ad at the last place, (20, 20).
  ad->setPosition({10.0f, 10.0f});
  ad->setPosition({20.0f, 20.0f});
  fx_.advance(0.0f);
  EXPECT_EQ(receiver_.reports, (std::vector<Report>{event(vxAdEventShown, ad->adIdentifier())}));
  EXPECT_EQ(adtest::adNode(*ad)->position(), engine::Vec2(20.0f, 20.0f));
}

TEST_F(AdLibrary, HidingAnAdThatIsNotShownIsHarmless) {
  auto ad = makeAd(vxAdTypeHouse, {200.0f, 100.0f});
  // Hiding is tried both before loading and after it. Neither call may report anything, and
  // neither may stop the load or a later show.
  ad->showAd(false);
  fx_.advance(0.4f);
  ad->showAd(false);
  fx_.advance(0.1f);
  EXPECT_FALSE(ad->isShowing());
  EXPECT_EQ(receiver_.reports, (std::vector<Report>{event(vxAdEventLoaded, ad->adIdentifier())}));

  ad->showAd(true);
  EXPECT_TRUE(ad->isShowing());
}

TEST_F(AdLibrary, SetPositionPutsTheHousePanelsLowerLeftCornerThere) {
  auto ad = makeAd(vxAdTypeHouse, {255.0f, 127.5f});
  // The negative x also checks that a place partly off the screen is taken as given and not
  // clamped.
  ad->setPosition({-10.0f, 20.0f});  // before loading: kept for later
  ad->showAd(true);
  fx_.advance(0.4f);
  engine::Node* node = adtest::adNode(*ad);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->position(), engine::Vec2(-10.0f, 20.0f));
  // Position and bounding box share the same origin, so the node is anchored at its lower left
  // corner. A centred anchor would put the box's origin half a panel away.
  EXPECT_EQ(node->boundingBox(), engine::Rect(-10.0f, 20.0f, 255.0f, 127.5f));

  ad->setPosition({72.5f, 86.25f});
  // Moving a shown ad changes its existing node at once: the pointer fetched earlier is still good
  // and no frame is needed.
  EXPECT_EQ(node->boundingBox().origin, engine::Vec2(72.5f, 86.25f));
}

TEST_F(AdLibrary, AHouseAdWithoutASizeGetsAPanelOfItsOwn) {
  // With no size given, the house panel falls back to 255 x 127.5, which keeps the 2:1 shape of
  // the baked house creative.
  auto ad = makeAd(vxAdTypeHouse);
  ad->showAd(true);
  fx_.advance(0.4f);
  ASSERT_NE(adtest::adNode(*ad), nullptr);
  EXPECT_EQ(adtest::adNode(*ad)->contentSize(), engine::Size(255.0f, 127.5f));
}

TEST_F(AdLibrary, InterstitialCoversTheScreenSwallowsTouchesAndClosesOnATap) {
  int touchesBelow = 0;
  auto* below = engine::EventListenerTouchOneByOne::create();
  below->onTouchBegan = [&](engine::Touch*, engine::Event*) {
    ++touchesBelow;
    return true;
  };
  // This listener stands for the game underneath. The ad has to take touches even ahead of a
  // listener with a fixed priority of -1, so any count above zero while the ad is up means a touch
  // leaked through.
  fx_.director().eventDispatcher().addEventListenerWithFixedPriority(below, -1);

  auto ad = makeAd(vxAdTypeInterstitial);
  fx_.advance(0.4f);
  receiver_.reports.clear();
  ad->showAd(true);
  engine::Node* node = adtest::adNode(*ad);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->boundingBox(), engine::Rect(0.0f, 0.0f, 400.0f, 300.0f));

  // Too soon: the tap is swallowed and the ad stays.
  fx_.advance(0.5f);
  // The close delay is 1.0 s and the ad has been up for 0.5 s, so this tap must not close it. The
  // later 0.6 s brings the total to 1.1 s, and the second tap does.
  fx_.touchBegan(1, {200.0f, 150.0f});
  fx_.touchEnded(1, {200.0f, 150.0f});
  fx_.advance(0.0f);
  EXPECT_TRUE(ad->isShowing());
  EXPECT_EQ(touchesBelow, 0);

  fx_.advance(0.6f);
  fx_.touchBegan(2, {20.0f, 20.0f});
  fx_.touchEnded(2, {20.0f, 20.0f});
  // Closing takes effect inside the touch itself: the node is gone before another frame runs. The
  // reports follow with the next frame, hidden first and then closed.
  EXPECT_FALSE(ad->isShowing());
  EXPECT_EQ(adtest::adNode(*ad), nullptr);
  fx_.advance(0.0f);
  const int id = ad->adIdentifier();
  EXPECT_EQ(receiver_.reports,
            (std::vector<Report>{event(vxAdEventShown, id), event(vxAdEventHidden, id), closed(id)}));
  // The closing tap belongs to the ad as well and must not reach the game as a press on whatever
  // lies below.
  EXPECT_EQ(touchesBelow, 0);

  // Once closed, touches reach the game again.
  fx_.touchBegan(3, {20.0f, 20.0f});
  fx_.touchEnded(3, {20.0f, 20.0f});
  EXPECT_EQ(touchesBelow, 1);
}

// A close report means that the player dismissed the ad. When the code hides it, the receiver gets
// the hidden event and no close, so an owner can tell the two apart.
TEST_F(AdLibrary, HidingAFullScreenAdByCodeIsNotAClose) {
  auto ad = makeAd(vxAdTypeReward);
  ad->showAd(true);
  fx_.advance(0.4f);
  ASSERT_TRUE(ad->isShowing());
  ad->showAd(false);
  fx_.advance(0.0f);
  const int id = ad->adIdentifier();
  EXPECT_EQ(receiver_.reports,
            (std::vector<Report>{event(vxAdEventLoaded, id), event(vxAdEventShown, id), event(vxAdEventHidden, id)}));
}

TEST_F(AdLibrary, AFullScreenAdFollowsTheScreenWhenItTurns) {
  auto ad = makeAd(vxAdTypeInterstitial);
  ad->showAd(true);
  fx_.advance(0.4f);
  receiver_.reports.clear();

  // Changing the visible size does not by itself tell the ad anything in this test; the custom
  // event after it is the signal to lay itself out again. Keep this order, or the ad would measure
  // the old screen.
  fx_.setVisibleSize(300.0f, 400.0f);
  fx_.director().eventDispatcher().dispatchCustomEvent("orientationchanged");
  fx_.advance(0.0f);
  ASSERT_NE(adtest::adNode(*ad), nullptr);
  EXPECT_EQ(adtest::adNode(*ad)->boundingBox(), engine::Rect(0.0f, 0.0f, 300.0f, 400.0f));
  EXPECT_EQ(receiver_.reports, (std::vector<Report>{event(vxAdEventMoved, ad->adIdentifier())}));

  // The same screen again: nothing to report.
  fx_.director().eventDispatcher().dispatchCustomEvent("orientationchanged");
  fx_.advance(0.0f);
  // The list was not cleared, so a size of 1 means that the second signal added nothing: a move is
  // reported when the box changes, not for each signal.
  EXPECT_EQ(receiver_.reports.size(), 1u);
}

TEST_F(AdLibrary, BannerIsAStripAlongTheBottomAsWideAsTheScreen) {
  // Its creative's shape (1280 x 200), but never more than a fifth of the height.
  struct Screen {
    engine::Size visible;
    engine::Rect strip;
  };
  // At a width of 300 the creative's shape gives 300 * 200 / 1280 = 46.875, below a fifth of 400,
  // which is 80, so the shape decides. At a width of 400 it gives 62.5, above a fifth of 300, so
  // the height is cut to 60 while the strip keeps the full width.
  for (const Screen& screen : {Screen{{300.0f, 400.0f}, {0.0f, 0.0f, 300.0f, 46.875f}},
                               Screen{{400.0f, 300.0f}, {0.0f, 0.0f, 400.0f, 60.0f}}}) {
    fx_.setVisibleSize(screen.visible.width, screen.visible.height);
    auto ad = makeAd(vxAdTypeBanner);
    ad->showAd(true);
    fx_.advance(0.4f);
    ASSERT_NE(adtest::adNode(*ad), nullptr);
    EXPECT_EQ(adtest::adNode(*ad)->boundingBox(), screen.strip);
  }
}

TEST_F(AdLibrary, BannerTurnsToItsNextCreativeInTheSamePlace) {
  auto ad = makeAd(vxAdTypeBanner);
  ad->showAd(true);
  fx_.advance(0.4f);
  // The reference keeps the first panel alive after the ad has moved on to another node, so its
  // box and texture can still be compared below.
  const engine::RefPtr<engine::Node> first(adtest::adNode(*ad));
  ASSERT_NE(first, nullptr);
  // Gives the texture of the panel's first child, or null if that child is not a sprite. The null
  // check below matters: a fallback panel without a picture would otherwise count as a different
  // creative.
  auto creativeOf = [](engine::Node* panel) {
    auto* sprite = dynamic_cast<engine::Sprite*>(panel->children().front());
    return sprite ? sprite->texture() : nullptr;
  };

  // The rotation period in the test configuration is 5 s, so this step brings one turn.
  fx_.advance(5.0f);
  engine::Node* second = adtest::adNode(*ad);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->boundingBox(), first->boundingBox());
  ASSERT_NE(creativeOf(second), nullptr);
  EXPECT_NE(creativeOf(second), creativeOf(first.get()));
  EXPECT_EQ(receiver_.reports.size(), 2u);  // loaded, shown: turning is no event
}

TEST_F(AdLibrary, IdentifiersDifferFromAdToAdAndComeWithTheirEvents) {
  std::vector<std::unique_ptr<vxAdInterface>> all;
  for (vxAdType type : {vxAdTypeBanner, vxAdTypeInterstitial, vxAdTypeHouse, vxAdTypeReward, vxAdTypeHouse}) {
    // Two of the five ads are house ads, so an identifier derived from the type alone would repeat
    // and fail the count.
    all.push_back(makeAd(type, type == vxAdTypeHouse ? vxAdSize(100.0f, 50.0f) : vxAdSize()));
  }
  fx_.advance(0.4f);
  std::set<int> identifiers;
  for (const auto& ad : all) identifiers.insert(ad->adIdentifier());
  EXPECT_EQ(identifiers.size(), all.size());

  std::set<int> reported;
  for (const Report& report : receiver_.reports) reported.insert(report.identifier);
  // The ads are not shown, so what is compared here comes from loading. Equal sets mean that each
  // ad reported at least once under its own identifier and that no stray one appeared.
  EXPECT_EQ(reported, identifiers);
}

// The owner re-applies its wanted visibility on event 2, as the game's scene
// does, and sets its flag only after showAd returns: the ad must stay shown
// and the exchange must settle.
TEST_F(AdLibrary, AReceiverThatCallsBackIntoTheAdSettles) {
  auto ad = makeAd(vxAdTypeHouse, {200.0f, 100.0f});
  bool wanted = false;
  // The answer depends on delayed delivery. If showAd reported before returning, wanted would
  // still be false and the receiver would hide the ad at once. Delivered on a later frame, the
  // report finds wanted true, and showing an ad already shown adds no event, so the loop ends.
  receiver_.onReport = [&](const Report& report) {
    if (report.event == vxAdEventShown || report.event == vxAdEventMoved) ad->showAd(wanted);
  };
  fx_.advance(0.4f);
  ad->showAd(true);
  wanted = true;
  fx_.advance(0.5f);
  EXPECT_TRUE(ad->isShowing());
  EXPECT_EQ(receiver_.reports.size(), 2u);  // loaded, shown
}

TEST_F(AdLibrary, AnAdDeletedBeforeItLoadsNeverCallsBack) {
  auto ad = makeAd(vxAdTypeInterstitial);
  ad->showAd(true);
  fx_.advance(0.1f);
  ad.reset();
  // Runs well past the 0.3 s load delay. The pending load has to be cancelled by the destructor,
  // or it would touch a deleted ad here.
  fx_.advance(1.0f);
  EXPECT_TRUE(receiver_.reports.empty());
  EXPECT_EQ(scene_->childrenCount(), 0u);
}

TEST_F(AdLibrary, DeletingAShownAdTakesItOffTheScreenAndDropsWhatItOwed) {
  auto ad = makeAd(vxAdTypeInterstitial);
  fx_.advance(0.4f);
  receiver_.reports.clear();
  ad->showAd(true);  // event 2 is still on its way
  ASSERT_EQ(scene_->childrenCount(), 1u);
  ad.reset();
  // The node must go in the destructor itself, before any frame runs. The taps that follow then
  // check that no touch listener of the ad stayed behind.
  EXPECT_EQ(scene_->childrenCount(), 0u);
  fx_.advance(0.1f);
  fx_.touchBegan(1, {10.0f, 10.0f});
  fx_.touchEnded(1, {10.0f, 10.0f});
  fx_.advance(0.1f);
  EXPECT_TRUE(receiver_.reports.empty());
}

TEST_F(AdLibrary, AReceiverMayDeleteTheAdInsideACallback) {
  auto ad = makeAd(vxAdTypeInterstitial);
  // The receiver records a report before it calls this function, so the hidden event is kept
  // although the ad dies here. The ad is in the middle of delivering its queue at that point, so
  // after each callback the library may not rely on the ad still being alive.
  receiver_.onReport = [&](const Report& report) {
    if (report.event == vxAdEventHidden) ad.reset();
  };
  fx_.advance(0.4f);
  ad->showAd(true);
  // 1.1 s is past the 1.0 s close delay, so the tap closes the ad and queues the hidden event and
  // the close together.
  fx_.advance(1.1f);
  fx_.touchBegan(1, {10.0f, 10.0f});
  fx_.touchEnded(1, {10.0f, 10.0f});
  fx_.advance(0.1f);
  EXPECT_EQ(ad, nullptr);
  // The close that was to follow the hidden event died with the ad.
  EXPECT_EQ(receiver_.reports.back().event, vxAdEventHidden);
  EXPECT_EQ(scene_->childrenCount(), 0u);
}

TEST_F(AdLibrary, TheShippedConfigurationShowsTheBakedHouseCreative) {
  // Uses the bare file name instead of a path in the test's folder, so the lookup of the shipped
  // resources is covered too.
  vxAdInterface ad(vxAdTypeHouse, "VXAd_and.cfg", {255.0f, 127.5f});
  ad.setTarget(&receiver_);
  ad.showAd(true);
  fx_.advance(0.6f);
  engine::Node* node = adtest::adNode(ad);
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->childrenCount(), 1u);
  auto* creative = dynamic_cast<engine::Sprite*>(node->children().front());
  ASSERT_NE(creative, nullptr);
  // 1024 x 512 fitted into 255 x 127.5.
  EXPECT_FLOAT_EQ(creative->boundingBox().size.width, 255.0f);
  // Both sides shrink by the same factor, 255 / 1024 = 127.5 / 512, so the picture fills the panel
  // without being stretched. The float comparison allows for rounding in the scaling.
  EXPECT_FLOAT_EQ(creative->boundingBox().size.height, 127.5f);
}

TEST_F(AdLibrary, AMissingCreativeLeavesAPlainPanelWithTheGamesName) {
  testsupport::EngineLogCapture log;
  // This configuration sets neither a delay nor a switch, so the ad loads with the defaults,
  // within the 0.4 s given below.
  const std::string path = adtest::writeConfig(dir_, "provider=house\nhouse.creatives=no_such_image.png\n", "x.cfg");
  vxAdInterface ad(vxAdTypeHouse, path, {200.0f, 100.0f});
  ad.showAd(true);
  fx_.advance(0.4f);
  // A creative that cannot be found is not a failed load: the ad still shows, with a label as the
  // panel's single child where the sprite would be.
  ASSERT_TRUE(ad.isShowing());
  engine::Node* node = adtest::adNode(ad);
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->childrenCount(), 1u);
  auto* label = dynamic_cast<engine::Label*>(node->children().front());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->string(), "Pyramid");
  EXPECT_GE(log.count("no creative for the house ad"), 1);
}

TEST_F(AdLibrary, AnUnknownTypeOfAdStaysOff) {
  testsupport::EngineLogCapture log;
  // The configuration is valid and turned on, so the type is the one thing that can stop this ad.
  // It reports a failure once, and the request to show it has no effect.
  auto ad = makeAd(static_cast<vxAdType>(9));
  ad->showAd(true);
  fx_.advance(0.5f);
  EXPECT_FALSE(ad->isLoaded());
  EXPECT_EQ(scene_->childrenCount(), 0u);
  EXPECT_EQ(receiver_.reports, (std::vector<Report>{event(vxAdEventFailed, ad->adIdentifier())}));
  EXPECT_EQ(log.count("unknown type 9"), 1);
}

// The game's scenes own their ads and delete them in their destructor, while
// the ad's node is still one of the scene's children.
class SceneWithAd : public engine::Scene {
 public:
  // A derived class's members are destroyed before its base class, so the ad goes while the scene
  // still holds the ad's node as a child. The ad must take the node out without upsetting the
  // scene's own teardown.
  std::unique_ptr<vxAdInterface> ad;
};

TEST_F(AdLibrary, AnAdDeletedWithTheSceneItIsShownInGoesCleanly) {
  auto* owner = new SceneWithAd();
  ASSERT_TRUE(owner->init());
  engine::autoreleased(owner);
  owner->ad = makeAd(vxAdTypeHouse, {200.0f, 100.0f});
  owner->ad->showAd(true);
  // The ad is asked to show before its scene runs. It attaches when it loads, to the scene running
  // by then, which is why the owner ends up with one child.
  fx_.director().replaceScene(owner);
  fx_.advance(0.4f);
  ASSERT_TRUE(owner->ad->isShowing());
  ASSERT_EQ(owner->childrenCount(), 1u);

  receiver_.reports.clear();
  owner->ad->setPosition({5.0f, 5.0f});  // a move still to be reported
  // Replacing the scene gives up the director's hold on the owner, so the pointer must not be used
  // from here on. The checks look at the receiver alone, which must not get the move queued just
  // before.
  fx_.director().replaceScene(engine::Scene::create());
  fx_.advance(0.5f);
  EXPECT_TRUE(receiver_.reports.empty());
}

// --- ads turned off ---------------------------------------------------------

struct OffCase {
  const char* name;
  // False means that the path names a file that is not created, to test a missing configuration.
  bool hasFile;
  // A view keeps its length, so the case with a zero byte in the middle reaches the file whole. A
  // plain C string would end at that byte and test something else.
  std::string_view config;
  const char* logged;  // part of the engine log line
};

// Reuses the AdLibrary set-up and adds the parameter, so each configuration below runs as a test
// with its own scene and folder.
class AdsOff : public AdLibrary, public ::testing::WithParamInterface<OffCase> {};

TEST_P(AdsOff, NothingLoadsNothingShowsAndTheLoadReportsFailure) {
  const OffCase& c = GetParam();
  testsupport::EngineLogCapture log;
  const std::string path =
      c.hasFile ? adtest::writeConfig(dir_, std::string(c.config), "off.cfg") : dir_.file("missing.cfg");
  for (vxAdType type : {vxAdTypeBanner, vxAdTypeInterstitial, vxAdTypeHouse, vxAdTypeReward}) {
    receiver_.reports.clear();
    vxAdInterface ad(type, path, type == vxAdTypeHouse ? vxAdSize(100.0f, 50.0f) : vxAdSize());
    // Setting the target after construction is early enough even though the configuration is bad:
    // the failure is reported on a later frame, not from the constructor.
    ad.setTarget(&receiver_);
    ad.showAd(true);
    fx_.advance(1.0f);
    EXPECT_FALSE(ad.isLoaded());
    EXPECT_FALSE(ad.isShowing());
    EXPECT_EQ(scene_->childrenCount(), 0u);
    // One failure report is expected for each ad, even though showAd was also called. The list is
    // cleared for each type, so a late report from the ad before would show up here.
    EXPECT_EQ(receiver_.reports, (std::vector<Report>{event(vxAdEventFailed, ad.adIdentifier())}));
  }
  // The capture spans all four ads, so the line may be logged once or once for each ad.
  EXPECT_GE(log.count(c.logged), 1) << c.name;
}

// The logged text tells apart configurations that all end in the same failure event. An empty file
// and one without a provider share a message because both lack that key. The case names become
// part of the test names, so they may hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Configurations, AdsOff,
    ::testing::Values(OffCase{"switchedOff", true, "provider=house\nads = off\nhouse.creatives=vxad_house_1.png\n",
                              "ads are off in"},
                      OffCase{"missing", false, "", "missing or cannot be read"},
                      OffCase{"notText", true, "provider=house\n\x01\x02\0\xff garbage"sv, "not a text file"},
                      OffCase{"notKeyValue", true, "provider=house\nthis line is not a setting\n", "not key=value"},
                      OffCase{"badDelay", true, "provider=house\nload.delay=soon\n", "bad value for load.delay"},
                      OffCase{"badSwitch", true, "provider=house\nads=perhaps\n", "bad value for ads"},
                      OffCase{"noProvider", true, "ads=on\n", "no provider"},
                      OffCase{"emptyFile", true, "", "no provider"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
