// The ad library's settings, read from its configuration resource (key=value
// lines, '#' comment lines; see platform/ads/README.md). A configuration that
// is missing or damaged, or says "ads = off", leaves every ad off.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ads {

struct AdConfig {
  bool enabled = true;
  std::vector<std::string> bannerCreatives;
  std::vector<std::string> houseCreatives;
  std::vector<std::string> landscapeCreatives;  // full-screen, wider than tall
  std::vector<std::string> portraitCreatives;
  std::vector<std::string> rewardLandscapeCreatives;  // empty: the full-screen ones
  std::vector<std::string> rewardPortraitCreatives;
  float loadDelay = 0.3f;     // seconds from construction to loaded
  float closeDelay = 0.0f;    // seconds before a full-screen ad takes the closing tap
  float bannerRotate = 0.0f;  // seconds between banner creatives; 0 keeps the first
};

// A configuration, or why there is none.
struct AdConfigResult {
  std::optional<AdConfig> config;
  std::string problem;
};

// The text of a configuration file.
[[nodiscard]] AdConfigResult parseAdConfig(std::string_view text);
// The configuration resource, looked up in the engine's search paths.
[[nodiscard]] AdConfigResult loadAdConfig(const std::string& resourceName);

}  // namespace ads
