// The ads of the games base scene with the real ad library: the house ad's
// size rule and its wait for the host's screen size, placement, visibility,
// and what the library's events 2, 3 and 4 do.
#include "vxLibGames/vxGamesMainScene.h"

#include <gtest/gtest.h>

#include "platform/engine/Scene.h"
#include "platform/engine/Settings.h"
#include "tests/support/HeadlessFixture.h"
#include "tests/vxLibGames/RecordingGamesScene.h"
#include "vxLibGames/vxGlobals.h"
#include "vxLibGames/vxLibraryEntry.h"

namespace {

using testsupport::RecordingGamesScene;

// Long enough for the library to load an ad and deliver its events.
constexpr float kLoadTime = 1.0f;

class SceneAds : public testing::Test {
 protected:
  // The members are built before this body runs, so the scene is created with the flag as the
  // previous test left it. That is why the destructor resets it as well.
  SceneAds() {
    globalScreenMetricsAvailable = false;
    sizeW = 0;
    sizeH = 0;
  }
  ~SceneAds() override { globalScreenMetricsAvailable = false; }

  // Finds the ad's picture by its name, vxAd followed by the identifier, among the direct children
  // of the running scene. Null means that the ad has no node on stage.
  [[nodiscard]] engine::Node* adNode(const vxAdInterface& ad) {
    return fx_.director().runningScene()->childByName("vxAd" + std::to_string(ad.adIdentifier()));
  }

  // The fixture comes first because createRunning needs its director. The engine scene holds
  // scene_, so the test must not delete it.
  testsupport::HeadlessFixture fx_{400, 300};
  RecordingGamesScene* scene_ = RecordingGamesScene::createRunning();
};

TEST_F(SceneAds, TheHouseAdIsTwoToOneAndFitsIn85PercentOfTheScreen) {
  // Calls the host's entry point directly, here with a real size equal to the 400 by 300 view.
  Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, 400, 300);
  scene_->mscSetupAdHouse(0, vxAdSize(0, 0));
  ASSERT_EQ(scene_->adsAsked.size(), 1u);
  EXPECT_EQ(scene_->adsAsked[0].first, vxAdTypeHouse);
  // 85 percent of the shorter side, 300, is 255 wide, and half of that is 127.5 high.
  EXPECT_FLOAT_EQ(scene_->adsAsked[0].second.width, 255.0f);
  EXPECT_FLOAT_EQ(scene_->adsAsked[0].second.height, 127.5f);
  ASSERT_TRUE(scene_->varAdHouse);
  // A matching real size is not stored.
  EXPECT_FALSE(engine::Settings::instance()->hasKey("realW"));

  // One house ad only.
  scene_->mscSetupAdHouse(0, vxAdSize(0, 0));
  EXPECT_EQ(scene_->adsAsked.size(), 1u);
}

TEST_F(SceneAds, ALargerRealScreenShrinksTheHouseAdAndIsStored) {
  const struct {
    int realW;
    int realH;
    float width;
    // The widths are 85 percent of a reduced side. For 420 x 300 that side is 280, which is 300
    // less the 20 extra in width: 238. For 400 x 500 it is 200, which is 400 less the 200 extra in
    // height: 170. For 420 x 500 the smaller of the two, 200, decides. The height is half the
    // width.
    float height;
  } cases[] = {{420, 300, 238.0f, 119.0f}, {400, 500, 170.0f, 85.0f}, {420, 500, 170.0f, 85.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.realW << " x " << c.realH);
    // A house ad that exists would block the set-up, so the one from the previous row goes first.
    scene_->varAdHouse.reset();
    scene_->adsAsked.clear();
    Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, c.realW, c.realH);
    scene_->mscSetupAdHouse(0, vxAdSize(0, 0));
    ASSERT_EQ(scene_->adsAsked.size(), 1u);
    EXPECT_FLOAT_EQ(scene_->adsAsked[0].second.width, c.width);
    EXPECT_FLOAT_EQ(scene_->adsAsked[0].second.height, c.height);
    // The size stored is the real one reported by the host, not the view's.
    EXPECT_EQ(engine::Settings::instance()->getIntegerForKey("realW"), c.realW);
    EXPECT_EQ(engine::Settings::instance()->getIntegerForKey("realH"), c.realH);
  }
}

