/*
 * Turns key=value text into an AdConfig, or into a problem telling why it was refused.
 * loadAdConfig reads the resource and passes its text to parseAdConfig, which cuts it into lines
 * and hands each setting except the provider to applyKey. That picks the member to fill by key and
 * leaves the value to parseSwitch, parseSeconds or parseNames, whose nullopt travels back as a
 * refusal. One refused value discards the whole configuration, so a caller never gets half-applied
 * settings.
 */
#include "platform/ads/AdConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

#include "platform/engine/FileUtils.h"
#include "platform/engine/NumberText.h"

namespace ads {
namespace {

// A configuration is a few lines; anything larger is not one.
constexpr std::size_t kMaxConfigBytes = 64 * 1024;
constexpr float kMaxSeconds = 3600.0f;

std::string_view trim(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  // tolower needs a value that fits an unsigned char; a plain char may be negative.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

std::optional<bool> parseSwitch(std::string_view value) {
  const std::string v = lowered(value);
  if (v == "on" || v == "true" || v == "yes" || v == "1") return true;
  if (v == "off" || v == "false" || v == "no" || v == "0") return false;
  return std::nullopt;
}

std::optional<float> parseSeconds(std::string_view value) {
  const std::optional<double> parsed = engine::parseFloatingNumber(value);
  if (!parsed) return std::nullopt;
  const float seconds = static_cast<float>(*parsed);
  // isfinite is needed beside the range test, since NaN compares false with both bounds and would
  // pass. Both bounds are allowed values.
  if (!std::isfinite(seconds) || seconds < 0.0f || seconds > kMaxSeconds) return std::nullopt;
  return seconds;
}

// Creatives are names inside the resource folders: never absolute, never "..".
bool isResourceName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) return false;
  // Takes the name piece by piece between slashes, so only a whole piece of two dots refuses it:
  // "a/../b" fails at its second piece, while "a..b/c" passes.
  while (!name.empty()) {
    const std::size_t slash = name.find('/');
    if (name.substr(0, slash) == "..") return false;
    if (slash == std::string_view::npos) break;
    name.remove_prefix(slash + 1);
  }
  return true;
}

// An empty value gives an empty list, not a failure, and blank entries are dropped: "a.png,
// ,b.png" yields two names. One refused name refuses the whole list.
std::optional<std::vector<std::string>> parseNames(std::string_view value) {
  std::vector<std::string> names;
  while (!value.empty()) {
    const std::size_t comma = value.find(',');
    const std::string_view name = trim(value.substr(0, comma));
    if (!name.empty()) {
      if (!isResourceName(name)) return std::nullopt;
      names.emplace_back(name);
    }
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return names;
}

AdConfigResult failure(std::string problem) { return {std::nullopt, std::move(problem)}; }

// Applies one key; false when its value is not valid. Unknown keys are ignored.
bool applyKey(AdConfig& config, const std::string& key, std::string_view value) {
  using Names = std::vector<std::string> AdConfig::*;
  // Pointers to members let one branch below fill whichever list the key names. Keys must be lower
  // case here, because parseAdConfig lowers them before the lookup.
  static const std::map<std::string, Names, std::less<>> kNameKeys = {
      {"banner.creatives", &AdConfig::bannerCreatives},
      {"house.creatives", &AdConfig::houseCreatives},
      {"interstitial.creatives.landscape", &AdConfig::landscapeCreatives},
      {"interstitial.creatives.portrait", &AdConfig::portraitCreatives},
      {"reward.creatives.landscape", &AdConfig::rewardLandscapeCreatives},
      {"reward.creatives.portrait", &AdConfig::rewardPortraitCreatives},
  };
  static const std::map<std::string, float AdConfig::*, std::less<>> kSecondKeys = {
      {"load.delay", &AdConfig::loadDelay},
      {"interstitial.close.delay", &AdConfig::closeDelay},
      {"banner.rotate", &AdConfig::bannerRotate},
  };
  if (key == "ads") {
    const auto on = parseSwitch(value);
    if (on) config.enabled = *on;
    return on.has_value();
  }
  if (const auto it = kNameKeys.find(key); it != kNameKeys.end()) {
    auto names = parseNames(value);
    if (names) config.*(it->second) = std::move(*names);
    return names.has_value();
  }
  if (const auto it = kSecondKeys.find(key); it != kSecondKeys.end()) {
    const auto seconds = parseSeconds(value);
    if (seconds) config.*(it->second) = *seconds;
    return seconds.has_value();
  }
  return true;
}

}  // namespace

AdConfigResult parseAdConfig(std::string_view text) {
  if (text.size() > kMaxConfigBytes) return failure("larger than a configuration can be");
  if (text.find('\0') != std::string_view::npos) return failure("not a text file");
  AdConfig config;
  std::optional<std::string> provider;
  int lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline: end is then npos, and end + 1 would wrap to 0, remove
    // nothing and loop forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before blank and comment lines are skipped, so the number in a problem matches the
    // file.
    ++lineNumber;
    // '#' starts a comment, on a line of its own or after a setting.
    line = trim(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const std::size_t equals = line.find('=');
    const std::string key = lowered(trim(line.substr(0, equals)));
    if (equals == std::string_view::npos || key.empty()) {
      return failure("line " + std::to_string(lineNumber) + " is not key=value");
    }
    // Only the first '=' splits the line, so a value may hold more of them. Unlike the key, it
    // keeps its case here.
    const std::string_view value = trim(line.substr(equals + 1));
    if (key == "provider") {
      provider = lowered(value);
    } else if (!applyKey(config, key, value)) {
      return failure("line " + std::to_string(lineNumber) + ": bad value for " + key);
    }
  }
  // Checked after the loop, so the provider may stand on any line, and the last one counts.
  // "provider =" with nothing after it is reported as unknown, not as absent.
  if (!provider) return failure("no provider");
  if (*provider != "house") return failure("unknown provider \"" + *provider + "\"");
  return {std::move(config), {}};
}

AdConfigResult loadAdConfig(const std::string& resourceName) {
  const auto text = engine::FileUtils::instance().stringFromFile(resourceName);
  if (!text) return failure("\"" + resourceName + "\" is missing or cannot be read");
  AdConfigResult result = parseAdConfig(*text);
  if (!result.config) result.problem = "\"" + resourceName + "\": " + result.problem;
  return result;
}

}  // namespace ads
