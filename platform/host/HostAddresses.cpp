/*
 * Turns settings and resource files into addresses ready to open, or into nothing when there is
 * none to offer. Help prefers the configured site and otherwise looks for a local page, whose path
 * is percent-encoded into a file address. The configured sites are passed on unchecked, while an
 * e-mail address must pass a strict character test before it is built into a mailto address.
 */
#include "platform/host/HostAddresses.h"

#include "platform/engine/FileUtils.h"

#include <algorithm>
#include <cstdio>

namespace host {
namespace {

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// One address: a local part and a domain, no spaces, no characters that
// would start another part of a mailto: address.
bool isPlainEmail(const std::string& address) {
  const auto at = address.find('@');
  // Refuses a missing @ as well as an empty local part or domain, such as "@b" or "a@".
  if (at == std::string::npos || at == 0 || at + 1 >= address.size()) return false;
  if (address.find('@', at + 1) != std::string::npos) return false;
  return std::all_of(address.begin(), address.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return isUnreserved(byte) || byte == '@' || byte == '+';
  });
}

}  // namespace

std::string fileUrlOf(const std::string& absolutePath) {
  std::string url = "file://";
  for (const char c : absolutePath) {
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte) || byte == '/') {
      url += c;
    } else {
      char escaped[4];
      // Four bytes hold the percent sign, two hex digits and the terminator; a space becomes %20.
      // The unsigned byte keeps values above 127 at two digits.
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      url += escaped;
    }
  }
  return url;
}

std::optional<std::string> helpAddress(const HostConfig& config, engine::LanguageType language) {
  if (!config.helpSite.empty()) return config.helpSite;
  const engine::FileUtils& files = engine::FileUtils::instance();
  // Order matters: the page in the player's language is tried before the general index.
  for (const std::string& name :
       {"help/rules_" + engine::Language::codeOf(language) + ".html", std::string("help/index.html")}) {
    const std::string path = files.fullPathForFilename(name);
    if (!path.empty()) return fileUrlOf(path);
  }
  return std::nullopt;
}

std::optional<std::string> gamesAddress(const HostConfig& config) {
  if (config.gamesSite.empty()) return std::nullopt;
  return config.gamesSite;
}

std::optional<std::string> emailAddress(const HostConfig& config) {
  std::string address = config.email;
  // Searching from position 0 only matches a prefix, so the setting may be written with or without
  // the scheme. An empty setting then fails the check below.
  if (address.rfind("mailto:", 0) == 0) address.erase(0, 7);
  if (!isPlainEmail(address)) return std::nullopt;
  return "mailto:" + address + "?subject=Pyramid";
}

}  // namespace host