TEST_F(SceneAds, AnAskedHouseSizeIsKept) {
  Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, 400, 300);
  // 120 by 40 is not two to one: the ratio applies just to the automatic size, which 0 by 0 asks
  // for.
  scene_->mscSetupAdHouse(0, vxAdSize(120, 40));
  ASSERT_EQ(scene_->adsAsked.size(), 1u);
  EXPECT_FLOAT_EQ(scene_->adsAsked[0].second.width, 120.0f);
  EXPECT_FLOAT_EQ(scene_->adsAsked[0].second.height, 40.0f);
}

TEST_F(SceneAds, TheHouseAdWaitsForTheHostsScreenSizeRetryingEvery10Ms) {
  // The host has not reported its size yet, so no ad is made and a scheduled helper takes over.
  scene_->mscSetupAdHouse(0, vxAdSize(120, 40));
  EXPECT_FALSE(scene_->varAdHouse);
  EXPECT_TRUE(scene_->isScheduled("mscSetupAdHouseHelper"));
  // Time for several retries, none of which may ask for an ad while the size is unknown.
  fx_.advance(0.05f);
  EXPECT_FALSE(scene_->varAdHouse);
  EXPECT_TRUE(scene_->adsAsked.empty());

  Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, 400, 300);
  EXPECT_TRUE(globalScreenMetricsAvailable);
  EXPECT_EQ(sizeW, 400);
  EXPECT_EQ(sizeH, 300);
  // Slightly more than one 10 ms interval, enough for the next retry to find the size.
  fx_.advance(0.011f);
  // The retry asks for the automatic size, whatever was asked first.
  ASSERT_EQ(scene_->adsAsked.size(), 1u);
  EXPECT_FLOAT_EQ(scene_->adsAsked[0].second.width, 255.0f);
  EXPECT_FLOAT_EQ(scene_->adsAsked[0].second.height, 127.5f);
  EXPECT_FALSE(scene_->isScheduled("mscSetupAdHouseHelper"));
  // The helper has unscheduled itself, so more time brings no second ad.
  fx_.advance(0.1f);
  EXPECT_EQ(scene_->adsAsked.size(), 1u);
}

TEST_F(SceneAds, SetUpsMakeOneAdOfEachKind) {
  // No screen size has been reported in this test: banner, interstitial and reward ads are made
  // without waiting for it.
  scene_->mscSetupAdBanner(0);
  scene_->mscSetupAdBanner(0);
  scene_->mscSetupAdInterstitial(0);
  scene_->mscSetupAdInterstitial(0);
  scene_->mscSetupAdReward(0);
  ASSERT_EQ(scene_->adsAsked.size(), 3u);
  EXPECT_EQ(scene_->adsAsked[0].first, vxAdTypeBanner);
  EXPECT_EQ(scene_->adsAsked[1].first, vxAdTypeInterstitial);
  EXPECT_EQ(scene_->adsAsked[2].first, vxAdTypeReward);
  for (const auto& [type, size] : scene_->adsAsked) {
    EXPECT_EQ(size.width, 0.0f);
    EXPECT_EQ(size.height, 0.0f);
  }
  // Setting up a banner also marks it as wanted on screen, while the house ad stays unwanted until
  // it is asked for.
  EXPECT_TRUE(scene_->varAdBannerVisible);
  EXPECT_FALSE(scene_->varAdHouseVisible);
}

TEST_F(SceneAds, WithoutAdsEveryCallIsHarmless) {
  scene_->mscShowHouseAd();
  // The wanted flag stays false when there is no ad, so an ad made later does not appear because
  // of this earlier call.
  EXPECT_FALSE(scene_->varAdHouseVisible);
  scene_->mscHideHouseAd();
  scene_->mscSetAdBannerVisible(true);
  EXPECT_FALSE(scene_->varAdBannerVisible);
  scene_->mscSetAdBannerPos(10, 10);
  scene_->mscSetAdPos({10, 10});
  scene_->mscShowInterstitialAd();
  scene_->mscHideInterstitialAd();
  scene_->mscShowRewardAd();
  EXPECT_FALSE(scene_->mscIsShowingHouseAd());
  EXPECT_FALSE(scene_->mscIsLoadedHouseAd());
  EXPECT_FALSE(scene_->mscIsLoadedRewardAd());
  scene_->onCloseGamesMenu();
  Java_com_velkor_vklib_LibActivity_mscSetMenuGamesClosed(nullptr, nullptr);
}

