// VXAd_and.cfg: any text gives a configuration or a reason; an accepted one
// names creatives only inside the resource folders.
#include "platform/ads/AdConfig.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ads::AdConfigResult result = ads::parseAdConfig(std::string_view(reinterpret_cast<const char*>(data), size));
  if (result.config) {
    const ads::AdConfig& config = *result.config;
    // isfinite stands beside the sign test because infinity would pass delay >= 0.
    for (const float delay : {config.loadDelay, config.closeDelay, config.bannerRotate}) {
      FUZZ_CHECK(std::isfinite(delay) && delay >= 0.0f);
    }
    for (const auto* names : {&config.bannerCreatives, &config.houseCreatives, &config.landscapeCreatives,
                              &config.portraitCreatives, &config.rewardLandscapeCreatives,
                              &config.rewardPortraitCreatives}) {
      for (const std::string& name : *names) {
        FUZZ_CHECK(!name.empty() && name.front() != '/');
        // A parent step is looked for in each place it can stand: alone or leading, as in "../a",
        // in the middle, as in "a/../b", and at the end, as in "a/..", on the next line.
        FUZZ_CHECK(name != ".." && name.rfind("../", 0) != 0 && name.find("/../") == std::string::npos);
        // The length test must come first: for a shorter name size() - 3 would wrap round and
        // compare would throw.
        FUZZ_CHECK(name.size() < 3 || name.compare(name.size() - 3, 3, "/..") != 0);
      }
    }
  } else {
    FUZZ_CHECK(!result.problem.empty());
  }
  return 0;
}
