/*
 * Reads key=value text into a HostConfig. Loading fetches the text through the engine's file
 * lookup, hands it to the parser and logs the problems collected there. The parser itself neither
 * logs nor touches files, so it also works on text from elsewhere.
 */
#include "platform/host/HostConfig.h"

#include "platform/engine/FileUtils.h"
#include "platform/engine/Log.h"

namespace host {
namespace {

// Returns a view into the given text, valid only as long as that text. Dropping \r lets files with
// Windows line ends parse alike.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

HostConfig HostConfig::parse(std::string_view text, std::vector<std::string>* problems) {
  HostConfig config;
  int lineNumber = 0;
  // Captures lineNumber by reference, so each message carries the line being read, counting blank
  // and comment lines too.
  auto problem = [&](const std::string& what) {
    if (problems) problems->push_back("line " + std::to_string(lineNumber) + ": " + what);
  };
  while (!text.empty()) {
    const auto end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    // The last line may lack a newline; the rest then becomes empty and ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;
    // Splitting at the first = keeps later ones in the value, as in an address ending in ?a=b.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      problem("not a key=value line");
      continue;
    }
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string value(trimmed(line.substr(equals + 1)));
    // A repeated key overwrites the earlier value, even with an empty one.
    if (key == "help_site")
      config.helpSite = value;
    else if (key == "games_site")
      config.gamesSite = value;
    else if (key == "email")
      config.email = value;
    else
      problem("unknown key '" + std::string(key) + "'");
  }
  return config;
}

HostConfig HostConfig::load(const std::string& name) {
  const std::optional<std::string> text = engine::FileUtils::instance().stringFromFile(name);
  if (!text) {
    engine::log("host: no %s among the resources: local help only, no games site or e-mail", name.c_str());
    return {};
  }
  std::vector<std::string> problems;
  HostConfig config = parse(*text, &problems);
  for (const std::string& p : problems) engine::log("host: %s %s, skipped", name.c_str(), p.c_str());
  return config;
}

}  // namespace host