TEST_F(SceneAds, TheHouseAdShowsWherePlacedAndTheBannerNeverOffScreen) {
  Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, 400, 300);
  scene_->mscSetupAdHouse(0, vxAdSize(0, 0));
  scene_->mscSetupAdBanner(0);
  // Visibility and places are set before loading has finished; they have to be remembered and
  // applied when the pictures arrive.
  scene_->mscShowHouseAd();
  scene_->mscSetAdBannerVisible(true);
  EXPECT_TRUE(scene_->varAdHouseVisible);
  scene_->mscSetAdPos({-20, 30});
  scene_->mscSetAdBannerPos(-5, 12);
  fx_.advance(kLoadTime);
  ASSERT_TRUE(scene_->mscIsLoadedHouseAd());
  EXPECT_TRUE(scene_->mscIsShowingHouseAd());
  ASSERT_NE(adNode(*scene_->varAdHouse), nullptr);
  // The house ad may stand partly outside the screen, so -20 is kept.
  EXPECT_EQ(adNode(*scene_->varAdHouse)->position(), engine::Vec2(-20, 30));
  ASSERT_NE(adNode(*scene_->varAdBanner), nullptr);
  // The banner's negative x of -5 is raised to 0, while its y of 12 is kept.
  EXPECT_EQ(adNode(*scene_->varAdBanner)->position(), engine::Vec2(0, 12));

  scene_->mscHideHouseAd();
  EXPECT_FALSE(scene_->varAdHouseVisible);
  // The wanted flag changes at once; what is on screen is checked after the loop has run a little.
  fx_.advance(0.1f);
  EXPECT_FALSE(scene_->mscIsShowingHouseAd());
}

TEST_F(SceneAds, AHouseAdRemadeForANewSizeKeepsTheOldPictureUntilTheNewOneShows) {
  Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, 400, 300);
  scene_->mscSetupAdHouse(0, vxAdSize(0, 0));
  scene_->mscShowHouseAd();
  fx_.advance(kLoadTime);
  ASSERT_TRUE(scene_->mscIsShowingHouseAd());
  const std::string oldName = "vxAd" + std::to_string(scene_->varAdHouse->adIdentifier());
  engine::Node* scene = fx_.director().runningScene();

  // Makes a new ad with a new identifier and keeps the old one as the outgoing ad, so for a while
  // there are two.
  scene_->mscFitAdHouse(vxAdSize(200, 100));
  scene_->mscSetAdPos({10, 20});
  const std::string newName = "vxAd" + std::to_string(scene_->varAdHouse->adIdentifier());
  // With equal names the loop below could not tell the old picture from the new one.
  ASSERT_NE(newName, oldName);
  // While the new one loads the old picture stays, at the new place.
  for (int frame = 0; frame < 5; ++frame) {
    fx_.advance(0.05f);
    // Takes the new picture as soon as it is there and the old one until then, so the test does
    // not depend on the frame in which they change places.
    const engine::Node* shown = scene->childByName(scene->childByName(newName) ? newName : oldName);
    ASSERT_NE(shown, nullptr) << "no house ad on screen at frame " << frame;
    EXPECT_EQ(shown->position(), engine::Vec2(10, 20));
  }
  fx_.advance(kLoadTime);
  ASSERT_NE(scene->childByName(newName), nullptr);
  EXPECT_EQ(scene->childByName(newName)->boundingBox().size, engine::Size(200, 100));
  EXPECT_EQ(scene->childByName(oldName), nullptr);
  // Once the new picture shows, the old ad is removed from the scene and no longer held.
  EXPECT_EQ(scene_->varAdHouseOutgoing, nullptr);

  // Hidden while a replacement loads: neither shows.
  scene_->mscFitAdHouse(vxAdSize(300, 150));
  // newName now belongs to the outgoing ad: hiding must reach that one as well as the replacement
  // that is still loading.
  scene_->mscHideHouseAd();
  fx_.advance(kLoadTime);
  EXPECT_EQ(scene->childByName(newName), nullptr);
  EXPECT_FALSE(scene_->mscIsShowingHouseAd());
}

