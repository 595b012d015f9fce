// The configuration files of the ad and analytics stand-ins, as baked, are
// read by the stand-ins' own parsers, and every creative they name was baked.
#include "tests/tools/BakedResources.h"

#include "platform/ads/AdConfig.h"
#include "platform/analytics/AnalyticsRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string res(const std::string& name) { return bakedres::resDir() + "/" + name; }

TEST(ConfigFiles, TurnAnalyticsOn) {
  const auto text = bakedres::readFile(res("VXAy_and.cfg"));
  ASSERT_TRUE(text) << "VXAy_and.cfg is not in the resource folder";
  const auto enabled = analytics::AnalyticsRecorder::parseConfiguration(*text);
  ASSERT_TRUE(enabled) << "the analytics stand-in calls VXAy_and.cfg damaged";
  EXPECT_TRUE(*enabled);
}

TEST(ConfigFiles, NameOnlyAdCreativesThatWereBaked) {
  const auto text = bakedres::readFile(res("VXAd_and.cfg"));
  ASSERT_TRUE(text) << "VXAd_and.cfg is not in the resource folder";
  const ads::AdConfigResult result = ads::parseAdConfig(*text);
  ASSERT_TRUE(result.config) << result.problem;
  EXPECT_TRUE(result.config->enabled);
  const ads::AdConfig& c = *result.config;
  for (const auto* list : {&c.bannerCreatives, &c.houseCreatives, &c.landscapeCreatives, &c.portraitCreatives}) {
    EXPECT_FALSE(list->empty());
    for (const std::string& name : *list) EXPECT_TRUE(bakedres::pngSize(res(name))) << name << " was not baked";
  }
  // Full-screen creatives have the shape their list promises.
  for (const std::string& name : c.landscapeCreatives) {
    if (const auto size = bakedres::pngSize(res(name))) {
      EXPECT_GT(size->first, size->second) << name;
    }
  }
  for (const std::string& name : c.portraitCreatives) {
    if (const auto size = bakedres::pngSize(res(name))) {
      EXPECT_LT(size->first, size->second) << name;
    }
  }
}

}  // namespace
