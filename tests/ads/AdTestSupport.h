// Shared pieces of the ad library's tests: a receiver that records what the
// library reports (and may act on it), configuration files written for one
// test, and lookups of an ad's node in the running scene.
#pragma once

#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ads/vxAdEvents.h"
#include "platform/ads/vxAdInterface.h"
#include "platform/engine/Director.h"
#include "platform/engine/Scene.h"
#include "tests/support/TempDir.h"

namespace adtest {

// The shipped configuration's keys with short delays.
inline const char* kQuickConfig =
    "provider = house\n"
    "ads = on\n"
    "banner.creatives = vxad_banner_1.png, vxad_banner_2.png\n"
    "house.creatives = vxad_house_1.png\n"
    "interstitial.creatives.landscape = vxad_interstitial_landscape_1.png\n"
    "interstitial.creatives.portrait = vxad_interstitial_portrait_1.png\n"
    "load.delay = 0.3\n"
    "interstitial.close.delay = 1.0\n"
    "banner.rotate = 5\n";

struct Report {
  bool close = false;
  vxAdEvent event = 0;
  int identifier = 0;
  bool operator==(const Report&) const = default;
};

inline Report event(vxAdEvent code, int identifier) { return {false, code, identifier}; }
inline Report closed(int identifier) { return {true, 0, identifier}; }

class RecordingReceiver final : public vxAdEvents {
 public:
  void vxAdOnCloseAd(int adIdentifier) override { record(closed(adIdentifier)); }
  void vxAdOnEventAd(vxAdEvent code, int adIdentifier) override { record(event(code, adIdentifier)); }

  std::vector<Report> reports;
  // Called after each report is recorded.
  std::function<void(const Report&)> onReport;
  // False once a report arrived on another thread than the test's.
  bool allOnMainThread = true;

 private:
  void record(const Report& report) {
    allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainThread_;
    reports.push_back(report);
    if (onReport) onReport(report);
  }
  std::thread::id mainThread_ = std::this_thread::get_id();
};

// Writes a configuration file into the test's own folder; returns its full path.
inline std::string writeConfig(const testsupport::TempDir& dir, const std::string& text,
                               const std::string& name = "ads.cfg") {
  std::ofstream(dir.file(name), std::ios::binary) << text;
  return dir.file(name);
}

// The node of an ad in the running scene, or null while it is not shown.
inline engine::Node* adNode(const vxAdInterface& ad) {
  engine::Director* director = engine::Director::instance();
  engine::Scene* scene = director ? director->runningScene() : nullptr;
  return scene ? scene->childByName("vxAd" + std::to_string(ad.adIdentifier())) : nullptr;
}

}  // namespace adtest