TEST_F(SceneAds, Events2And4ReapplyTheWantedVisibilityAndAskForALayout) {
  Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, 400, 300);
  scene_->mscSetupAdHouse(0, vxAdSize(0, 0));
  scene_->mscSetupAdBanner(0);
  scene_->mscShowHouseAd();
  scene_->mscSetAdBannerVisible(true);
  fx_.advance(kLoadTime);
  vxAdInterface& house = *scene_->varAdHouse;
  vxAdInterface& banner = *scene_->varAdBanner;
  ASSERT_TRUE(house.isShowing());
  ASSERT_TRUE(banner.isShowing());
  // Setting up and loading may already have asked for layouts; the counts below start from here.
  scene_->calls.clear();
  scene_->adEvents.clear();

  // The library took the house ad off screen; event 2 puts it back.
  house.showAd(false);
  scene_->vxAdOnEventAd(2, house.adIdentifier());
  EXPECT_TRUE(house.isShowing());
  EXPECT_EQ(scene_->count("rotate"), 1);

  // Event 3 changes nothing and asks for no layout.
  scene_->varAdBannerVisible = false;
  scene_->vxAdOnEventAd(3, banner.adIdentifier());
  EXPECT_TRUE(banner.isShowing());
  EXPECT_EQ(scene_->count("rotate"), 1);

  // Event 4 applies the banner's wanted visibility (now hidden), not the house ad's.
  scene_->vxAdOnEventAd(4, banner.adIdentifier());
  // The two ads now want different things, which shows that the identifier picks the ad whose flag
  // is applied.
  EXPECT_FALSE(banner.isShowing());
  EXPECT_TRUE(house.isShowing());
  EXPECT_EQ(scene_->count("rotate"), 2);

  // Another identifier: no ad changes, the layout is still asked for.
  scene_->vxAdOnEventAd(2, 99999);
  EXPECT_EQ(scene_->count("rotate"), 3);
  // The scene's own event hook hears of the four events, including event 3 and the one with the
  // unknown identifier.
  EXPECT_EQ(scene_->adEvents, (std::vector<vxAdEvent>{2, 3, 4, 2}));
}

TEST_F(SceneAds, ClosingAnAdReachesTheCloseHook) {
  scene_->vxAdOnCloseAd(3);
  EXPECT_EQ(scene_->count("closeAd"), 1);
}

TEST_F(SceneAds, TheHostsGamesViewClosingShowsTheBannerOnceTheSceneHasLoaded) {
  scene_->mscSetupAdBanner(0);
  scene_->varAdBannerVisible = false;
  globalFlagGamesMenuOpen = true;
  // As before the scene has loaded: the host's call then clears the menu flag but has no scene
  // whose banner it could show.
  globalScene = nullptr;
  Java_com_velkor_vklib_LibActivity_mscSetMenuGamesClosed(nullptr, nullptr);
  EXPECT_FALSE(globalFlagGamesMenuOpen);
  EXPECT_FALSE(scene_->varAdBannerVisible);

  // Gives the scene time to load, at which point it enters itself as globalScene.
  fx_.advance(0.2f);
  ASSERT_EQ(globalScene, scene_);
  Java_com_velkor_vklib_LibActivity_mscSetMenuGamesClosed(nullptr, nullptr);
  EXPECT_TRUE(scene_->varAdBannerVisible);
}

}  // namespace

namespace {

// No fixture class here, because the engine has to end in the middle of the test while the ads are
// still showing. The global flag is therefore reset by hand at both ends.
TEST(SceneAdsTeardown, TheEngineCanEndWhileTheScenesAdsAreOnScreen) {
  globalScreenMetricsAvailable = false;
  {
    testsupport::HeadlessFixture fx{400, 300};
    RecordingGamesScene* scene = RecordingGamesScene::createRunning();
    Java_com_velkor_vklib_LibActivity_msMetricsSet(nullptr, nullptr, 400, 300);
    scene->mscSetupAdHouse(0, vxAdSize(0, 0));
    scene->mscSetupAdBanner(0);
    scene->mscShowHouseAd();
    scene->mscSetAdBannerVisible(true);
    fx.advance(kLoadTime);
    ASSERT_TRUE(scene->mscIsShowingHouseAd());
    // The director ends the running scene: the scene deletes its ads, whose
    // panels are its siblings in that scene.
  }
  globalScreenMetricsAvailable = false;
  // The pointer to the scene must be cleared along with it, since a later call from the host would
  // otherwise use a deleted scene.
  EXPECT_EQ(globalScene, nullptr);
}

}  // namespace
